#include "core/model/Utf8.h"

#include <cstdint>
#include <cstring>

namespace brindlet {

namespace {

struct Sequence {
    std::size_t length; ///< bytes consumed: the whole sequence, or the ill-formed prefix (at least 1)
    bool valid;
};

// Follows the Unicode "maximal subpart" rule so that lossy decoding replaces exactly what other
// decoders replace: a truncated sequence counts as one error, a stray byte as one error each.
Sequence sequenceAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return { 1, true };

    std::size_t continuations = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return { 1, false };
    }

    for (std::size_t i = 1; i <= continuations; ++i) {
        if (at + i >= bytes.size())
            return { i, false };
        const std::uint8_t low = i == 1 ? secondLow : 0x80;
        const std::uint8_t high = i == 1 ? secondHigh : 0xBF;
        if (byte(at + i) < low || byte(at + i) > high)
            return { i, false };
    }
    return { continuations + 1, true };
}

} // namespace

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes) noexcept
{
    // Stored states and response bodies are mostly ASCII: eight bytes at a time while they are.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint64_t word = 0;
        if (bytes.size() - at >= sizeof word) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & kHighBits) == 0) {
                at += sizeof word;
                continue;
            }
        }
        const Sequence seq = sequenceAt(bytes, at);
        if (!seq.valid)
            return false;
        at += seq.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence seq = sequenceAt(bytes, at);
        if (seq.valid)
            text.append(bytes.substr(at, seq.length));
        else
            text.append("\xEF\xBF\xBD");
        at += seq.length;
    }
    return text;
}

std::size_t utf8ByteLength(std::u16string_view text) noexcept
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit <= 0x7F) {
            bytes += 1;
        } else if (unit <= 0x7FF) {
            bytes += 2;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A pair is one character of four bytes. The next unit is taken along whatever it
            // is, so a broken pair also counts 4.
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace brindlet
