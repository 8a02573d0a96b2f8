/*
 * Keeps the linked folder record and the last sync result up to date, one operation at a time, and
 * turns both into JSON and back. apply picks the handler by the operation's type and changes the
 * state in place. Handlers that edit the linked record first test that one exists. The sync result
 * is held apart from that record, so it can be stored while no folder is linked.
 */
#include "core/state/WorkspaceSyncSection.h"

#include "core/model/JsonRecord.h"
#include "core/state/Overloaded.h"

namespace brindlet {

using namespace ops::workspaceSync;

bool apply(WorkspaceSyncState& state, const WorkspaceSyncOperation& operation, const ApplyContext&)
{
    std::optional<LinkedWorkspace>& linked = state.linkedWorkspace;
    return std::visit(
        Overloaded {
            [&](const LinkWorkspace& op) {
                // Starts from a fresh record, so the status, times and item lists of a previously
                // linked folder do not carry over. lastApplyResult stays as it is.
                linked = LinkedWorkspace {};
                linked->path = op.path;
                return true;
            },
            [&](const UnlinkWorkspace&) {
                // Taken before the resets, which would make it false. A stored result without a
                // linked folder is enough for true.
                const bool had = linked || state.lastApplyResult;
                linked.reset();
                state.lastApplyResult.reset();
                return had;
            },
            [&](const SetSyncStatus& op) { return linked && (linked->syncStatus = op.status, true); },
            [&](const SetSyncInProgress& op) {
                state.syncInProgress = op.inProgress;
                return true;
            },
            [&](const UpdateLastSyncTime& op) {
                if (!linked)
                    return false;
                linked->lastSyncTime = op.syncTime;
                // Without a folder time the earlier one stays. The test is for presence, so a time
                // of 0 is stored.
                if (op.folderMtime)
                    linked->lastFolderMtime = op.folderMtime;
                return true;
            },
            [&](const SetApplyResult& op) {
                state.lastApplyResult = op.result;
                // An empty result clears lastApplyResult but leaves both lists of the linked
                // record alone.
                if (linked && op.result) {
                    linked->removedFromFolder = op.result->removedFromFolder;
                    linked->localOnlyItems = op.result->localOnly;
                }
                return true;
            },
            [&](const ClearRemovedItems&) {
                // The && skips the assignment while nothing is linked; the comma expression then
                // gives true even if the list was already empty.
                return linked && (linked->removedFromFolder = Json::array(), true);
            },
            [&](const ClearLocalOnlyItems&) {
                return linked && (linked->localOnlyItems = Json::array(), true);
            },
        },
        operation);
}

void to_json(Json& json, const WorkspaceApplyResult& result)
{
    json = Json::object();
    json["added"] = result.added;
    json["updated"] = result.updated;
    json["removedFromFolder"] = result.removedFromFolder;
    json["localOnly"] = result.localOnly;
    json["errors"] = result.errors;
    json_record::writeExtra(json, result.extra);
}

void from_json(const Json& json, WorkspaceApplyResult& result)
{
    json_record::FieldReader read(json);
    read("added", result.added);
    read("updated", result.updated);
    read("removedFromFolder", result.removedFromFolder);
    read("localOnly", result.localOnly);
    read("errors", result.errors);
    result.extra = read.extra();
}

void to_json(Json& json, const WorkspaceSyncState& state)
{
    json = Json::object();
    // An absent record is written as null, so the key is present either way. Both branches are
    // made Json because the conditional operator needs a common type.
    json["linkedWorkspace"] = state.linkedWorkspace ? Json(*state.linkedWorkspace) : Json(nullptr);
    json["syncInProgress"] = state.syncInProgress;
    json["lastApplyResult"] = state.lastApplyResult ? Json(*state.lastApplyResult) : Json(nullptr);
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, WorkspaceSyncState& state)
{
    json_record::FieldReader read(json);
    read("linkedWorkspace", state.linkedWorkspace);
    read("syncInProgress", state.syncInProgress);
    read("lastApplyResult", state.lastApplyResult);
    state.extra = read.extra();
}

} // namespace brindlet
