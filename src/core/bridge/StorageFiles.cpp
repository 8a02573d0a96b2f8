/*
 * Maps keys to file paths and moves a stored value by renaming its file.
 */
#include "core/bridge/StorageFiles.h"

#include "core/host/OsError.h"

#include <cerrno>
#include <cstdio>

namespace brindlet::storage_files {

bool isPlainFileStem(std::string_view key)
{
    // A NUL is refused because the path goes to the system as a C string: it would end at the NUL,
    // losing the rest of the key and the ".json".
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos
        && key.find('\0') == std::string_view::npos;
}

// Does not check the key, so callers do that first. "data" and "app" give "data/app.json".
std::string fileOf(std::string_view folder, std::string_view key)
{
    std::string file(folder);
    file += '/';
    file += key;
    file += ".json";
    return file;
}

Result<void> move(std::string_view folder, std::string_view from, std::string_view to)
{
    // Both keys are checked before the rename, so a bad `to` leaves the file of `from` untouched.
    for (std::string_view key : { from, to }) {
        if (!isPlainFileStem(key))
            return std::unexpected(Error::make(
                "invalid_key", "Failed to move stored data: invalid key \"" + std::string(key) + "\""));
    }
    // ENOTDIR: the folder's place is taken by a file, so no key has a file either.
    if (std::rename(fileOf(folder, from).c_str(), fileOf(folder, to).c_str()) == 0 || errno == ENOENT
        || errno == ENOTDIR)
        return {};
    Error error = osError(errno);
    error.message.insert(0, "Failed to move stored data: ");
    return std::unexpected(std::move(error));
}

} // namespace brindlet::storage_files
