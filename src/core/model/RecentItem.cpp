/*
 * Maps a recent item to and from JSON, carrying unknown members along in `extra`.
 */
#include "core/model/RecentItem.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

void to_json(Json& json, const RecentItem& item)
{
    json = Json::object();
    json["id"] = item.id;
    json["type"] = item.type;
    json["name"] = item.name;
    json_record::writeOptional(json, "subtitle", item.subtitle);
    json["timestamp"] = item.timestamp;
    json_record::writeExtra(json, item.extra);
}

void from_json(const Json& json, RecentItem& item)
{
    json_record::FieldReader read(json);
    read("id", item.id);
    read("type", item.type);
    read("name", item.name);
    // Absent and null both leave a fresh item without a subtitle, and the writer then omits the
    // key instead of writing null.
    read("subtitle", item.subtitle);
    read("timestamp", item.timestamp);
    item.extra = read.extra();
}

} // namespace brindlet
