#pragma once

// The last sends, newest first, without their response bodies.

#include "core/model/HistoryEntry.h"
#include "core/state/ApplyContext.h"

#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `history` section.
struct HistoryState {
    std::vector<HistoryEntry> entries;
    int maxEntries = 50;
    Json extra;

    bool operator==(const HistoryState&) const = default;
};

namespace ops::history {

/// Records a send at the front; its response body is measured and left out (the body cache
/// keeps it), and the oldest entries beyond `maxEntries` are dropped.
struct AddHistoryEntry {
    static constexpr std::string_view type = "history/addHistoryEntry";
    HistoryEntry entry;
};
struct ClearHistory {
    static constexpr std::string_view type = "history/clearHistory";
};
struct DeleteHistoryEntry {
    static constexpr std::string_view type = "history/deleteHistoryEntry";
    std::string id;
};
struct BulkDeleteEntries {
    static constexpr std::string_view type = "history/bulkDeleteEntries";
    std::vector<std::string> ids;
};
struct ToggleFavorite {
    static constexpr std::string_view type = "history/toggleFavorite";
    std::string id;
};
struct UpdateEntryNotes {
    static constexpr std::string_view type = "history/updateEntryNotes";
    std::string id;
    std::string notes;
};

} // namespace ops::history

using HistoryOperation = std::variant<ops::history::AddHistoryEntry, ops::history::ClearHistory,
    ops::history::DeleteHistoryEntry, ops::history::BulkDeleteEntries, ops::history::ToggleFavorite,
    ops::history::UpdateEntryNotes>;

/// Applies one operation; answers whether anything changed. The body cache is left alone.
bool apply(HistoryState& state, const HistoryOperation& operation, const ApplyContext& context);

void to_json(Json& json, const HistoryState& state);
void from_json(const Json& json, HistoryState& state);

} // namespace brindlet
