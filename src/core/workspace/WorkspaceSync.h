#pragma once

#include "core/model/Environment.h"
#include "core/runtime/Executor.h"
#include "core/state/SnapshotMode.h"
#include "core/state/WorkspaceSyncSection.h"
#include "core/workspace/WorkspaceAutosave.h"
#include "core/workspace/WorkspaceChangeTracker.h"
#include "core/workspace/WorkspaceLog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brindlet {

class FileSystem;
class Store;
struct WorkspaceImportResult;

/// Options of `WorkspaceSync::syncFromWorkspace`.
struct WorkspaceSyncOptions {
    /// `Upsert` updates items with a known id and appends the rest; nothing local is removed.
    SnapshotMode mode = SnapshotMode::Upsert;
    /// Skip the import when nothing below "collections/" or "environments/" changed since the
    /// last sync or save.
    bool skipIfUnchanged = true;
};

/// The outcome of a sync. `errorCode` is "SYNC_IN_PROGRESS" or "FOLDER_NOT_FOUND" where one
/// applies.
struct WorkspaceSyncResult {
    bool success = false;
    std::optional<std::string> error;
    std::optional<std::string> errorCode;
    /// The comparison, when the folder was read and applied.
    std::optional<WorkspaceApplyResult> result;
};

/// The outcome of a save; `errors` name the collections and environments that failed.
struct WorkspaceSaveResult {
    bool success = false;
    std::vector<std::string> errors;
};

/// Options of `WorkspaceSync::linkWorkspaceFolder`.
struct WorkspaceLinkOptions {
    /// Write the store into a new workspace in a folder that holds files but no workspace.
    /// An empty folder gets one without being asked.
    bool initializeIfNotWorkspace = false;
};

/// The outcome of a link; `needsInitialization` when the folder holds files but no workspace.
struct WorkspaceLinkResult {
    bool success = false;
    std::optional<std::string> error;
    bool needsInitialization = false;
    /// The link wrote a new workspace into the folder.
    bool created = false;
};

/// Keeps the store and one linked workspace folder in step. Edits to collections and
/// environments are recorded by the change tracker and written by a debounced save (2 s after
/// the last edit, at least 5 s after the previous save), incrementally unless something was
/// deleted. Outside changes are read back by a sync: on request, on window focus when nothing
/// is unsaved, and when the folder changes on disk.
///
/// Everything here is called on the store's thread and answers there through the callbacks.
/// File work runs through `background` on a snapshot; results come back with
/// `Executor::post`, so the store's thread never waits on the disk. `background` should run its
/// tasks one at a time in order (a `SerialWorker`); a sync never reads while a save writes.
class WorkspaceSync {
public:
    /// Runs a task off the store's thread.
    using BackgroundRunner = std::function<void(std::function<void()> task)>;
    template <typename T> using Done = std::function<void(T)>;

    static constexpr std::int64_t kSaveDelayMs = 2000;
    static constexpr std::int64_t kSaveSpacingMs = 5000;
    static constexpr std::int64_t kFocusCheckSpacingMs = 1000;

    /// Installs the change tracker and the autosave in `store`'s observer chain, in that order,
    /// and removes them again when destroyed. `store` and `executor` must outlive this object;
    /// `files` must outlive it too and be usable from the background thread.
    WorkspaceSync(Store& store, Executor& executor, const FileSystem& files, BackgroundRunner background,
        WorkspaceLogSink log = {});
    ~WorkspaceSync();
    WorkspaceSync(const WorkspaceSync&) = delete;
    WorkspaceSync& operator=(const WorkspaceSync&) = delete;

    /// Reads the linked folder into the store and records the comparison.
    void syncFromWorkspace(WorkspaceSyncOptions options = {}, Done<WorkspaceSyncResult> done = {});
    /// Writes what changed to the linked folder.
    void saveWorkspaceChanges(Done<WorkspaceSaveResult> done = {});
    /// Cancels a pending autosave and saves at once.
    void saveWorkspaceNow(Done<WorkspaceSaveResult> done = {});
    /// Links `path`: reads an existing workspace into the store, or writes the store into a new
    /// workspace in the folder itself when it is empty or `initializeIfNotWorkspace` says so.
    void linkWorkspaceFolder(
        const std::string& path, WorkspaceLinkOptions options = {}, Done<WorkspaceLinkResult> done = {});
    /// Unlinks and forgets every recorded change.
    void unlinkWorkspaceFolder();
    /// Turning autosave off also cancels a pending save. On at start.
    void setAutosaveEnabled(bool enabled);
    bool autosaveEnabled() const { return m_autosaveEnabled; }
    /// A folder is linked and some change has not been written to it.
    bool hasUnsavedWorkspaceChanges() const;
    /// Whether a save is writing now.
    bool saveRunning() const { return m_saveRunning; }
    /// The newest modification time below `path`'s "collections/" and "environments/" (0 when
    /// there is none).
    void folderChangeStamp(const std::string& path, Done<std::int64_t> done);
    /// Call when the window gains focus: at most once a second, and only when no sync runs and
    /// nothing is unsaved, reads the folder back if it changed. Local edits made while it reads
    /// are never overwritten: the result is then dropped and the next check tries again.
    void onWindowFocus();
    /// Call when something in the linked folder changed on disk (a `git pull`, an editor). Reads
    /// the folder back if it changed since the last sync or save: collections and environments
    /// changed only there are taken, unsaved local edits stay. When one changed on both sides
    /// nothing is taken, saves wait, and the conflict listener gets the names until
    /// `resolveConflict`.
    void onFolderChanged();
    /// Ends the conflict last reported: `keepLocal` saves the program's version over the
    /// folder's; otherwise the folder's version replaces the local edits of the collections and
    /// environments in conflict, and other unsaved edits stay.
    void resolveConflict(bool keepLocal, Done<WorkspaceSaveResult> done = {});
    bool conflictPending() const { return m_conflict != nullptr; }
    /// `listener` gets the names of the collections, then the environments, changed both in the
    /// folder and here.
    void setConflictListener(std::function<void(const std::vector<std::string>& names)> listener)
    {
        m_conflictListener = std::move(listener);
    }

    const WorkspaceChangeTracker& changeTracker() const { return m_tracker; }
    /// `listener` runs whenever the unsaved changes or the autosave switch may have changed
    /// without a store operation: a save ended, the switch was flipped, a link was dropped.
    void setStatusListener(std::function<void()> listener) { m_statusListener = std::move(listener); }

private:
    friend class WorkspaceAutosave;
    struct SaveOutcome;
    struct SyncProbe;
    struct LinkProbe;
    struct FolderRead;
    /// What a sync does with local edits that are not saved yet.
    enum class UnsavedEdits {
        Overwrite, ///< the folder's version wins
        SkipRead, ///< the read is dropped; a later check tries again
        Merge, ///< items changed only in the folder are taken; both-sided changes wait for the user
    };

    void requestFullSave();
    void scheduleSave();
    void runSync(WorkspaceSyncOptions options, UnsavedEdits unsaved, Done<WorkspaceSyncResult> done);
    void onProbed(const SyncProbe& probe, std::optional<std::int64_t> lastStamp, WorkspaceSyncOptions options,
        UnsavedEdits unsaved, Done<WorkspaceSyncResult> done);
    void onRead(
        FolderRead read, WorkspaceSyncOptions options, UnsavedEdits unsaved, Done<WorkspaceSyncResult> done);
    void apply(FolderRead read, SnapshotMode mode, const WorkspaceChanges& keptLocal);
    std::vector<std::string> environmentsChangedOutside(const FolderRead& read) const;
    void rememberFolderEnvironments(const std::vector<Environment>& environments);
    void finishSync(WorkspaceSyncResult result, const Done<WorkspaceSyncResult>& done);
    template <typename Write>
    static SaveOutcome saveAndStamp(const FileSystem& files, const std::string& folder,
        std::optional<std::int64_t> knownStamp, Write write);
    void onSaved(SaveOutcome outcome, const WorkspaceChanges& started, std::uint64_t recordCount,
        std::uint64_t fullSaveRequests, bool full, const Done<WorkspaceSaveResult>& done);
    void initializeAndLink(const std::string& path, Done<WorkspaceLinkResult> done);
    void linkAndSync(const std::string& path, Done<WorkspaceLinkResult> done);
    /// Runs `work(files, log)` in the background and `then(result)` back on the store's thread,
    /// unless this object is gone by then; log lines follow the result.
    template <typename Work, typename Then> void inBackground(Work work, Then then);
    void whenNoSave(std::function<void()> task);
    void statusChanged() const;

    Store& m_store;
    Executor& m_executor;
    const FileSystem& m_files;
    BackgroundRunner m_background;
    WorkspaceLogSink m_log;
    WorkspaceChangeTracker m_tracker;
    WorkspaceAutosave m_autosave;

    bool m_fullSave = false;
    // Counts full-save requests, so a save can tell whether a deletion came while it ran.
    std::uint64_t m_fullSaveRequests = 0;
    bool m_saveRunning = false;
    bool m_syncRunning = false;
    bool m_autosaveEnabled = true;
    std::optional<Executor::TimerId> m_saveTimer;
    std::int64_t m_lastSaveTime = 0;
    std::optional<std::int64_t> m_lastFocusCheck;
    std::vector<std::function<void()>> m_afterSave;
    std::function<void()> m_statusListener;
    std::function<void(const std::vector<std::string>&)> m_conflictListener;
    // The folder as read when it and the program changed the same items; shared so that copying
    // the read stays cheap.
    std::shared_ptr<FolderRead> m_conflict;
    bool m_folderChangedDuringSync = false;
    // The environments as the folder held them after the last sync or save, by id. Their files
    // share one folder, so unlike a collection's no folder time tells which of them changed
    // outside: the folder's versions are compared with these instead.
    std::map<std::string, Environment> m_folderEnvironments;
    // Background answers hold it weakly and find out on the store's thread whether this still exists.
    std::shared_ptr<WorkspaceSync*> m_self;
};

} // namespace brindlet
