#pragma once

#include "ui/response/TextView.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// A value of the drawn document that can be saved as a variable: where it is drawn, and the
/// name it was found under (a member name, a list index, or "root" at the top).
struct JsonScalar {
    qsizetype start = 0;
    qsizetype end = 0;
    std::string key;
};

/// A JSON text drawn re-indented and coloured, one member per line. Only the white space between
/// tokens changes: strings keep their escapes and numbers the digits they were written with, so
/// what is drawn is still the JSON that was received.
struct JsonLayout {
    QString text;
    std::vector<TextView::Span> spans;
    /// Indexed by `Span::scalar`.
    std::vector<JsonScalar> scalars;
};

/// Lays out a JSON text without recursion; none when it is not JSON (well-formed UTF-8
/// included) or is nested deeper than the viewer draws.
std::optional<JsonLayout> layoutJson(std::string_view text);

/// What a variable saved from `scalar` holds: a string's text with its escapes resolved, any
/// other value as it was written ("1.10", "true", "null").
QString scalarValue(const JsonLayout& layout, const JsonScalar& scalar);

/// True for documents the pretty view has nothing to show for: null, false, "", 0, {} and [].
bool isEmptyLike(const JsonLayout& layout);

/// The deepest nesting of brackets in a JSON text (brackets inside strings aside).
std::size_t jsonNestingDepth(std::string_view text);

} // namespace brindlet
