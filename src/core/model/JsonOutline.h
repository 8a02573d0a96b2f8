#pragma once

// Reading a JSON text as an outline: the tree, with chosen parts left as their place in the text
// (defined beside `parseJson`, whose reader it shares).

#include "core/model/Error.h"
#include "core/model/Json.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace brindlet {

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

} // namespace brindlet
