#pragma once

#include "core/model/Error.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace brindlet {

/// The JSON value of every record and file: member order is kept as read and as written.
using Json = nlohmann::ordered_json;

/// Parses JSON text; a syntax error becomes an `Error` with code "invalid_json". Large documents
/// read in time linear in their size (prefer it to `Json::parse`).
Result<Json> parseJson(std::string_view text);

/// The text of a JSON file as users keep it: two-space indentation, non-ASCII characters as
/// themselves, no final line feed. Invalid UTF-8 in a text is written as U+FFFD instead of failing.
std::string writeJsonFile(const Json& value);

/// The same text without indentation, for values embedded in other texts (error bodies, logs).
std::string writeJsonCompact(const Json& value);

} // namespace brindlet
