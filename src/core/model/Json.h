#pragma once

#include "core/model/Error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

/// The JSON value of every record and file: member order is kept as read and as written.
using Json = nlohmann::ordered_json;

/// Deepest nesting of lists and maps a document may have. Real documents stay far below it; the
/// bound keeps every copy, comparison, dump and record reading of a value within a small stack.
inline constexpr std::size_t kMaxJsonNesting = 256;

/// An object of `members` in their order, built in linear time; a repeated name keeps its first
/// place and its last value, as JSON readers do.
Json objectOfMembers(std::vector<std::pair<std::string, Json>> members);

/// "The document is nested deeper than 256 levels".
std::string nestedTooDeeplyMessage();

/// Parses JSON text; a syntax error becomes an `Error` with code "invalid_json", a document nested
/// deeper than `kMaxJsonNesting` one with code "too_deep". Large documents read in time linear in their
/// size, objects with many members included (prefer it to `Json::parse`).
Result<Json> parseJson(std::string_view text);

/// The place of a value in a JSON text: bytes `begin` to `end`.
struct JsonTextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// One level of the way from a document's root to a value: the member name it is under, or
/// `inList` for a list entry.
struct JsonPathStep {
    std::string_view key;
    bool inList = false;
};

/// Whether the list or map at `path` (one step per level below the root) is kept as text.
using JsonKeepAsText = bool (*)(std::span<const JsonPathStep> path);

/// Parses JSON text like `parseJson`, with the same errors and limits, except that each non-empty
/// list or map that `keepAsText` chooses becomes a placeholder: a binary value whose subtype is the
/// index in `spans` of the place of its text. The text is read once, so that a large document's
/// bulky parts can be parsed one at a time when they are needed instead of held as one tree.
Result<Json> parseJsonOutline(
    std::string_view text, JsonKeepAsText keepAsText, std::vector<JsonTextSpan>& spans);

/// The text of a JSON file as users keep it: two-space indentation, non-ASCII characters as
/// themselves, no final line feed. Invalid UTF-8 in a text is written as U+FFFD instead of failing.
std::string writeJsonFile(const Json& value);

/// The same text without indentation, for values embedded in other texts (error bodies, logs).
std::string writeJsonCompact(const Json& value);

} // namespace brindlet
