#pragma once

#include "core/model/Error.h"

#include <string>
#include <string_view>

namespace brindlet {

/// Who may read a file written by `writeFileAtomically`.
enum class FileAccess {
    Default, ///< 0666 before the process umask, like any new file
    OwnerOnly, ///< exactly 0600, for files that hold secrets
};

/// The whole file's bytes; errors carry the OS message.
Result<std::string> readWholeFile(const std::string& path);

/// Replaces `path` so that readers see either the old or the new contents, never a mix: writes
/// `path` + ".tmp" in the same folder, flushes it to disk and renames it over `path`. A failed
/// rename removes the temporary file. The parent folder must exist.
Result<void> writeFileAtomically(const std::string& path, std::string_view contents, FileAccess access);

} // namespace brindlet
