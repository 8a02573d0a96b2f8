#pragma once

#include "core/model/Error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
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

/// The text of a JSON file as users keep it: two-space indentation, non-ASCII characters as
/// themselves, no final line feed. Invalid UTF-8 in a text is written as U+FFFD instead of failing.
std::string writeJsonFile(const Json& value);

/// The same text without indentation, for values embedded in other texts (error bodies, logs).
std::string writeJsonCompact(const Json& value);

} // namespace brindlet
