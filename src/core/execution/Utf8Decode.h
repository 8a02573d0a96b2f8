#pragma once

#include <string>

namespace brindlet {

/// Turns received bytes into UTF-8 text the way a browser's decoder does: a leading byte-order
/// mark is dropped and every invalid sequence becomes U+FFFD. Valid input is reused in place.
std::string decodeUtf8Lossy(std::string bytes);

} // namespace brindlet
