#pragma once

// The record of the linked workspace folder and the outcome of its last sync.

#include "core/model/LinkedWorkspace.h"
#include "core/state/ApplyContext.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace brindlet {

/// What the last successful sync found; each member is a list of workspace item records.
struct WorkspaceApplyResult {
    Json added = Json::array();
    Json updated = Json::array();
    Json removedFromFolder = Json::array();
    Json localOnly = Json::array();
    Json errors = Json::array();
    Json extra;

    bool operator==(const WorkspaceApplyResult&) const = default;
};

/// The `workspaceSync` section.
struct WorkspaceSyncState {
    std::optional<LinkedWorkspace> linkedWorkspace;
    /// Always false at launch, whatever was stored.
    bool syncInProgress = false;
    std::optional<WorkspaceApplyResult> lastApplyResult;
    Json extra;

    bool operator==(const WorkspaceSyncState&) const = default;
};

namespace ops::workspaceSync {

struct LinkWorkspace {
    static constexpr std::string_view type = "workspaceSync/linkWorkspace";
    std::string path;
};
struct UnlinkWorkspace {
    static constexpr std::string_view type = "workspaceSync/unlinkWorkspace";
};
struct SetSyncStatus {
    static constexpr std::string_view type = "workspaceSync/setSyncStatus";
    std::string status;
};
struct SetSyncInProgress {
    static constexpr std::string_view type = "workspaceSync/setSyncInProgress";
    bool inProgress;
};
struct UpdateLastSyncTime {
    static constexpr std::string_view type = "workspaceSync/updateLastSyncTime";
    std::int64_t syncTime;
    std::optional<std::int64_t> folderMtime;
};
/// Also copies the result's removed and local-only lists into the linked record.
struct SetApplyResult {
    static constexpr std::string_view type = "workspaceSync/setApplyResult";
    std::optional<WorkspaceApplyResult> result;
};
struct ClearRemovedItems {
    static constexpr std::string_view type = "workspaceSync/clearRemovedItems";
};
struct ClearLocalOnlyItems {
    static constexpr std::string_view type = "workspaceSync/clearLocalOnlyItems";
};

} // namespace ops::workspaceSync

using WorkspaceSyncOperation
    = std::variant<ops::workspaceSync::LinkWorkspace, ops::workspaceSync::UnlinkWorkspace,
        ops::workspaceSync::SetSyncStatus, ops::workspaceSync::SetSyncInProgress,
        ops::workspaceSync::UpdateLastSyncTime, ops::workspaceSync::SetApplyResult,
        ops::workspaceSync::ClearRemovedItems, ops::workspaceSync::ClearLocalOnlyItems>;

/// Applies one operation; answers whether anything changed. Operations on the linked record do
/// nothing while no folder is linked.
bool apply(WorkspaceSyncState& state, const WorkspaceSyncOperation& operation, const ApplyContext& context);

void to_json(Json& json, const WorkspaceApplyResult& result);
void from_json(const Json& json, WorkspaceApplyResult& result);
void to_json(Json& json, const WorkspaceSyncState& state);
void from_json(const Json& json, WorkspaceSyncState& state);

} // namespace brindlet
