#pragma once

#include "core/model/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brindlet {

/// An entry of the recently opened items, identified by (`id`, `type`). `type` is
/// "collection", "request", "history" or "environment".
struct RecentItem {
    std::string id;
    std::string type;
    std::string name;
    std::optional<std::string> subtitle;
    std::int64_t timestamp = 0;
    Json extra;

    bool operator==(const RecentItem&) const = default;
};

void to_json(Json& json, const RecentItem& item);
void from_json(const Json& json, RecentItem& item);

} // namespace brindlet
