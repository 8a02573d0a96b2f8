#pragma once

#include <string>
#include <string_view>

namespace brindlet {

/// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// `bytes` as UTF-8 text, each maximal ill-formed subsequence replaced by one U+FFFD.
std::string toValidUtf8(std::string_view bytes);

} // namespace brindlet
