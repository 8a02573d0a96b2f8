#pragma once

#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/workspace/WorkspaceLog.h"
#include "core/workspace/WorkspaceWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace brindlet {

class FileSystem;

/// What a look at a folder found, without building anything.
struct WorkspaceValidation {
    /// True when `errors` is empty.
    bool valid = false;
    std::string workspaceName;
    /// The folder has "collections/".
    bool hasCollections = false;
    /// The folder has "environments/_manifest.json".
    bool hasEnvironments = false;
    int collectionCount = 0;
    int environmentCount = 0;
    std::vector<std::string> collectionNames;
    std::vector<std::string> environmentNames;
    std::vector<std::string> errors;
};

/// What an import built. It never touches the store; the caller applies it.
struct WorkspaceImportResult {
    /// False only when reading failed as a whole.
    bool success = false;
    std::string workspaceName;
    WorkspaceStats stats;
    /// In the order "collections/" was listed.
    std::vector<Collection> collections;
    /// In manifest order.
    std::vector<Environment> environments;
    /// The validation's errors when it was not valid, then the environment warnings.
    std::vector<std::string> warnings;
    std::optional<std::string> error;
};

/// Reads a workspace folder through `FileSystem`. Blocking: run it off the store's
/// thread. It never writes. Identifiers in the files are kept; missing ones are made new.
class WorkspaceReader {
public:
    /// `log` gets the lines about files that were skipped.
    explicit WorkspaceReader(const FileSystem& files, WorkspaceLogSink log = {});

    /// Inspects `folder`; never fails (a failure is reported in `errors`).
    WorkspaceValidation validate(const std::string& folder) const;

    /// Builds the collections and environments `folder` holds. Files that cannot be read are
    /// skipped one by one; request and folder order follow the `order` lists of the metadata.
    WorkspaceImportResult import(const std::string& folder) const;

private:
    std::optional<Collection> readCollection(const std::string& directory, WorkspaceStats& stats) const;
    /// `depth` counts the folders above `directory`; deeper than `kMaxFolderNesting` is an error.
    Result<std::vector<CollectionNode>> readItems(
        const std::string& directory, const Json* order, WorkspaceStats& stats, std::size_t depth) const;
    void readEnvironments(const std::string& directory, WorkspaceImportResult& result) const;
    void log(WorkspaceLogLevel level, std::string line) const;

    const FileSystem& m_files;
    WorkspaceLogSink m_log;
};

} // namespace brindlet
