#pragma once

#include <string>
#include <string_view>

namespace brindlet {

/// The JSONPath of the scalar value numbered `scalar` (counted in document order, as the pretty
/// view counts them) of a JSON text: "$.items[0].name", with names that are not identifiers in
/// brackets ("$['content-type']"). Empty when the text is not JSON or has fewer values.
std::string jsonPathOfScalar(std::string_view text, int scalar);

} // namespace brindlet
