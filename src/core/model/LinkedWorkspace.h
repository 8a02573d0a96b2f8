#pragma once

#include "core/model/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brindlet {

/// The record of the linked workspace folder. `syncStatus` is "idle", "syncing" or "error".
struct LinkedWorkspace {
    std::string path;
    /// End of the last successful sync; null before the first.
    std::optional<std::int64_t> lastSyncTime;
    /// Newest modification time below the folder seen at that sync, in milliseconds.
    std::optional<std::int64_t> lastFolderMtime;
    std::string syncStatus = "idle";
    /// Lists of workspace item records, kept as JSON until the sync defines their shape.
    Json removedFromFolder = Json::array();
    Json localOnlyItems = Json::array();
    Json extra;

    bool operator==(const LinkedWorkspace&) const = default;
};

void to_json(Json& json, const LinkedWorkspace& workspace);
void from_json(const Json& json, LinkedWorkspace& workspace);

} // namespace brindlet
