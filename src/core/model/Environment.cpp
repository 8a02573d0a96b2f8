/*
 * Converts environments to and from JSON, carrying members without a field of their own through
 * `extra`, which is handled last so that the named fields take precedence over it.
 */
#include "core/model/Environment.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

void to_json(Json& json, const Environment& environment)
{
    json = Json::object();
    json["id"] = environment.id;
    json["name"] = environment.name;
    json["variables"] = environment.variables;
    json_record::writeExtra(json, environment.extra);
}

void from_json(const Json& json, Environment& environment)
{
    json_record::FieldReader read(json);
    read("id", environment.id);
    read("name", environment.name);
    read("variables", environment.variables);
    environment.extra = read.extra();
}

} // namespace brindlet
