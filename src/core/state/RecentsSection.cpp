/*
 * Keeps the list of recently opened items, newest first and cut to `maxItems`, and converts it to
 * and from JSON together with its extra members.
 */
#include "core/state/RecentsSection.h"

#include "core/model/JsonRecord.h"

#include <algorithm>

namespace brindlet {

bool apply(RecentsState& state, const RecentsOperation& operation, const ApplyContext& context)
{
    const auto& op = std::get<ops::recents::AddRecentItem>(operation);
    std::erase_if(
        state.items, [&](const RecentItem& item) { return item.id == op.id && item.type == op.itemType; });
    state.items.insert(
        state.items.begin(), RecentItem { op.id, op.itemType, op.name, op.subtitle, context.nowMs, {} });
    // A negative `maxItems` counts as 0, which empties the list; cast directly it would become a
    // huge limit. With a limit of 10, an eleventh item pushes out the oldest.
    const auto keep = static_cast<std::size_t>(std::max(state.maxItems, 0));
    if (state.items.size() > keep)
        state.items.resize(keep);
    return true;
}

void to_json(Json& json, const RecentsState& state)
{
    json = Json::object();
    json["items"] = state.items;
    json["maxItems"] = state.maxItems;
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, RecentsState& state)
{
    json_record::FieldReader read(json);
    read("items", state.items);
    read("maxItems", state.maxItems);
    state.extra = read.extra();
}

} // namespace brindlet
