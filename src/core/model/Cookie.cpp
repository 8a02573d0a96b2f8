/*
 * Converts cookies to and from JSON objects so that members without a field of their own survive a
 * round trip. Reading gathers them into `extra` once the known names have been read, and writing
 * appends them behind the known members.
 */
#include "core/model/Cookie.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

void to_json(Json& json, const Cookie& cookie)
{
    json = Json::object();
    json["id"] = cookie.id;
    json["name"] = cookie.name;
    json["value"] = cookie.value;
    json["domain"] = cookie.domain;
    json["path"] = cookie.path;
    json_record::writeOptional(json, "expires", cookie.expires);
    json["httpOnly"] = cookie.httpOnly;
    json["secure"] = cookie.secure;
    json_record::writeOptional(json, "sameSite", cookie.sameSite);
    json["createdAt"] = cookie.createdAt;
    json["updatedAt"] = cookie.updatedAt;
    // Comes last because `writeExtra` skips names already in `json`: a member set above wins over
    // one of the same name in `extra`.
    json_record::writeExtra(json, cookie.extra);
}

void from_json(const Json& json, Cookie& cookie)
{
    json_record::FieldReader read(json);
    read("id", cookie.id);
    read("name", cookie.name);
    read("value", cookie.value);
    read("domain", cookie.domain);
    read("path", cookie.path);
    read("expires", cookie.expires);
    read("httpOnly", cookie.httpOnly);
    read("secure", cookie.secure);
    read("sameSite", cookie.sameSite);
    read("createdAt", cookie.createdAt);
    read("updatedAt", cookie.updatedAt);
    cookie.extra = read.extra();
}

} // namespace brindlet
