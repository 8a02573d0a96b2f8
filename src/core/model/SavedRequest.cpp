/*
 * Converts a saved request to and from JSON, dropping the request's source information in both
 * directions.
 */
#include "core/model/SavedRequest.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

void to_json(Json& json, const SavedRequest& saved)
{
    json = Json::object();
    json["id"] = saved.id;
    json["name"] = saved.name;
    json["description"] = saved.description;
    json["isFavorite"] = saved.isFavorite;
    json["lastUsed"] = saved.lastUsed;
    json["createdAt"] = saved.createdAt;
    json["tags"] = saved.tags;
    // The reference names the copy inside the JSON, so the erase below leaves the caller's request
    // unchanged.
    Json& request = json["request"] = saved.request;
    request.erase("sourceInfo");
    json_record::writeExtra(json, saved.extra);
}

void from_json(const Json& json, SavedRequest& saved)
{
    json_record::FieldReader read(json);
    read("id", saved.id);
    read("name", saved.name);
    read("description", saved.description);
    read("isFavorite", saved.isFavorite);
    read("lastUsed", saved.lastUsed);
    read("createdAt", saved.createdAt);
    read("tags", saved.tags);
    read("request", saved.request);
    // Clears what an entry stored with this member, or a reused target object, would otherwise
    // bring along.
    saved.request.sourceInfo.reset();
    saved.extra = read.extra();
}

} // namespace brindlet
