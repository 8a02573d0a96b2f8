/*
 * Moves collections and environments between the store and one linked folder, in both directions.
 * A sync runs from `runSync` through a background probe to `onProbed`, then through a background
 * import to `onRead`, which applies the result, drops it or parks it as a conflict. A save runs
 * from `saveWorkspaceChanges` through a background write to `onSaved`. `m_syncRunning` and
 * `m_saveRunning` keep the two apart: a save is refused while a sync runs, and a sync waits for a
 * running save. Folder time stamps decide whether there is anything new to read, and the link is
 * looked up again after background steps because it can be dropped meanwhile.
 */
#include "core/workspace/WorkspaceSync.h"

#include "core/formats/TextUtil.h"
#include "core/host/FileSystem.h"
#include "core/state/Store.h"
#include "core/workspace/JsonFiles.h"
#include "core/workspace/WorkspaceComparison.h"
#include "core/workspace/WorkspaceLayout.h"
#include "core/workspace/WorkspacePaths.h"
#include "core/workspace/WorkspaceReader.h"
#include "core/workspace/WorkspaceWriter.h"

#include <algorithm>
#include <exception>

namespace brindlet {

namespace wsops = ops::workspaceSync;

namespace {

constexpr std::string_view kFolderNotFound
    = "The linked workspace folder no longer exists. It may have been moved or deleted.";

// An empty `what()` gives the fallback, so a recorded error has text to show. The result is a copy
// because the exception ends with its catch block.
std::string messageOr(const std::exception& e, std::string_view fallback)
{
    const std::string_view what = e.what();
    return what.empty() ? std::string(fallback) : std::string(what);
}

// The callbacks default to empty functions in the public interface, so an answer nobody asked for
// is dropped here instead of throwing `std::bad_function_call`.
template <typename T> void answer(const WorkspaceSync::Done<T>& done, T result)
{
    if (done)
        done(std::move(result));
}

WorkspaceSyncResult failure(std::string error, std::optional<std::string> code = std::nullopt)
{
    return { false, std::move(error), std::move(code), std::nullopt };
}

// A linked folder's workspace is named after the folder, so a full save rewrites the same name.
std::string workspaceNameOf(const std::string& folder)
{
    const std::string_view segment = lastPathSegment(folder);
    return segment.empty() ? std::string("workspace") : std::string(segment);
}

// Without a modification time the stamp is 0, which is not newer than any stamp taken earlier, so
// a missing folder reads as unchanged.
std::int64_t environmentsStamp(const FileSystem& files, const std::string& folder)
{
    return files.folderMtime(joinPath(folder, { workspace_layout::kEnvironmentsFolder })).value_or(0);
}

// The newest change below "collections/" and "environments/"; "workspace.json" and whatever
// else the folder holds (".git") say nothing about the items.
std::int64_t folderStamp(const FileSystem& files, const std::string& folder)
{
    // One number covers both folders: collections at 500 and environments at 700 give 700, and if
    // neither has a time the stamp is 0.
    return std::max(files.folderMtime(joinPath(folder, { workspace_layout::kCollectionsFolder })).value_or(0),
        environmentsStamp(files, folder));
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::ranges::find(ids, id) != ids.end();
}

// Adds the name of each item in `outside` that also has a change in `changed` or `deleted`: the
// program's name, or the folder's for an item deleted here.
template <typename Item>
void addConflictNames(std::vector<std::string>& names, const std::vector<std::string>& outside,
    const std::vector<std::string>& changed, const std::vector<std::string>& deleted,
    const std::vector<Item>& ours, const std::vector<Item>& theirs)
{
    for (const std::string& id : outside) {
        // An id changed only in the folder is no conflict; it needs a local edit or a local
        // deletion as well.
        if (!contains(changed, id) && !contains(deleted, id))
            continue;
        if (const auto mine = std::ranges::find(ours, id, &Item::id); mine != ours.end())
            names.push_back(mine->name);
        else if (const auto folder = std::ranges::find(theirs, id, &Item::id); folder != theirs.end())
            names.push_back(folder->name);
    }
}

// The ids of the collections whose folders hold something newer than `since`.
std::vector<std::string> collectionsChangedSince(
    const FileSystem& files, const std::string& folder, std::int64_t since)
{
    // The comparison is strict: with `since` at 1000, a folder stamped 1000 is skipped and one
    // stamped 1001 is reported. Equality has to count as unchanged, because a save records the
    // stamp its own files produced. A directory that cannot be listed gives an empty result.
    std::vector<std::string> ids;
    const std::string collectionsDir = joinPath(folder, { workspace_layout::kCollectionsFolder });
    for (const DirEntry& entry : files.readDir(collectionsDir).value_or(std::vector<DirEntry> {})) {
        if (!entry.is_dir || files.folderMtime(entry.path).value_or(0) <= since)
            continue;
        // The id comes from the collection's own file, not from the folder's name, since ids are
        // what the change tracker's lists are compared with. A folder without a readable object or
        // a string id is left out.
        const auto meta = readJsonAt(files, joinPath(entry.path, { workspace_layout::kCollectionFile }));
        if (!meta || !meta->is_object())
            continue;
        if (const auto id = meta->find("id"); id != meta->end() && id->is_string())
            ids.push_back(id->get<std::string>());
    }
    return ids;
}

} // namespace

struct WorkspaceSync::SaveOutcome {
    // Empty means success: `onSaved` and `initializeAndLink` judge the save by this list alone.
    std::vector<std::string> errors;
    /// The folder's change stamp after the save, when nothing else had changed it before.
    std::optional<std::int64_t> stamp;
    /// The environments whose files were written, as written.
    std::vector<Environment> environments;
};

// Runs `write(outcome)` and notes the folder's change stamp afterwards, so that the save's own
// files are not read back as an outside change. A change made outside before the save began
// keeps the stamp where it was: the next check still reads it.
template <typename Write>
WorkspaceSync::SaveOutcome WorkspaceSync::saveAndStamp(
    const FileSystem& files, const std::string& folder, std::optional<std::int64_t> knownStamp, Write write)
{
    SaveOutcome outcome;
    // Taken before the first write, because afterwards an outside change could not be told from
    // the save's own files.
    const std::int64_t before = folderStamp(files, folder);
    // An exception is turned into an error entry so that an outcome still reaches the store's
    // thread. If it escaped, `onSaved` would not run and `m_saveRunning` would stay set, blocking
    // later saves and syncs.
    try {
        write(outcome);
    } catch (const std::exception& e) {
        outcome.errors.push_back(messageOr(e, "Unknown save error"));
    }
    // With a known stamp of 1000 and `before` at 1000, a write that moves the folder to 1200
    // records 1200. With `before` at 1100 somebody else wrote first, and the stamp stays empty.
    // Without a known stamp there is nothing to compare with, and a save without errors records
    // its stamp.
    if (outcome.errors.empty() && (!knownStamp || before <= *knownStamp))
        outcome.stamp = folderStamp(files, folder);
    return outcome;
}

// `unchanged` is set only when the folder exists, the caller allows skipping and an earlier stamp
// is known. Otherwise it stays false and the import goes ahead.
struct WorkspaceSync::SyncProbe {
    bool exists = false;
    bool unchanged = false;
};

struct WorkspaceSync::FolderRead {
    WorkspaceImportResult imported;
    std::int64_t stamp = 0;
    /// Ids of the collections whose folders changed since the last sync or save.
    std::vector<std::string> changedOutside;
    /// Nothing below "environments/" changed since the last sync or save.
    bool environmentsUnchanged = false;
    /// Ids of the environments changed in the folder, found on the store's thread.
    std::vector<std::string> changedEnvironmentsOutside;
};

// For a folder that does not exist the other fields keep their defaults. `error` is set when the
// listing failed, and `empty` is then false without saying anything about the contents.
struct WorkspaceSync::LinkProbe {
    bool exists = false;
    bool hasWorkspace = false;
    bool empty = false;
    std::optional<std::string> error;
};

WorkspaceSync::WorkspaceSync(Store& store, Executor& executor, const FileSystem& files,
    BackgroundRunner background, WorkspaceLogSink log)
    : m_store(store)
    , m_executor(executor)
    , m_files(files)
    , m_background(std::move(background))
    , m_log(std::move(log))
    , m_autosave(*this)
    , m_self(std::make_shared<WorkspaceSync*>(this))
{
    m_store.addObserver(m_tracker);
    m_store.addObserver(m_autosave);
}

// The timer's callback holds a plain `this`, so it must be cancelled here. Background work is not
// cancelled: its answers hold `m_self` weakly, and once that is gone they do nothing.
WorkspaceSync::~WorkspaceSync()
{
    if (m_saveTimer)
        m_executor.cancel(*m_saveTimer);
    m_store.removeObserver(m_autosave);
    m_store.removeObserver(m_tracker);
}

template <typename Work, typename Then> void WorkspaceSync::inBackground(Work work, Then then)
{
    // The task captures the file system and the executor by reference and not `this`, because it
    // may still be running after this object is destroyed. That is why both have to outlive it.
    // `work` must likewise capture copies, while `then` may use `this`, since it runs only after
    // the check below.
    m_background([&files = m_files, work = std::move(work), then = std::move(then),
                     self = std::weak_ptr(m_self), &executor = m_executor]() mutable {
        // Log lines are collected during the work and replayed on the store's thread just before
        // `then`, so `m_log` is not called from the background. The shared pointer keeps them
        // alive from one thread to the other.
        auto lines = std::make_shared<WorkspaceLogLines>();
        auto result = work(files, lines->sink());
        executor.post([self, then = std::move(then), result = std::move(result), lines]() mutable {
            // The check is made on the store's thread, where this object is also used and
            // destroyed, so it cannot disappear between the check and the call.
            if (const auto alive = self.lock()) {
                lines->replay((*alive)->m_log);
                then(std::move(result));
            }
        });
    });
}

// Runs the task at once, or queues it for `onSaved`, which runs the queue whether the save
// succeeded or failed.
void WorkspaceSync::whenNoSave(std::function<void()> task)
{
    if (m_saveRunning)
        m_afterSave.push_back(std::move(task));
    else
        task();
}

bool WorkspaceSync::hasUnsavedWorkspaceChanges() const
{
    // Changes recorded without a link do not count. A full save still due is not seen here, so the
    // places that schedule another save test `m_fullSave` as well.
    return m_store.state().workspaceSync.linkedWorkspace && !m_tracker.changes().empty();
}

void WorkspaceSync::requestFullSave()
{
    m_fullSave = true;
    ++m_fullSaveRequests;
}

void WorkspaceSync::scheduleSave()
{
    // Each call replaces the pending timer, so a run of edits ends in one save after the last of
    // them.
    if (m_saveTimer)
        m_executor.cancel(*m_saveTimer);
    const std::int64_t sinceSave = m_executor.nowMs() - m_lastSaveTime;
    // With the last save 1000 ms ago the wait is 4000 ms, which completes the 5000 ms spacing. At
    // 4000 ms ago only 1000 ms of spacing are left, so the 2000 ms edit delay wins. From 5000 ms
    // on it is always 2000 ms.
    const std::int64_t delay
        = sinceSave < kSaveSpacingMs ? std::max(kSaveDelayMs, kSaveSpacingMs - sinceSave) : kSaveDelayMs;
    m_saveTimer = m_executor.singleShot(Executor::Duration(delay), [this] {
        // The timer has fired, so its id is dropped before the save starts; a later cancel then
        // has no spent id to act on.
        m_saveTimer.reset();
        saveWorkspaceChanges([this](const WorkspaceSaveResult& result) {
            if (!result.success && m_log)
                m_log(WorkspaceLogLevel::Warning, "[Autosave] Errors: " + join(result.errors, "; "));
        });
    });
}

void WorkspaceSync::setAutosaveEnabled(bool enabled)
{
    m_autosaveEnabled = enabled;
    if (!enabled && m_saveTimer) {
        m_executor.cancel(*m_saveTimer);
        m_saveTimer.reset();
    }
    statusChanged();
}

void WorkspaceSync::statusChanged() const
{
    if (m_statusListener)
        m_statusListener();
}

// ---- sync ----

void WorkspaceSync::syncFromWorkspace(WorkspaceSyncOptions options, Done<WorkspaceSyncResult> done)
{
    runSync(options, UnsavedEdits::Overwrite, std::move(done));
}

void WorkspaceSync::runSync(
    WorkspaceSyncOptions options, UnsavedEdits unsaved, Done<WorkspaceSyncResult> done)
{
    const WorkspaceSyncState& section = m_store.state().workspaceSync;
    if (!section.linkedWorkspace)
        return answer(done, failure("No workspace linked"));
    // These refusals answer directly and do not go through `finishSync`, which would clear the
    // flags of the sync that is still running.
    if (section.syncInProgress || m_syncRunning)
        return answer(done, failure("Sync already in progress", "SYNC_IN_PROGRESS"));
    // Set before the wait for a running save, so that saves and further syncs are refused while
    // this one is still queued.
    m_syncRunning = true;
    m_store.dispatch(wsops::SetSyncInProgress { true });

    // A sync never reads a folder while a save is writing it, and compares with the stamp that
    // save leaves.
    whenNoSave([this, options, unsaved, done] {
        // The link is read inside the task because it may have been dropped, or its stamp moved
        // on, while a save was finishing.
        const std::optional<LinkedWorkspace>& linked = m_store.state().workspaceSync.linkedWorkspace;
        if (!linked)
            return finishSync(failure("No workspace linked"), done);
        inBackground(
            [path = linked->path, lastStamp = linked->lastFolderMtime, skip = options.skipIfUnchanged](
                const FileSystem& files, const WorkspaceLogSink&) {
                SyncProbe probe;
                probe.exists = files.exists(path);
                // The stamp is worked out only if it can lead to a skip. A last stamp of 1000 and
                // a folder at 1000 count as unchanged; a folder at 1001 is imported.
                if (probe.exists && skip && lastStamp)
                    probe.unchanged = folderStamp(files, path) <= *lastStamp;
                return probe;
            },
            [this, lastStamp = linked->lastFolderMtime, options, unsaved, done](
                const SyncProbe& probe) { onProbed(probe, lastStamp, options, unsaved, done); });
    });
}

void WorkspaceSync::onProbed(const SyncProbe& probe, std::optional<std::int64_t> lastStamp,
    WorkspaceSyncOptions options, UnsavedEdits unsaved, Done<WorkspaceSyncResult> done)
{
    if (!probe.exists) {
        m_store.dispatch(wsops::SetSyncStatus { "error" });
        return finishSync(failure(std::string(kFolderNotFound), "FOLDER_NOT_FOUND"), done);
    }
    // Nothing new counts as success without a comparison, and the sync status and the last sync
    // time stay as they were.
    if (probe.unchanged)
        return finishSync({ true, std::nullopt, std::nullopt, std::nullopt }, done);

    const std::optional<LinkedWorkspace>& linked = m_store.state().workspaceSync.linkedWorkspace;
    if (!linked)
        return finishSync(failure("No workspace linked"), done);
    m_store.dispatch(wsops::SetSyncStatus { "syncing" });
    // Only a merge has to know what changed outside, so the other modes pass no `since` and skip
    // that scan. `since` is the stamp from before the probe, the state the local edits were made
    // against.
    inBackground(
        [path = linked->path, since = unsaved == UnsavedEdits::Merge ? lastStamp : std::nullopt](
            const FileSystem& files, const WorkspaceLogSink& log) {
            FolderRead read;
            read.imported = WorkspaceReader(files, log).import(path);
            read.stamp = folderStamp(files, path);
            if (since) {
                read.changedOutside = collectionsChangedSince(files, path, *since);
                read.environmentsUnchanged = environmentsStamp(files, path) <= *since;
            }
            return read;
        },
        [this, options, unsaved, done](FolderRead read) { onRead(std::move(read), options, unsaved, done); });
}

void WorkspaceSync::onRead(
    FolderRead read, WorkspaceSyncOptions options, UnsavedEdits unsaved, Done<WorkspaceSyncResult> done)
{
    WorkspaceImportResult& imported = read.imported;
    if (!imported.success) {
        m_store.dispatch(wsops::SetSyncStatus { "error" });
        return finishSync(failure(imported.error.value_or("Unknown error during import")), done);
    }
    if (!m_store.state().workspaceSync.linkedWorkspace)
        return finishSync(failure("No workspace linked"), done);
    // Asked after the read, so edits made while the folder was being imported count too.
    const bool edited = hasUnsavedWorkspaceChanges();
    // An edit made while the folder was being read wins over it; a later check reads it again.
    if (unsaved == UnsavedEdits::SkipRead && edited) {
        m_store.dispatch(wsops::SetSyncStatus { "idle" });
        return finishSync({ true, std::nullopt, std::nullopt, std::nullopt }, done);
    }
    if (unsaved == UnsavedEdits::Merge && edited) {
        const WorkspaceChanges& local = m_tracker.changes();
        read.changedEnvironmentsOutside = environmentsChangedOutside(read);
        const State& state = m_store.state();
        std::vector<std::string> names;
        addConflictNames(names, read.changedOutside, local.changedCollections, local.deletedCollections,
            state.collection.collections, read.imported.collections);
        addConflictNames(names, read.changedEnvironmentsOutside, local.changedEnvironments,
            local.deletedEnvironments, state.environment.environments, read.imported.environments);
        // Without names no item changed on both sides, and the merge goes ahead. A single name
        // holds back the whole read, including items that changed only in the folder.
        if (!names.empty()) {
            // The order matters here. The conflict is stored before `finishSync`, which may call
            // `onFolderChanged`, and that returns early while a conflict is pending. The listener
            // comes after `finishSync`, because a listener that calls `resolveConflict` at once
            // would otherwise have its save refused with the sync still marked as running. The
            // last sync time is not updated, since nothing was applied.
            m_conflict = std::make_shared<FolderRead>(std::move(read));
            m_store.dispatch(wsops::SetSyncStatus { "idle" });
            finishSync({ true, std::nullopt, std::nullopt, std::nullopt }, done);
            if (m_conflictListener)
                m_conflictListener(names);
            return;
        }
        apply(std::move(read), options.mode, local);
        return finishSync(
            { true, std::nullopt, std::nullopt, m_store.state().workspaceSync.lastApplyResult }, done);
    }
    // An empty set of kept changes lets the folder's version replace unsaved edits. `SkipRead`
    // gets here only when there are none.
    apply(std::move(read), options.mode, {});
    finishSync({ true, std::nullopt, std::nullopt, m_store.state().workspaceSync.lastApplyResult }, done);
}

// An environment changed outside when the folder's version differs both from the one last
// synced or saved (or none is known) and from the program's: an edit that reached the folder
// through a save that failed elsewhere is no change of the folder's.
std::vector<std::string> WorkspaceSync::environmentsChangedOutside(const FolderRead& read) const
{
    std::vector<std::string> ids;
    // The shared folder is no newer than the last stamp, so no file needs comparing.
    if (read.environmentsUnchanged)
        return ids;
    const std::vector<Environment>& ours = m_store.state().environment.environments;
    for (const Environment& theirs : read.imported.environments) {
        // If version 1 was last synced, the folder now holds version 2 and the program an edited
        // version 3, the id is reported. A folder still at version 1 stops here, and a program
        // that also holds version 2 stops at the next check.
        if (const auto known = m_folderEnvironments.find(theirs.id);
            known != m_folderEnvironments.end() && known->second == theirs)
            continue;
        if (const auto mine = std::ranges::find(ours, theirs.id, &Environment::id);
            mine != ours.end() && *mine == theirs)
            continue;
        ids.push_back(theirs.id);
    }
    return ids;
}

// Ids that are not passed keep their entry, because an incremental save hands over only the
// environments it wrote.
void WorkspaceSync::rememberFolderEnvironments(const std::vector<Environment>& environments)
{
    for (const Environment& environment : environments)
        m_folderEnvironments.insert_or_assign(environment.id, environment);
}

// The items of `keptLocal` are left as they are, on both sides of the comparison, and stay
// recorded as unsaved.
void WorkspaceSync::apply(FolderRead read, SnapshotMode mode, const WorkspaceChanges& keptLocal)
{
    // Done before the kept items are erased below: the folder's version of a locally edited
    // environment must be known too, or the next merge could take it for an outside change.
    rememberFolderEnvironments(read.imported.environments);
    const auto keptCollection = [&](const Collection& collection) {
        return contains(keptLocal.changedCollections, collection.id)
            || contains(keptLocal.deletedCollections, collection.id);
    };
    const auto keptEnvironment = [&](const Environment& environment) {
        return contains(keptLocal.changedEnvironments, environment.id)
            || contains(keptLocal.deletedEnvironments, environment.id);
    };
    // If collection A was edited and C deleted here while B changed in the folder, only B stays in
    // the snapshot. An upsert then leaves the store's A alone and does not bring C back.
    std::erase_if(read.imported.collections, keptCollection);
    std::erase_if(read.imported.environments, keptEnvironment);
    std::vector<Collection> ours = m_store.state().collection.collections;
    std::vector<Environment> ourEnvironments = m_store.state().environment.environments;
    std::erase_if(ours, keptCollection);
    std::erase_if(ourEnvironments, keptEnvironment);
    // Compared before the snapshots are dispatched, while the store still holds the old items and
    // the imported lists have not been moved away.
    WorkspaceApplyResult comparison = compareWorkspace(
        ours, ourEnvironments, read.imported.collections, read.imported.environments, m_executor.nowMs());

    // `keptLocal` may refer to the tracker's own record, and the tracker observes the store that
    // the dispatches below change, so the set is copied first.
    const WorkspaceChanges kept = keptLocal;
    m_store.dispatch(
        ops::collection::ApplyCollectionsSnapshot { std::move(read.imported.collections), mode });
    m_store.dispatch(
        ops::environment::ApplyEnvironmentsSnapshot { std::move(read.imported.environments), mode });
    // Comes after both snapshots because the tracker sees them as store operations; what counts as
    // unsaved is settled once they are through.
    m_tracker.keep(kept);
    // `read.stamp` becomes the mark that later probes and saves compare the folder with.
    m_store.dispatch(wsops::UpdateLastSyncTime { m_executor.nowMs(), read.stamp });
    m_store.dispatch(wsops::SetApplyResult { std::move(comparison) });
    m_store.dispatch(wsops::SetSyncStatus { "idle" });
}

void WorkspaceSync::onFolderChanged()
{
    if (!m_store.state().workspaceSync.linkedWorkspace || m_conflict)
        return;
    if (m_syncRunning) {
        // The sync under way may have read the folder before this change.
        m_folderChangedDuringSync = true;
        return;
    }
    // Skipping when unchanged also absorbs notices caused by the program's own saves: such a save
    // has recorded the stamp of its files, so the probe finds nothing newer.
    runSync({ SnapshotMode::Upsert, true }, UnsavedEdits::Merge, {});
}

void WorkspaceSync::resolveConflict(bool keepLocal, Done<WorkspaceSaveResult> done)
{
    // Cleared first, because `saveWorkspaceChanges` refuses to write while a conflict is pending.
    // A second call finds nothing to resolve and answers with success.
    const std::shared_ptr<FolderRead> conflict = std::exchange(m_conflict, nullptr);
    if (!conflict)
        return answer(done, WorkspaceSaveResult { true, {} });
    // The read is dropped and the local edits are written. The folder was already newer than the
    // known stamp, so `saveAndStamp` leaves that stamp alone, and a later check still picks up
    // what else changed outside.
    if (keepLocal)
        return saveWorkspaceNow(std::move(done));
    // The folder's version of what changed there; local edits of everything else stay.
    WorkspaceChanges kept = m_tracker.changes();
    const auto collectionChanged
        = [&](const std::string& id) { return contains(conflict->changedOutside, id); };
    const auto environmentChanged
        = [&](const std::string& id) { return contains(conflict->changedEnvironmentsOutside, id); };
    // With A and B edited here and A changed in the folder, only B stays in `kept`: `apply` takes
    // A from the folder and leaves B unsaved.
    std::erase_if(kept.changedCollections, collectionChanged);
    std::erase_if(kept.deletedCollections, collectionChanged);
    std::erase_if(kept.changedEnvironments, environmentChanged);
    std::erase_if(kept.deletedEnvironments, environmentChanged);
    // Applies the folder as it was read when the conflict was found, without importing it again.
    apply(std::move(*conflict), SnapshotMode::Upsert, kept);
    // The autosaves refused while the choice was open are not repeated by themselves.
    if (m_autosaveEnabled && (m_fullSave || hasUnsavedWorkspaceChanges()))
        scheduleSave();
    statusChanged();
    answer(done, WorkspaceSaveResult { true, {} });
}

// Every sync that set `m_syncRunning` must end here, or later syncs and saves stay refused. The
// flags are cleared before the callback, so the callback may start a save or another sync.
void WorkspaceSync::finishSync(WorkspaceSyncResult result, const Done<WorkspaceSyncResult>& done)
{
    m_syncRunning = false;
    m_store.dispatch(wsops::SetSyncInProgress { false });
    answer(done, std::move(result));
    // The flag is reset before the new check, so a change arriving during that check can set it
    // again.
    if (std::exchange(m_folderChangedDuringSync, false))
        onFolderChanged();
}

// ---- save ----

void WorkspaceSync::saveWorkspaceNow(Done<WorkspaceSaveResult> done)
{
    if (m_saveTimer) {
        m_executor.cancel(*m_saveTimer);
        m_saveTimer.reset();
    }
    saveWorkspaceChanges(std::move(done));
}

void WorkspaceSync::saveWorkspaceChanges(Done<WorkspaceSaveResult> done)
{
    if (m_saveRunning)
        return answer(done, WorkspaceSaveResult { false, { "Save already in progress" } });
    const State& state = m_store.state();
    // Without a link there is nothing to write, which counts as success, and a full save still due
    // is dropped.
    if (!state.workspaceSync.linkedWorkspace) {
        m_fullSave = false;
        return answer(done, WorkspaceSaveResult { true, {} });
    }
    if (state.workspaceSync.syncInProgress || m_syncRunning)
        return answer(done, WorkspaceSaveResult { false, { "Sync in progress, skipping autosave" } });
    // Saving now would overwrite the folder's side of a conflict the user has not settled.
    if (m_conflict)
        return answer(
            done, WorkspaceSaveResult { false, { "Waiting for a choice about changes made in the folder" } });
    // Copies of the record and its count fix what this save covers; edits that arrive while it
    // writes have to stay unsaved.
    const WorkspaceChanges started = m_tracker.changes();
    const std::uint64_t recordCount = m_tracker.recordCount();
    if (started.empty() && !m_fullSave)
        return answer(done, WorkspaceSaveResult { true, {} });

    m_saveRunning = true;
    const bool full = m_fullSave;
    const std::uint64_t fullRequests = m_fullSaveRequests;
    const std::string folder = state.workspaceSync.linkedWorkspace->path;
    const std::int64_t now = m_executor.nowMs();
    const auto then = [this, started, recordCount, fullRequests, full, done](SaveOutcome outcome) {
        onSaved(std::move(outcome), started, recordCount, fullRequests, full, done);
    };

    const std::optional<std::int64_t> knownStamp = state.workspaceSync.linkedWorkspace->lastFolderMtime;
    // The incremental path below writes changed items and does not look at deletions, so those
    // need the whole folder written. Both paths work on copies, as the store may change while they
    // write.
    if (full) {
        inBackground(
            [folder, now, knownStamp, collections = state.collection.collections,
                environments = state.environment.environments](
                const FileSystem& files, const WorkspaceLogSink& log) {
                return saveAndStamp(files, folder, knownStamp, [&](SaveOutcome& outcome) {
                    const WorkspaceExportResult written
                        = WorkspaceWriter(files, now, log)
                              .writeWorkspaceFolder(
                                  folder, workspaceNameOf(folder), collections, environments, true);
                    if (written.success)
                        outcome.environments = environments;
                    else
                        outcome.errors.push_back(written.error.value_or("Unknown error occurred"));
                });
            },
            then);
        return;
    }

    // Only the changed collections travel whole; the others lend their names, which decide
    // folder names when slugs clash.
    std::vector<Collection> changed;
    std::vector<Collection> named;
    for (const Collection& collection : state.collection.collections) {
        named.push_back(Collection { collection.id, collection.name, std::nullopt, {}, {}, {} });
        if (std::ranges::find(started.changedCollections, collection.id) != started.changedCollections.end())
            changed.push_back(collection);
    }
    // The store's order is replaced by the order in which the changes are listed: with C before A
    // in `changedCollections`, C is written first even if the store lists A first.
    std::ranges::sort(changed, {}, [&](const Collection& collection) {
        return std::ranges::find(started.changedCollections, collection.id)
            - started.changedCollections.begin();
    });
    inBackground(
        [folder, now, knownStamp, changed = std::move(changed), named = std::move(named),
            environments = state.environment.environments, environmentIds = started.changedEnvironments](
            const FileSystem& files, const WorkspaceLogSink& log) {
            return saveAndStamp(files, folder, knownStamp, [&](SaveOutcome& outcome) {
                const WorkspaceWriter writer(files, now, log);
                // A failed item does not stop the rest. Any error still fails the save as a whole,
                // so its changes stay recorded and the next save writes them again.
                for (const Collection& collection : changed) {
                    const WorkspaceWriteResult written = writer.writeCollection(collection, named, folder);
                    if (!written.success)
                        outcome.errors.push_back("Collection \"" + collection.name
                            + "\": " + written.error.value_or("Unknown error"));
                }
                for (const std::string& id : environmentIds) {
                    const auto environment = std::ranges::find(environments, id, &Environment::id);
                    // The list of changes may name an environment that the snapshot does not hold;
                    // it is passed over without an error.
                    if (environment == environments.end())
                        continue;
                    const WorkspaceWriteResult written
                        = writer.writeEnvironment(*environment, environments, folder);
                    // Noted even when another item fails, because this file did reach the folder
                    // and must not look like an outside change at the next merge.
                    if (written.success)
                        outcome.environments.push_back(*environment);
                    else
                        outcome.errors.push_back("Environment \"" + environment->name
                            + "\": " + written.error.value_or("Unknown error"));
                }
            });
        },
        then);
}

void WorkspaceSync::onSaved(SaveOutcome outcome, const WorkspaceChanges& started, std::uint64_t recordCount,
    std::uint64_t fullSaveRequests, bool full, const Done<WorkspaceSaveResult>& done)
{
    // Cleared before anything else, since the waiting tasks and the callback below may start work
    // that checks it.
    m_saveRunning = false;
    // Dropping the link also emptied the remembered environments, and a save that was still
    // writing then must not fill them again.
    if (m_store.state().workspaceSync.linkedWorkspace)
        rememberFolderEnvironments(outcome.environments);
    const bool success = outcome.errors.empty();
    if (success) {
        // The count from the start of the save lets the tracker tell changes recorded later from
        // those just written. A failed save skips this whole block: its changes stay recorded and
        // no new timer is set here.
        m_tracker.forget(started, recordCount);
        m_lastSaveTime = m_executor.nowMs();
        // The folder now holds what the store holds: that is a sync as far as the user can tell.
        if (m_store.state().workspaceSync.linkedWorkspace)
            m_store.dispatch(wsops::UpdateLastSyncTime { m_lastSaveTime, outcome.stamp });
        // If the save started at request 3 and a deletion raised the count to 4 meanwhile, the
        // numbers differ and the full save stays due.
        if (full && m_fullSaveRequests == fullSaveRequests)
            m_fullSave = false;
        // Edits made while this save wrote would otherwise wait for the next edit.
        if (m_autosaveEnabled && (m_fullSave || hasUnsavedWorkspaceChanges()))
            scheduleSave();
    }
    // The queue is taken out before it is run, so a task that starts a save and queues more work
    // does not change the vector being walked.
    std::vector<std::function<void()>> waiting = std::move(m_afterSave);
    m_afterSave.clear();
    for (const auto& task : waiting)
        task();
    statusChanged();
    answer(done, WorkspaceSaveResult { success, std::move(outcome.errors) });
}

// ---- link ----

void WorkspaceSync::linkWorkspaceFolder(
    const std::string& path, WorkspaceLinkOptions options, Done<WorkspaceLinkResult> done)
{
    inBackground(
        [path](const FileSystem& files, const WorkspaceLogSink&) {
            LinkProbe probe;
            probe.exists = files.exists(path);
            if (!probe.exists)
                return probe;
            // The workspace file alone decides whether this is a workspace; other files only
            // matter for whether the folder is empty.
            probe.hasWorkspace = files.exists(joinPath(path, { workspace_layout::kWorkspaceFile }));
            if (const auto entries = files.readDir(path))
                probe.empty = entries->empty();
            else
                probe.error = entries.error().message;
            return probe;
        },
        [this, path, options, done](const LinkProbe& probe) {
            if (!probe.exists)
                return answer(done,
                    WorkspaceLinkResult {
                        false, "The selected folder does not exist or is inaccessible.", false });
            // Tested before the listing error and the options: an existing workspace is read into
            // the store even when `initializeIfNotWorkspace` is set.
            if (probe.hasWorkspace)
                return linkAndSync(path, done);
            // A failed listing leaves `empty` false, so without this test the folder would be
            // reported as holding files that are not a workspace.
            if (probe.error)
                return answer(done, WorkspaceLinkResult { false, "Link failed: " + *probe.error, false });
            // Files that are not a workspace are not written over without the user's word.
            if (!probe.empty && !options.initializeIfNotWorkspace)
                return answer(
                    done, WorkspaceLinkResult { false, "This folder is not a Brindlet workspace.", true });
            initializeAndLink(path, done);
        });
}

// The folder is written first and linked only on success, so a failed write leaves the store, the
// tracker and any earlier link untouched.
void WorkspaceSync::initializeAndLink(const std::string& path, Done<WorkspaceLinkResult> done)
{
    const State& state = m_store.state();
    inBackground(
        [path, now = m_executor.nowMs(), collections = state.collection.collections,
            environments = state.environment.environments](
            const FileSystem& files, const WorkspaceLogSink& log) {
            return saveAndStamp(files, path, std::nullopt, [&](SaveOutcome& outcome) {
                const WorkspaceExportResult written
                    = WorkspaceWriter(files, now, log)
                          .writeWorkspaceFolder(path, workspaceNameOf(path), collections, environments, true);
                if (written.success)
                    outcome.environments = environments;
                else
                    outcome.errors.push_back(written.error.value_or("Failed to initialize workspace"));
            });
        },
        [this, path, done](const SaveOutcome& written) {
            if (!written.errors.empty())
                return answer(done, WorkspaceLinkResult { false, written.errors.front(), false });
            // Everything was just written, so nothing recorded earlier is unsaved any more.
            m_tracker.clear();
            m_fullSave = false;
            // Versions remembered from a previously linked folder must not be compared with this
            // one.
            m_folderEnvironments.clear();
            rememberFolderEnvironments(written.environments);
            // The folder's stamp is kept in the linked workspace's entry, so the link has to exist
            // before the time is recorded.
            m_store.dispatch(wsops::LinkWorkspace { path });
            m_store.dispatch(wsops::UpdateLastSyncTime { m_executor.nowMs(), written.stamp });
            statusChanged();
            answer(done, WorkspaceLinkResult { true, std::nullopt, false, true });
        });
}

// Links before reading, the reverse of `initializeAndLink`, because `runSync` takes the path from
// the store's link. The first read does not skip an unchanged folder, and its items win over
// unsaved edits.
void WorkspaceSync::linkAndSync(const std::string& path, Done<WorkspaceLinkResult> done)
{
    m_folderEnvironments.clear();
    m_store.dispatch(wsops::LinkWorkspace { path });
    runSync({ SnapshotMode::Upsert, false }, UnsavedEdits::Overwrite,
        [this, done](const WorkspaceSyncResult& synced) {
            if (synced.success)
                return answer(done, WorkspaceLinkResult { true, std::nullopt, false });
            // Takes back the link made above, so a folder that could not be read does not stay
            // linked.
            m_store.dispatch(wsops::UnlinkWorkspace {});
            answer(done,
                WorkspaceLinkResult { false,
                    "Failed to sync workspace: " + synced.error.value_or("Unknown sync error"), false });
        });
}

// Work already in the background is not stopped. Its answers look for the link again: a sync then
// ends with an error and a save does not record its time.
void WorkspaceSync::unlinkWorkspaceFolder()
{
    m_store.dispatch(wsops::UnlinkWorkspace {});
    m_tracker.clear();
    m_conflict.reset();
    m_folderEnvironments.clear();
    statusChanged();
}

// ---- focus and stamp ----

void WorkspaceSync::folderChangeStamp(const std::string& path, Done<std::int64_t> done)
{
    inBackground(
        [path](const FileSystem& files, const WorkspaceLogSink&) { return folderStamp(files, path); },
        [done](std::int64_t stamp) { answer(done, stamp); });
}

void WorkspaceSync::onWindowFocus()
{
    const WorkspaceSyncState& section = m_store.state().workspaceSync;
    if (!section.linkedWorkspace)
        return;
    const std::int64_t now = m_executor.nowMs();
    // With a check at 5000 ms, focus at 5600 ms is ignored and focus at 6000 ms passes.
    if (m_lastFocusCheck && now - *m_lastFocusCheck < kFocusCheckSpacingMs)
        return;
    if (section.syncInProgress || m_syncRunning || hasUnsavedWorkspaceChanges())
        return;
    // Noted only after the tests above, so a focus turned away for unsaved edits or a running sync
    // does not use up the interval.
    m_lastFocusCheck = now;
    runSync({ SnapshotMode::Upsert, true }, UnsavedEdits::SkipRead, {});
}

} // namespace brindlet
