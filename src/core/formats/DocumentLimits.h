#pragma once

#include "core/model/Json.h"

#include <cstddef>

namespace brindlet {

/// Deepest nesting of lists and maps an imported document may have: the one bound of every file.
inline constexpr std::size_t kMaxDocumentNesting = kMaxJsonNesting;

/// True when `value` nests lists and maps deeper than `limit` levels; walks without recursion.
bool nestingExceeds(const Json& value, std::size_t limit = kMaxDocumentNesting);

/// Number of values in `value` (itself, every list entry and every map member, at every level).
std::size_t countValues(const Json& value);

} // namespace brindlet
