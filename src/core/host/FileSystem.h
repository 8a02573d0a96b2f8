#pragma once

#include "core/host/DirEntry.h"
#include "core/model/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// The disk as the workspace code sees it, so that tests can run it against memory. Every call
/// is synchronous and may block: use it off the store's thread. A failure carries the operating
/// system's message and number ("No such file or directory (os error 2)"). The calls change the
/// disk, never the object, and may be made from several threads.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    /// The entries of one folder in no particular order, hidden ones included; links are not followed.
    virtual Result<std::vector<DirEntry>> readDir(const std::string& path) const = 0;
    /// The whole file as UTF-8 text; other bytes fail with "stream did not contain valid UTF-8".
    virtual Result<std::string> readFile(const std::string& path) const = 0;
    /// Replaces the file's contents so that readers see the old or the new text, never a mix
    /// and never a shortened file. The parent folder must exist.
    virtual Result<void> writeFile(const std::string& path, std::string_view contents) const = 0;
    /// Creates the folder and its missing parents; an existing folder is success, an existing file is not.
    virtual Result<void> createDir(const std::string& path) const = 0;
    /// Removes a folder with everything inside it; links inside are removed, never followed.
    virtual Result<void> removeDir(const std::string& path) const = 0;
    /// Deletes one file or link; a folder is refused.
    virtual Result<void> removeFile(const std::string& path) const = 0;
    /// Whether the path (links followed) can be looked at; any failure answers false.
    virtual bool exists(const std::string& path) const = 0;
    /// The newest modification time, in ms since the epoch, of anything inside the folder tree
    /// (the folder's own time is not counted); 0 for an empty folder. Unreadable sub-folders are skipped.
    virtual Result<std::int64_t> folderMtime(const std::string& path) const = 0;
};

} // namespace brindlet
