#pragma once

// What the search palette finds: collections, folders and requests by name or subtitle, the
// newest history entries by URL or method, environments by name or variable name. Plain data,
// no widgets, so it can be measured on its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

struct State;
struct HistoryEntry;

enum class PaletteItemType { Collection, Request, Folder, History, Environment, Command };

/// One row of the palette. Rows carry ids only: a selection looks its record up in the store
/// as it is then.
struct PaletteItem {
    std::string id;
    PaletteItemType type = PaletteItemType::Collection;
    std::string name;
    std::optional<std::string> subtitle;
    /// For requests and folders: the collection holding them.
    std::optional<std::string> parentId;
    /// For requests and folders: where they live, shown after "in ".
    std::optional<std::string> parentName;
    /// For requests: the method, which colours its tag.
    std::string method;
    /// For commands: the name of the bundled icon.
    std::string icon;

    bool operator==(const PaletteItem&) const = default;
};

/// At most this many candidates are kept, in search order.
inline constexpr std::size_t kMaxPaletteResults = 50;
/// Only this many of the newest history entries are searched.
inline constexpr std::size_t kSearchedHistoryEntries = 50;

/// Formats a history entry's time for its subtitle (local date and time).
using TimeFormatter = std::function<std::string(std::int64_t epochMs)>;

/// The candidates for `query` in search order: collections with their nodes depth first,
/// then history, then environments; nothing for a query that is blank once trimmed.
std::vector<PaletteItem> searchPalette(
    const State& state, std::string_view query, const TimeFormatter& formatTime);

/// The recently opened items, newest first, as rows.
std::vector<PaletteItem> recentPaletteItems(const State& state);

/// The stored name of a type: "collection", "request", "folder", "history", "environment",
/// "command".
std::string_view paletteTypeName(PaletteItemType type);

} // namespace brindlet
