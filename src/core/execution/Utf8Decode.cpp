#include "core/execution/Utf8Decode.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace brindlet {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct SequenceBounds {
    int length; // 0: the lead byte can never start a sequence
    unsigned char secondLow;
    unsigned char secondHigh;
};

// Lead byte classes of the encoding standard's decoder; the narrowed second-byte range
// rejects overlong forms, surrogates and code points past U+10FFFF.
SequenceBounds boundsFor(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Length of the valid sequence at `pos`, or the negated number of bytes that form one
// maximal invalid subpart (each such subpart becomes one U+FFFD).
long sequenceAt(const unsigned char* data, std::size_t size, std::size_t pos)
{
    const SequenceBounds bounds = boundsFor(data[pos]);
    if (bounds.length == 0)
        return -1;
    for (int i = 1; i < bounds.length; ++i) {
        if (pos + i >= size)
            return -i;
        const unsigned char byte = data[pos + i];
        const unsigned char low = i == 1 ? bounds.secondLow : 0x80;
        const unsigned char high = i == 1 ? bounds.secondHigh : 0xBF;
        if (byte < low || byte > high)
            return -i;
    }
    return bounds.length;
}

// Offset of the first invalid byte, or `size` when all of it is valid.
std::size_t validPrefix(const unsigned char* data, std::size_t size, std::size_t pos)
{
    while (pos < size) {
        if (pos + 8 <= size) {
            std::uint64_t block;
            std::memcpy(&block, data + pos, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                pos += 8;
                continue;
            }
        }
        const long length = sequenceAt(data, size, pos);
        if (length < 0)
            return pos;
        pos += static_cast<std::size_t>(length);
    }
    return size;
}

} // namespace

std::string decodeUtf8Lossy(std::string bytes)
{
    std::size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t invalidAt = validPrefix(data, size, start);
    if (invalidAt == size) {
        bytes.erase(0, start);
        return bytes;
    }

    std::string text;
    text.reserve(size + size / 8);
    while (true) {
        text.append(bytes, start, invalidAt - start);
        if (invalidAt == size)
            break;
        text.append(kReplacement);
        start = invalidAt + static_cast<std::size_t>(-sequenceAt(data, size, invalidAt));
        invalidAt = validPrefix(data, size, start);
    }
    return text;
}

} // namespace brindlet
