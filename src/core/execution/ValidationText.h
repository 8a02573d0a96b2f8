#pragma once

// Character tests shared by the validators and the secret recognisers. Only ASCII counts as a
// letter or digit here, as in the patterns users' keys and names are checked against.

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlet::validation_text {

constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiAlphanumeric(char c)
{
    return isAsciiDigit(c) || isAsciiLetter(c);
}

constexpr bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

/// The number of characters of UTF-8 text: every byte that does not continue a sequence.
inline std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace brindlet::validation_text
