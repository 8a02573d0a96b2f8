#pragma once

#include "core/host/DirEntry.h"
#include "core/model/Error.h"
#include "core/model/Json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// The native file-system commands as the workspace code uses them. Every call goes through the
/// host's command table by name (`read_dir`, `write_file`, …) and blocks until it answers, so
/// it belongs on a worker thread, never on the store's.
class WorkspaceFiles {
public:
    /// Runs one named native command with its JSON arguments (`HostCommands::invoke`).
    using CommandRunner = std::function<Result<Json>(std::string_view name, const Json& args)>;

    explicit WorkspaceFiles(CommandRunner run);

    /// `path_exists`; a failing command is a failure, not "missing".
    Result<bool> pathExists(const std::string& path) const;
    /// Asks whether the folder exists and creates it (with its parents) when it does not, or
    /// when the question itself failed.
    Result<void> ensureFolder(const std::string& path) const;
    Result<void> writeFile(const std::string& path, std::string_view contents) const;
    /// The value as a JSON file: two-space indentation, no final line feed.
    Result<void> writeJson(const std::string& path, const Json& value) const;
    Result<std::string> readFile(const std::string& path) const;
    /// `read_file` followed by parsing; either may fail.
    Result<Json> readJson(const std::string& path) const;
    /// Entries in the host's order (unsorted).
    Result<std::vector<DirEntry>> readDir(const std::string& path) const;
    Result<void> removeDir(const std::string& path) const;
    Result<void> removeFile(const std::string& path) const;
    /// `get_folder_mtime`: newest modification time below the folder, in ms.
    Result<std::int64_t> folderMtime(const std::string& path) const;

private:
    Result<Json> call(std::string_view name, Json args) const;
    Result<void> callVoid(std::string_view name, Json args) const;

    CommandRunner m_run;
};

} // namespace brindlet
