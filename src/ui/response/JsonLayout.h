#pragma once

#include "core/model/Json.h"
#include "ui/response/TextView.h"

#include <string>
#include <vector>

namespace brindlet {

/// A value of the drawn document that can be saved as a variable: where it sits and the name
/// it was found under (a member name, a list index, or "root" at the top).
struct JsonScalar {
    const Json* value = nullptr;
    std::string key;
};

/// A JSON value drawn as indented, coloured text: strings between quotation marks exactly as
/// they are, numbers in their shortest form, one member per line.
struct JsonLayout {
    QString text;
    std::vector<TextView::Span> spans;
    /// Indexed by `Span::scalar`; points into the value given to `layoutJson`.
    std::vector<JsonScalar> scalars;
};

/// Lays `value` out without recursion, so nesting depth costs no stack.
JsonLayout layoutJson(const Json& value);

/// The deepest nesting of brackets in a JSON text (brackets inside strings aside).
std::size_t jsonNestingDepth(std::string_view text);

} // namespace brindlet
