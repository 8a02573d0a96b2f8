#include "core/workspace/WorkspaceSync.h"

#include "core/formats/TextUtil.h"
#include "core/state/Store.h"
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

std::string messageOr(const std::exception& e, std::string_view fallback)
{
    const std::string_view what = e.what();
    return what.empty() ? std::string(fallback) : std::string(what);
}

template <typename T> void answer(const WorkspaceSync::Done<T>& done, T result)
{
    if (done)
        done(std::move(result));
}

WorkspaceSyncResult failure(std::string error, std::optional<std::string> code = std::nullopt)
{
    return { false, std::move(error), std::move(code), std::nullopt };
}

} // namespace

struct WorkspaceSync::SaveOutcome {
    std::vector<std::string> errors;
};

struct WorkspaceSync::SyncProbe {
    bool exists = false;
    bool unchanged = false;
    std::optional<std::string> error;
};

WorkspaceSync::WorkspaceSync(
    Store& store, Executor& executor, WorkspaceFiles files, BackgroundRunner background, WorkspaceLogSink log)
    : m_store(store)
    , m_executor(executor)
    , m_files(std::move(files))
    , m_background(std::move(background))
    , m_log(std::move(log))
    , m_autosave(*this)
    , m_self(std::make_shared<WorkspaceSync*>(this))
{
    m_store.addObserver(m_tracker);
    m_store.addObserver(m_autosave);
}

WorkspaceSync::~WorkspaceSync()
{
    if (m_saveTimer)
        m_executor.cancel(*m_saveTimer);
    m_store.removeObserver(m_autosave);
    m_store.removeObserver(m_tracker);
}

template <typename Work, typename Then> void WorkspaceSync::inBackground(Work work, Then then)
{
    m_background([files = m_files, work = std::move(work), then = std::move(then),
                     self = std::weak_ptr(m_self), &executor = m_executor]() mutable {
        auto lines = std::make_shared<WorkspaceLogLines>();
        auto result = work(files, lines->sink());
        executor.post([self, then = std::move(then), result = std::move(result), lines]() mutable {
            if (const auto alive = self.lock()) {
                lines->replay((*alive)->m_log);
                then(std::move(result));
            }
        });
    });
}

void WorkspaceSync::whenNoSave(std::function<void()> task)
{
    if (m_saveRunning)
        m_afterSave.push_back(std::move(task));
    else
        task();
}

bool WorkspaceSync::hasUnsavedWorkspaceChanges() const
{
    return m_store.state().workspaceSync.linkedWorkspace && !m_tracker.changes().empty();
}

void WorkspaceSync::requestFullSave()
{
    m_fullSave = true;
    ++m_fullSaveRequests;
}

void WorkspaceSync::scheduleSave()
{
    if (m_saveTimer)
        m_executor.cancel(*m_saveTimer);
    const std::int64_t sinceSave = m_executor.nowMs() - m_lastSaveTime;
    const std::int64_t delay
        = sinceSave < kSaveSpacingMs ? std::max(kSaveDelayMs, kSaveSpacingMs - sinceSave) : kSaveDelayMs;
    m_saveTimer = m_executor.singleShot(Executor::Duration(delay), [this] {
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
    runSync(options, false, std::move(done));
}

void WorkspaceSync::runSync(WorkspaceSyncOptions options, bool keepUnsaved, Done<WorkspaceSyncResult> done)
{
    const WorkspaceSyncState& section = m_store.state().workspaceSync;
    if (!section.linkedWorkspace)
        return answer(done, failure("No workspace linked"));
    if (section.syncInProgress || m_syncRunning)
        return answer(done, failure("Sync already in progress", "SYNC_IN_PROGRESS"));
    m_syncRunning = true;
    m_store.dispatch(wsops::SetSyncInProgress { true });

    const std::string path = section.linkedWorkspace->path;
    const std::optional<std::int64_t> lastStamp = section.linkedWorkspace->lastFolderMtime;
    // A sync never reads a folder while a save is writing it.
    whenNoSave([this, path, lastStamp, options, keepUnsaved, done] {
        inBackground(
            [path, lastStamp, skip = options.skipIfUnchanged](
                const WorkspaceFiles& files, const WorkspaceLogSink&) {
                SyncProbe probe;
                const auto exists = files.pathExists(path);
                if (!exists) {
                    probe.error
                        = exists.error().message.empty() ? "Unknown sync error" : exists.error().message;
                    return probe;
                }
                probe.exists = *exists;
                if (probe.exists && skip && lastStamp) {
                    const std::int64_t stamp
                        = files.folderMtime(joinPath(path, { workspace_layout::kCollectionsFolder }))
                              .value_or(0);
                    probe.unchanged = stamp <= *lastStamp;
                }
                return probe;
            },
            [this, options, keepUnsaved, done](
                const SyncProbe& probe) { onProbed(probe, options, keepUnsaved, done); });
    });
}

void WorkspaceSync::onProbed(
    const SyncProbe& probe, WorkspaceSyncOptions options, bool keepUnsaved, Done<WorkspaceSyncResult> done)
{
    if (probe.error || !probe.exists) {
        m_store.dispatch(wsops::SetSyncStatus { "error" });
        return finishSync(probe.error ? failure(*probe.error, "IMPORT_FAILED")
                                      : failure(std::string(kFolderNotFound), "FOLDER_NOT_FOUND"),
            done);
    }
    if (probe.unchanged)
        return finishSync({ true, std::nullopt, std::nullopt, std::nullopt }, done);

    const std::optional<LinkedWorkspace>& linked = m_store.state().workspaceSync.linkedWorkspace;
    if (!linked)
        return finishSync(failure("No workspace linked"), done);
    const std::string path = linked->path;
    m_store.dispatch(wsops::SetSyncStatus { "syncing" });
    inBackground(
        [path](const WorkspaceFiles& files, const WorkspaceLogSink& log) {
            std::pair<WorkspaceImportResult, std::int64_t> read;
            read.first = WorkspaceReader(files, log).import(path);
            read.second
                = files.folderMtime(joinPath(path, { workspace_layout::kCollectionsFolder })).value_or(0);
            return read;
        },
        [this, options, keepUnsaved, done](std::pair<WorkspaceImportResult, std::int64_t> read) {
            onImported(std::move(read.first), read.second, options, keepUnsaved, done);
        });
}

void WorkspaceSync::onImported(WorkspaceImportResult imported, std::int64_t stamp,
    WorkspaceSyncOptions options, bool keepUnsaved, Done<WorkspaceSyncResult> done)
{
    if (!imported.success) {
        m_store.dispatch(wsops::SetSyncStatus { "error" });
        return finishSync(failure(imported.error.value_or("Unknown error during import")), done);
    }
    if (!m_store.state().workspaceSync.linkedWorkspace)
        return finishSync(failure("No workspace linked"), done);
    // An edit made while the folder was being read wins over it; a later check reads it again.
    if (keepUnsaved && hasUnsavedWorkspaceChanges()) {
        m_store.dispatch(wsops::SetSyncStatus { "idle" });
        return finishSync({ true, std::nullopt, std::nullopt, std::nullopt }, done);
    }

    const State& state = m_store.state();
    WorkspaceApplyResult comparison = compareWorkspace(state.collection.collections,
        state.environment.environments, imported.collections, imported.environments, m_executor.nowMs());
    m_store.dispatch(
        ops::collection::ApplyCollectionsSnapshot { std::move(imported.collections), options.mode });
    m_store.dispatch(
        ops::environment::ApplyEnvironmentsSnapshot { std::move(imported.environments), options.mode });
    m_store.dispatch(wsops::UpdateLastSyncTime { m_executor.nowMs(), stamp });
    m_store.dispatch(wsops::SetApplyResult { comparison });
    m_store.dispatch(wsops::SetSyncStatus { "idle" });
    finishSync({ true, std::nullopt, std::nullopt, std::move(comparison) }, done);
}

void WorkspaceSync::finishSync(WorkspaceSyncResult result, const Done<WorkspaceSyncResult>& done)
{
    m_syncRunning = false;
    m_store.dispatch(wsops::SetSyncInProgress { false });
    answer(done, std::move(result));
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
    if (!state.workspaceSync.linkedWorkspace) {
        m_fullSave = false;
        return answer(done, WorkspaceSaveResult { true, {} });
    }
    if (state.workspaceSync.syncInProgress || m_syncRunning)
        return answer(done, WorkspaceSaveResult { false, { "Sync in progress, skipping autosave" } });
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

    if (full) {
        const std::string_view segment = lastPathSegment(folder);
        inBackground(
            [folder, now, name = segment.empty() ? std::string("workspace") : std::string(segment),
                collections = state.collection.collections, environments = state.environment.environments](
                const WorkspaceFiles& files, const WorkspaceLogSink& log) {
                SaveOutcome outcome;
                try {
                    const WorkspaceExportResult written
                        = WorkspaceWriter(files, now, log)
                              .writeWorkspaceFolder(folder, name, collections, environments, true);
                    if (!written.success)
                        outcome.errors.push_back(written.error.value_or("Unknown error occurred"));
                } catch (const std::exception& e) {
                    outcome.errors.push_back(messageOr(e, "Unknown save error"));
                }
                return outcome;
            },
            then);
        return;
    }

    // Only the changed collections travel whole; the others lend their names, which decide
    // folder names when slugs clash.
    std::vector<Collection> changed;
    std::vector<Collection> named;
    for (const Collection& collection : state.collection.collections) {
        named.push_back(Collection { collection.id, collection.name, std::nullopt, {}, {} });
        if (std::ranges::find(started.changedCollections, collection.id) != started.changedCollections.end())
            changed.push_back(collection);
    }
    std::ranges::sort(changed, {}, [&](const Collection& collection) {
        return std::ranges::find(started.changedCollections, collection.id)
            - started.changedCollections.begin();
    });
    inBackground(
        [folder, now, changed = std::move(changed), named = std::move(named),
            environments = state.environment.environments, environmentIds = started.changedEnvironments](
            const WorkspaceFiles& files, const WorkspaceLogSink& log) {
            SaveOutcome outcome;
            try {
                const WorkspaceWriter writer(files, now, log);
                for (const Collection& collection : changed) {
                    const WorkspaceWriteResult written = writer.writeCollection(collection, named, folder);
                    if (!written.success)
                        outcome.errors.push_back("Collection \"" + collection.name
                            + "\": " + written.error.value_or("Unknown error"));
                }
                for (const std::string& id : environmentIds) {
                    const auto environment = std::ranges::find(environments, id, &Environment::id);
                    if (environment == environments.end())
                        continue;
                    const WorkspaceWriteResult written
                        = writer.writeEnvironment(*environment, environments, folder);
                    if (!written.success)
                        outcome.errors.push_back("Environment \"" + environment->name
                            + "\": " + written.error.value_or("Unknown error"));
                }
            } catch (const std::exception& e) {
                outcome.errors.push_back(messageOr(e, "Unknown save error"));
            }
            return outcome;
        },
        then);
}

void WorkspaceSync::onSaved(SaveOutcome outcome, const WorkspaceChanges& started, std::uint64_t recordCount,
    std::uint64_t fullSaveRequests, bool full, const Done<WorkspaceSaveResult>& done)
{
    m_saveRunning = false;
    const bool success = outcome.errors.empty();
    if (success) {
        m_tracker.forget(started, recordCount);
        m_lastSaveTime = m_executor.nowMs();
        if (full && m_fullSaveRequests == fullSaveRequests)
            m_fullSave = false;
        // Edits made while this save wrote would otherwise wait for the next edit.
        if (m_autosaveEnabled && (m_fullSave || hasUnsavedWorkspaceChanges()))
            scheduleSave();
    }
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
        [path](const WorkspaceFiles& files, const WorkspaceLogSink&) -> Result<std::pair<bool, bool>> {
            const auto exists = files.pathExists(path);
            if (!exists)
                return std::unexpected(exists.error());
            if (!*exists)
                return std::pair { false, false };
            const auto hasWorkspace = files.pathExists(joinPath(path, { workspace_layout::kWorkspaceFile }));
            if (!hasWorkspace)
                return std::unexpected(hasWorkspace.error());
            return std::pair { true, *hasWorkspace };
        },
        [this, path, options, done](const Result<std::pair<bool, bool>>& probe) {
            if (!probe) {
                const std::string& message = probe.error().message;
                return answer(done,
                    WorkspaceLinkResult { false,
                        message.empty() ? "An unexpected error occurred while linking the workspace."
                                        : "Link failed: " + message,
                        false });
            }
            const auto [exists, hasWorkspace] = *probe;
            if (!exists)
                return answer(done,
                    WorkspaceLinkResult {
                        false, "The selected folder does not exist or is inaccessible.", false });
            if (hasWorkspace)
                return linkAndSync(path, done);
            if (!options.initializeIfEmpty)
                return answer(done,
                    WorkspaceLinkResult { false, "This folder is empty or not a Brindlet workspace.", true });
            initializeAndLink(path, options, done);
        });
}

void WorkspaceSync::initializeAndLink(
    const std::string& path, const WorkspaceLinkOptions& options, Done<WorkspaceLinkResult> done)
{
    const State& state = m_store.state();
    inBackground(
        [path, now = m_executor.nowMs(), name = options.workspaceName,
            collections = state.collection.collections, environments = state.environment.environments](
            const WorkspaceFiles& files, const WorkspaceLogSink& log) {
            return WorkspaceWriter(files, now, log)
                .exportWorkspaceToFolder(
                    collections, environments, path, WorkspaceExportOptions { name, true });
        },
        [this, done](const WorkspaceExportResult& written) {
            if (!written.success)
                return answer(done,
                    WorkspaceLinkResult {
                        false, written.error.value_or("Failed to initialize workspace"), false });
            // The folder the export actually wrote, named by the slug of the workspace name.
            m_store.dispatch(wsops::LinkWorkspace { written.path });
            // Everything was just written, so nothing recorded earlier is unsaved any more.
            m_tracker.clear();
            m_fullSave = false;
            answer(done, WorkspaceLinkResult { true, std::nullopt, false });
        });
}

void WorkspaceSync::linkAndSync(const std::string& path, Done<WorkspaceLinkResult> done)
{
    m_store.dispatch(wsops::LinkWorkspace { path });
    runSync({ SnapshotMode::Upsert, false }, false, [this, done](const WorkspaceSyncResult& synced) {
        if (synced.success)
            return answer(done, WorkspaceLinkResult { true, std::nullopt, false });
        m_store.dispatch(wsops::UnlinkWorkspace {});
        answer(done,
            WorkspaceLinkResult {
                false, "Failed to sync workspace: " + synced.error.value_or("Unknown sync error"), false });
    });
}

void WorkspaceSync::unlinkWorkspaceFolder()
{
    m_store.dispatch(wsops::UnlinkWorkspace {});
    m_tracker.clear();
    statusChanged();
}

// ---- focus and stamp ----

void WorkspaceSync::folderChangeStamp(const std::string& path, Done<std::int64_t> done)
{
    inBackground(
        [path](const WorkspaceFiles& files, const WorkspaceLogSink&) {
            return files.folderMtime(joinPath(path, { workspace_layout::kCollectionsFolder })).value_or(0);
        },
        [done](std::int64_t stamp) { answer(done, stamp); });
}

void WorkspaceSync::onWindowFocus()
{
    const WorkspaceSyncState& section = m_store.state().workspaceSync;
    if (!section.linkedWorkspace)
        return;
    const std::int64_t now = m_executor.nowMs();
    if (m_lastFocusCheck && now - *m_lastFocusCheck < kFocusCheckSpacingMs)
        return;
    if (section.syncInProgress || m_syncRunning || hasUnsavedWorkspaceChanges())
        return;
    m_lastFocusCheck = now;
    runSync({ SnapshotMode::Upsert, true }, true, {});
}

} // namespace brindlet
