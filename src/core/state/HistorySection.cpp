/*
 * Maintains the list of past sends, newest first and limited in length. apply dispatches each
 * operation to a handler: adding goes in at the front and trims the tail, and the others remove
 * entries or edit one found by id. Handlers for a single entry return false when the id is
 * unknown.
 */
#include "core/state/HistorySection.h"

#include "core/model/JsonRecord.h"
#include "core/model/Utf8.h"
#include "core/state/Overloaded.h"

#include <algorithm>
#include <unordered_set>

namespace brindlet {

using namespace ops::history;

namespace {

HistoryEntry* findEntry(HistoryState& state, std::string_view id)
{
    const auto it = std::ranges::find(state.entries, id, &HistoryEntry::id);
    return it == state.entries.end() ? nullptr : &*it;
}

} // namespace

bool apply(HistoryState& state, const HistoryOperation& operation, const ApplyContext&)
{
    return std::visit(
        Overloaded {
            [&](const AddHistoryEntry& op) {
                // A copy is needed because the operation is const and the body is cleared below;
                // the operation keeps its own body.
                HistoryEntry entry = op.entry;
                // The size must be taken before the body is cleared, or it would be measured on
                // empty text. An entry without a response gets 0.
                entry.bodySize
                    = entry.response ? static_cast<std::int64_t>(utf8ByteLength(entry.response->body)) : 0;
                if (entry.response)
                    entry.response->body.clear();
                state.entries.insert(state.entries.begin(), std::move(entry));
                // A negative limit becomes 0 before the cast; as an unsigned number it would be
                // huge and nothing would be dropped.
                const auto keep = static_cast<std::size_t>(std::max(state.maxEntries, 0));
                // The newest entry is at the front, so cutting the tail drops the oldest: with a
                // limit of 50, a 51st entry pushes out the last one. Without the test, resize
                // would pad a shorter list with blank entries.
                if (state.entries.size() > keep)
                    state.entries.resize(keep);
                return true;
            },
            [&](const ClearHistory&) {
                // Must be noted before clearing, as the answer is whether there was anything to
                // remove.
                const bool had = !state.entries.empty();
                state.entries.clear();
                return had;
            },
            [&](const DeleteHistoryEntry& op) {
                return std::erase_if(state.entries, [&](const HistoryEntry& e) { return e.id == op.id; }) > 0;
            },
            [&](const BulkDeleteEntries& op) {
                // The views point into op.ids, which outlives this call. The set allows a single
                // pass over the entries however many ids are given.
                const std::unordered_set<std::string_view> ids(op.ids.begin(), op.ids.end());
                return std::erase_if(state.entries, [&](const HistoryEntry& e) { return ids.contains(e.id); })
                    > 0;
            },
            [&](const ToggleFavorite& op) {
                HistoryEntry* entry = findEntry(state, op.id);
                if (!entry)
                    return false;
                // A flag that was never set counts as false, so the first toggle sets it to true.
                entry->isFavorite = !entry->isFavorite.value_or(false);
                return true;
            },
            [&](const UpdateEntryNotes& op) {
                HistoryEntry* entry = findEntry(state, op.id);
                if (!entry)
                    return false;
                entry->notes = op.notes;
                return true;
            },
        },
        operation);
}

void to_json(Json& json, const HistoryState& state)
{
    json = Json::object();
    json["entries"] = state.entries;
    json["maxEntries"] = state.maxEntries;
    json_record::writeExtra(json, state.extra);
}

// A loaded list longer than maxEntries is not shortened here; the next AddHistoryEntry trims it.
void from_json(const Json& json, HistoryState& state)
{
    json_record::FieldReader read(json);
    read("entries", state.entries);
    read("maxEntries", state.maxEntries);
    state.extra = read.extra();
}

} // namespace brindlet
