#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace brindlet {

/// One entry of a directory listing as the interface receives it.
struct DirEntry {
    std::string name; ///< last path component, invalid UTF-8 replaced by U+FFFD
    std::string path; ///< the listed folder's path joined with `name`
    bool is_dir = false; ///< the entry itself is a folder; a link to a folder is not
};

/// {"name", "path", "is_dir"} in that order.
void to_json(nlohmann::ordered_json& json, const DirEntry& entry);

} // namespace brindlet
