#include "core/execution/Utf8Decode.h"

#include "core/model/Utf8.h"

#include <string_view>

namespace brindlet {

std::string decodeUtf8Lossy(std::string bytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view text = std::string_view(bytes).substr(start);
    if (!isValidUtf8(text))
        return toValidUtf8(text);
    // The common case keeps the received buffer: no second copy of a large body.
    bytes.erase(0, start);
    return bytes;
}

} // namespace brindlet
