#pragma once

// Whole-state actions of the settings dialog: writing the persisted state to a file of the
// user's choice, loading such a file back, and clearing the stored data.

#include "core/model/Error.h"
#include "core/state/PersistedBlob.h"

#include <string>
#include <string_view>

namespace brindlet {

class Store;
class WorkspaceSync;

namespace backup {

/// The persisted sections as the program stores them, ready to be written to a backup file.
std::string stateText(const State& state);
/// Reads a backup file's text; nothing in the store changes until it is loaded.
Result<PersistedSections> readState(std::string_view text);
/// Replaces the persisted sections with the backup's. A linked workspace folder is unlinked
/// first: the folder and the restored collections no longer belong together.
void loadState(Store& store, WorkspaceSync& workspace, PersistedSections sections);
/// Forgets collections, environments, history, saved requests, cookies, recents, the workspace
/// link, the draft and the cached bodies. Preferences stay: they are settings, not data.
void clearAllData(Store& store, WorkspaceSync& workspace);
/// Forgets the history and the response bodies cached for it.
void clearHistory(Store& store);

} // namespace backup

} // namespace brindlet
