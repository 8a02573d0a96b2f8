#pragma once

#include "core/model/Json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

/// A map from text to text that keeps insertion order, as JSON objects of texts are kept
/// (environment variables, the headers of a history entry). Lookups are linear: these maps
/// hold tens of entries, and order matters more than speed.
struct TextMap {
    using Entry = std::pair<std::string, std::string>;
    std::vector<Entry> entries;

    /// The value under `name`, or null.
    const std::string* find(std::string_view name) const;
    /// Sets the value under `name`, keeping its place; a new name goes last.
    void set(std::string_view name, std::string value);
    /// Removes `name`; answers whether it was there.
    bool erase(std::string_view name);

    bool contains(std::string_view name) const { return find(name) != nullptr; }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    bool operator==(const TextMap&) const = default;
};

/// A JSON object whose values are all texts.
void to_json(Json& json, const TextMap& map);
void from_json(const Json& json, TextMap& map);

} // namespace brindlet
