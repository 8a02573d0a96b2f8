/*
 * Converts between bytes and padded Base64 by packing three bytes into a 24-bit group and
 * splitting it into four 6-bit values, or the reverse. Both directions rest on one alphabet, from
 * which the decoding table is built at compile time. Decoding stops at the first bad character and
 * returns an error instead of partial bytes.
 */
#include "core/model/Base64.h"

#include <array>
#include <cstdint>

namespace brindlet {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values run from 0 to 63, so this cannot be mistaken for one.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable()
{
    std::array<std::uint8_t, 256> table {};
    table.fill(kInvalid);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

Error invalid(std::string message)
{
    return Error::make("invalid_base64", std::move(message));
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16
            | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8
            | static_cast<unsigned char>(bytes[i + 2]);
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += kAlphabet[(group >> 6) & 0x3F];
        text += kAlphabet[group & 0x3F];
    }
    // One or two bytes are left over, and the missing ones count as zero bits. "M" gives 19 and
    // 16, so "TQ" and two padding signs.
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
    return text;
}

Result<std::string> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::unexpected(invalid("Invalid Base64: the length is not a multiple of 4"));
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding may only end the text: "xx==" or "xxx=".
        const std::size_t padding
            = last ? (text[i + 3] == '=') + (text[i + 3] == '=' && text[i + 2] == '=') : 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padding adds zero bits so that the real ones end up in their usual place; looking
            // "=" up in the table would report it as invalid.
            if (j >= 4 - padding) {
                group <<= 6;
                continue;
            }
            // The cast keeps bytes from 0x80 up from becoming a negative index where char is
            // signed.
            const std::uint8_t value = kDecode[static_cast<unsigned char>(text[i + j])];
            if (value == kInvalid) {
                const char c = text[i + j];
                return std::unexpected(invalid(c == '='
                        ? "Invalid Base64: padding before the end at position " + std::to_string(i + j)
                        : "Invalid Base64: unexpected character at position " + std::to_string(i + j)));
            }
            group = group << 6 | value;
        }
        // "TQ==" makes the group 0x4D0000. Its padding of 2 leaves just the first byte, 0x4D.
        bytes += static_cast<char>(group >> 16);
        if (padding < 2)
            bytes += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1)
            bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}

} // namespace brindlet
