#pragma once

// The last things opened from the search palette.

#include "core/model/RecentItem.h"
#include "core/state/ApplyContext.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `recents` section, newest first.
struct RecentsState {
    std::vector<RecentItem> items;
    int maxItems = 10;
    Json extra;

    bool operator==(const RecentsState&) const = default;
};

namespace ops::recents {

/// Records an opened item at the front, replacing an earlier record of the same id and type.
struct AddRecentItem {
    static constexpr std::string_view type = "recents/addRecentItem";
    std::string id;
    std::string itemType;
    std::string name;
    std::optional<std::string> subtitle;
};

} // namespace ops::recents

using RecentsOperation = std::variant<ops::recents::AddRecentItem>;

/// Applies one operation; answers whether anything changed.
bool apply(RecentsState& state, const RecentsOperation& operation, const ApplyContext& context);

void to_json(Json& json, const RecentsState& state);
void from_json(const Json& json, RecentsState& state);

} // namespace brindlet
