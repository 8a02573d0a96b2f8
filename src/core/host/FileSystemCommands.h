#pragma once

#include "core/host/DirEntry.h"
#include "core/host/ProgramLauncher.h"
#include "core/model/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The file-system commands of the native host: thin synchronous wrappers over the OS calls.
/// Every failure carries the OS message and number ("No such file or directory (os error 2)").
namespace brindlet::files {

/// The program that opens a path with the desktop's default handler.
#ifdef __APPLE__
inline constexpr std::string_view kFolderOpener = "open";
#else
inline constexpr std::string_view kFolderOpener = "xdg-open";
#endif

/// The entries of one folder in the order the OS gives them, hidden ones included; links are not followed.
Result<std::vector<DirEntry>> readDir(const std::string& path);

/// The whole file as UTF-8 text.
Result<std::string> readFile(const std::string& path);

/// The whole file's bytes in standard Base64 with padding.
Result<std::string> readBinaryFile(const std::string& path);

/// Replaces the file's contents atomically; the parent folder must exist.
Result<void> writeFile(const std::string& path, std::string_view contents);

/// Creates the folder and its missing parents; an existing folder is success, an existing file is not.
Result<void> createDir(const std::string& path);

/// Removes a folder with everything inside it; links inside are removed, never followed.
Result<void> removeDir(const std::string& path);

/// Deletes one file or link; a folder is refused.
Result<void> removeFile(const std::string& path);

/// Whether the path (links followed) can be looked at; any failure answers false.
bool pathExists(const std::string& path);

/// Hands the path to the desktop's default handler without waiting for it.
Result<void> openFolder(const std::string& path, const ProgramLauncher& launch = startDetachedProgram);

/// The newest modification time, in ms since the epoch, of anything inside the folder tree (the
/// folder's own time is not counted); 0 for an empty folder. Unreadable sub-folders are skipped.
Result<std::int64_t> getFolderMtime(const std::string& path);

} // namespace brindlet::files
