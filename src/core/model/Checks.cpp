/*
 * Maps assertions and captures to JSON objects and back, key by key. Whatever the reader hands
 * back as extra is kept in the record and written out again after the known keys.
 */
#include "core/model/Checks.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

using json_record::FieldReader;
using json_record::writeExtra;

void to_json(Json& json, const Assertion& assertion)
{
    json = Json::object();
    // An empty name or property is left out of an assertion, while a capture writes its property
    // even when empty.
    if (!assertion.name.empty())
        json["name"] = assertion.name;
    json["target"] = assertion.target;
    if (!assertion.property.empty())
        json["property"] = assertion.property;
    json["operator"] = assertion.op;
    json["expected"] = assertion.expected;
    json["enabled"] = assertion.enabled;
    writeExtra(json, assertion.extra);
}

void from_json(const Json& json, Assertion& assertion)
{
    FieldReader read(json);
    read("name", assertion.name);
    read("target", assertion.target);
    read("property", assertion.property);
    read("operator", assertion.op);
    read("expected", assertion.expected);
    read("enabled", assertion.enabled);
    // Taken after the known fields have been read.
    assertion.extra = read.extra();
}

void to_json(Json& json, const Capture& capture)
{
    // Starts from an empty object, so nothing the caller's value held before is carried over.
    json = Json::object();
    json["variable"] = capture.variable;
    json["source"] = capture.source;
    json["property"] = capture.property;
    json["scope"] = capture.scope;
    json["enabled"] = capture.enabled;
    writeExtra(json, capture.extra);
}

void from_json(const Json& json, Capture& capture)
{
    FieldReader read(json);
    read("variable", capture.variable);
    read("source", capture.source);
    read("property", capture.property);
    read("scope", capture.scope);
    read("enabled", capture.enabled);
    capture.extra = read.extra();
}

} // namespace brindlet
