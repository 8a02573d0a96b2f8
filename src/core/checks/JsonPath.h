#pragma once

// Paths into a JSON document, written `$.data[0].id`, `data[0].id` or `$['odd key'][2]`, found
// by scanning the text: members and elements before the target are skipped, not parsed, so a
// lookup in a body of many megabytes costs one pass over its text and no tree.

#include "core/model/Error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

struct JsonPath {
    /// A member name or an array index, from the root down.
    std::vector<std::variant<std::string, std::size_t>> steps;
};

/// The path written in `text`; an error names what is wrong with it.
Result<JsonPath> parseJsonPath(std::string_view text);

/// The kind of a JSON value, named as users write it in type checks.
enum class JsonKind { String, Number, Boolean, Array, Object, Null };
std::string_view jsonKindName(JsonKind kind);

/// A value found in a document: its text exactly as the document has it.
struct JsonValueText {
    std::string_view text;
    JsonKind kind;
};

/// The value at `path` in `document`; nothing when the path leads nowhere (a missing member, an
/// index past the end, a step into a value of another kind); an error when the document is not
/// JSON on the way there.
Result<std::optional<JsonValueText>> locateJsonValue(std::string_view document, const JsonPath& path);

} // namespace brindlet
