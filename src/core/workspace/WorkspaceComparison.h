#pragma once

#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/state/WorkspaceSyncSection.h"

#include <cstdint>
#include <vector>

namespace brindlet {

/// Compares the store's collections and environments with those read from the folder: every
/// collection, folder, request item and environment becomes a workspace item record (`id`,
/// `type`, `name`, `path`, `lastSeen`). Folder records whose id is local go to `updated`, the
/// others to `added`; local records the folder lacks go to `removedFromFolder`. Collections and
/// their nodes come before environments on each side.
WorkspaceApplyResult compareWorkspace(const std::vector<Collection>& localCollections,
    const std::vector<Environment>& localEnvironments, const std::vector<Collection>& folderCollections,
    const std::vector<Environment>& folderEnvironments, std::int64_t nowMs);

} // namespace brindlet
