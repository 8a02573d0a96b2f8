#pragma once

#include "core/model/Error.h"

#include <string>
#include <string_view>

namespace brindlet {

/// Base64 of RFC 4648 with the standard alphabet and "=" padding.
std::string base64Encode(std::string_view bytes);

/// Decodes padded standard Base64. Anything else (a character outside the alphabet, white
/// space, a length that is not a multiple of four, misplaced padding) is an error.
Result<std::string> base64Decode(std::string_view text);

} // namespace brindlet
