#pragma once

#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/workspace/WorkspaceLog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

class FileSystem;

/// What a write put on disk.
struct WorkspaceStats {
    int collections = 0;
    int requests = 0;
    int folders = 0;
    int environments = 0;

    bool operator==(const WorkspaceStats&) const = default;
};

/// Options of `exportWorkspaceToFolder`.
struct WorkspaceExportOptions {
    /// Written as the workspace's name; its slug names the folder made inside the target.
    std::string workspaceName = "Brindlet Workspace";
    /// When false only the manifest is written and no `.env` file is created or changed.
    bool includeEnvironmentValues = true;
};

/// The outcome of a whole-workspace write.
struct WorkspaceExportResult {
    /// False when a write failed (failing clean-ups of stale entries do not count).
    bool success = false;
    /// The workspace folder, also on failure.
    std::string path;
    /// What was written, up to the failure.
    WorkspaceStats stats;
    /// The failure's text when `success` is false.
    std::optional<std::string> error;
};

/// The outcome of a single collection or environment write.
struct WorkspaceWriteResult {
    bool success = false;
    std::optional<std::string> error;
};

/// Writes collections and environments into a workspace folder so that the folder's history
/// in version control shows only real changes: a file that would get the text it already holds
/// is not touched, a file's "created" stamp is kept from its first write, and its change stamp
/// moves only when something else in it changed. Blocking: run it off the store's thread.
/// Files written before a failure stay; every file is replaced whole and atomically.
class WorkspaceWriter {
public:
    /// `nowMs` stamps the time members of the files written; `log` gets the clean-up warnings
    /// and the failure lines.
    WorkspaceWriter(const FileSystem& files, std::int64_t nowMs, WorkspaceLogSink log = {});

    /// Writes the whole workspace into `folder` and removes what no longer belongs there:
    /// collection folders, entries of collection folders and `.env` files of items that are gone.
    WorkspaceExportResult writeWorkspaceFolder(const std::string& folder, std::string_view name,
        const std::vector<Collection>& collections, const std::vector<Environment>& environments,
        bool includeEnvironmentValues) const;

    /// `writeWorkspaceFolder` into the folder named by the slug of `options.workspaceName`
    /// inside `target`.
    WorkspaceExportResult exportWorkspaceToFolder(const std::vector<Collection>& collections,
        const std::vector<Environment>& environments, const std::string& target,
        const WorkspaceExportOptions& options = {}) const;

    /// Writes one collection below "collections/" of `folder`. `allCollections` (the store's
    /// list, which holds `collection`) decides its folder name when slugs clash. A folder left
    /// by the same collection under an earlier name is removed.
    WorkspaceWriteResult writeCollection(const Collection& collection,
        const std::vector<Collection>& allCollections, const std::string& folder) const;

    /// Writes the manifest for `allEnvironments` and the `.env` file of `environment`, with values.
    WorkspaceWriteResult writeEnvironment(const Environment& environment,
        const std::vector<Environment>& allEnvironments, const std::string& folder) const;

private:
    Result<void> writeCollectionFolder(
        const Collection& collection, const std::string& directory, WorkspaceStats& stats) const;
    Result<void> writeItems(const std::vector<CollectionNode>& items, const std::vector<std::string>& names,
        const std::string& directory, WorkspaceStats& stats) const;
    Result<void> writeManifest(const std::vector<Environment>& environments,
        const std::vector<std::string>& fileNames, const std::string& directory) const;
    Result<void> writeEnvFile(const Environment& environment, const std::string& path) const;
    void removeStaleEntries(const std::string& directory, const std::vector<std::string>& expected,
        bool folders, bool files, std::string_view context) const;
    void removeEarlierFolders(
        const Collection& collection, const std::string& collectionsDir, const std::string& keep) const;
    Result<void> writeIfChanged(const std::string& path, std::string_view contents) const;
    Result<void> writeStampedJson(const std::string& path, Json json, std::string_view changeStamp) const;
    void warn(std::string line) const;

    const FileSystem& m_files;
    std::int64_t m_nowMs;
    WorkspaceLogSink m_log;
};

} // namespace brindlet
