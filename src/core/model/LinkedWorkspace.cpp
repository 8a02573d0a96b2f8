/*
 * Maps the linked workspace record to and from JSON. Both times are written even when unset, as
 * null, and the two lists must be arrays once read; unknown members travel through `extra`.
 */
#include "core/model/LinkedWorkspace.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

namespace {

// Null reads back as an empty optional, so an unset time survives a round trip with its key in
// place.
Json nullable(const std::optional<std::int64_t>& value)
{
    return value ? Json(*value) : Json();
}

void requireList(const Json& value, const char* key)
{
    if (!value.is_array())
        throw RecordError(key, "expected a list, got " + std::string(json_record::describeType(value)));
}

} // namespace

void to_json(Json& json, const LinkedWorkspace& workspace)
{
    json = Json::object();
    json["path"] = workspace.path;
    json["lastSyncTime"] = nullable(workspace.lastSyncTime);
    json["lastFolderMtime"] = nullable(workspace.lastFolderMtime);
    json["syncStatus"] = workspace.syncStatus;
    json["removedFromFolder"] = workspace.removedFromFolder;
    json["localOnlyItems"] = workspace.localOnlyItems;
    json_record::writeExtra(json, workspace.extra);
}

void from_json(const Json& json, LinkedWorkspace& workspace)
{
    json_record::FieldReader read(json);
    read("path", workspace.path);
    read("lastSyncTime", workspace.lastSyncTime);
    read("lastFolderMtime", workspace.lastFolderMtime);
    read("syncStatus", workspace.syncStatus);
    read("removedFromFolder", workspace.removedFromFolder);
    // Tests the field, not the input: an absent member keeps the default empty array and passes.
    requireList(workspace.removedFromFolder, "removedFromFolder");
    read("localOnlyItems", workspace.localOnlyItems);
    requireList(workspace.localOnlyItems, "localOnlyItems");
    workspace.extra = read.extra();
}

} // namespace brindlet
