/*
 * Turns a folder entry into a JSON object that lists name, path and is_dir in this order.
 */
#include "core/host/DirEntry.h"

#include <nlohmann/json.hpp>

namespace brindlet {

void to_json(nlohmann::ordered_json& json, const DirEntry& entry)
{
    json = nlohmann::ordered_json { { "name", entry.name }, { "path", entry.path },
        { "is_dir", entry.is_dir } };
}

} // namespace brindlet
