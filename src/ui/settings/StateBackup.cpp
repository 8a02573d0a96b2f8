#include "ui/settings/StateBackup.h"

#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"

namespace brindlet::backup {

std::string stateText(const State& state)
{
    StagedSections staged;
    for (std::size_t i = 0; i < kPersistedSections.size(); ++i)
        staged[i] = stageSection(state, kPersistedSections[i]);
    return composeBlob(staged);
}

Result<PersistedSections> readState(std::string_view text)
{
    Result<PersistedSections> sections = decodeBlob(text);
    if (!sections)
        return sections;
    // A file that decodes but holds none of the sections is not a backup of this program.
    if (!sections->environment && !sections->collection && !sections->ui && !sections->history
        && !sections->favorites && !sections->cookieJar && !sections->recents && !sections->workspaceSync)
        return std::unexpected(Error { "unreadable_state", "The file holds no Brindlet data" });
    // Loading a backup never throws away the drafts open now.
    sections->request.reset();
    return sections;
}

void loadState(Store& store, WorkspaceSync& workspace, PersistedSections sections)
{
    if (store.state().workspaceSync.linkedWorkspace)
        workspace.unlinkWorkspaceFolder();
    // A backup taken while linked would link again to a folder that no longer matches.
    if (sections.workspaceSync)
        sections.workspaceSync->linkedWorkspace.reset();
    store.replaceSections(std::move(sections));
}

void clearAllData(Store& store, WorkspaceSync& workspace)
{
    PersistedSections empty;
    empty.request.emplace();
    empty.environment.emplace();
    empty.collection.emplace();
    empty.history.emplace();
    empty.favorites.emplace();
    empty.cookieJar.emplace();
    empty.recents.emplace();
    empty.workspaceSync.emplace();
    loadState(store, workspace, std::move(empty));
    store.dispatch(ops::responseBodyCache::ClearCache {});
}

void clearHistory(Store& store)
{
    store.dispatch(ops::history::ClearHistory {});
    store.dispatch(ops::responseBodyCache::ClearCache {});
}

} // namespace brindlet::backup
