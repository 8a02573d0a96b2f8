#pragma once

#include <string>

namespace brindlet {

/// One entry of a folder listing.
struct DirEntry {
    std::string name; ///< last path component, invalid UTF-8 replaced by U+FFFD
    std::string path; ///< the listed folder's path joined with `name`
    bool is_dir = false; ///< the entry itself is a folder; a link to a folder is not

    bool operator==(const DirEntry&) const = default;
};

} // namespace brindlet
