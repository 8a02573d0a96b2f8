/*
 * Loads JSON through a FileSystem, returning a read error before any parsing is tried.
 */
#include "core/workspace/JsonFiles.h"

namespace brindlet {

Result<Json> readJsonAt(const FileSystem& files, const std::string& path)
{
    const auto text = files.readFile(path);
    if (!text)
        return std::unexpected(text.error());
    return parseJson(*text);
}

} // namespace brindlet
