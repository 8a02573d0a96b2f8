/*
 * Writes bytes as percent escapes and reads them back. The escape sets are tables of 256 flags
 * built at compile time, the larger ones from smaller ones, so testing a byte is one lookup
 * through byteSet. Encoding goes byte by byte, so a multi-byte UTF-8 character becomes several
 * escapes. The two decoders differ in strictness: percentDecode keeps a malformed escape as text,
 * while decodeUriComponent fails on it and also requires the decoded bytes to be UTF-8.
 */
#include "core/url/PercentEncoding.h"

#include <algorithm>
#include <array>

namespace brindlet {

namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet makeSet(const ByteSet& base, std::string_view extra)
{
    ByteSet set = base;
    for (char c : extra)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

constexpr ByteSet makeC0ControlSet()
{
    ByteSet set {};
    // Bytes from 0x7F up are included, and the other sets build on this one, so non-ASCII text is
    // escaped under all of them.
    for (int byte = 0; byte < 256; ++byte)
        set[static_cast<std::size_t>(byte)] = byte < 0x20 || byte > 0x7E;
    return set;
}

constexpr ByteSet kC0Control = makeC0ControlSet();
constexpr ByteSet kFragment = makeSet(kC0Control, " \"<>`");
constexpr ByteSet kQuery = makeSet(kC0Control, " \"#<>");
constexpr ByteSet kSpecialQuery = makeSet(kQuery, "'");
// Built on kQuery and not on kSpecialQuery, so an apostrophe stays plain here and in the component
// set, as encodeUriComponent needs.
constexpr ByteSet kPath = makeSet(kQuery, "?^`{}");
constexpr ByteSet kUserinfo = makeSet(kPath, "/:;=@[\\]|");
// Adds "%" itself: under the smaller sets an existing "%20" passes unchanged, here it becomes
// "%2520".
constexpr ByteSet kComponent = makeSet(kUserinfo, "$%&+,");
constexpr ByteSet kFormUrlencoded = makeSet(kComponent, "!'()~");

const ByteSet& byteSet(PercentEncodeSet set)
{
    switch (set) {
    case PercentEncodeSet::C0Control:
        return kC0Control;
    case PercentEncodeSet::Fragment:
        return kFragment;
    case PercentEncodeSet::Query:
        return kQuery;
    case PercentEncodeSet::SpecialQuery:
        return kSpecialQuery;
    case PercentEncodeSet::Path:
        return kPath;
    case PercentEncodeSet::Userinfo:
        return kUserinfo;
    case PercentEncodeSet::Component:
        return kComponent;
    case PercentEncodeSet::FormUrlencoded:
        return kFormUrlencoded;
    }
    // Reached when the value matches no enumerator.
    return kC0Control;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void appendEscape(std::string& out, unsigned char byte)
{
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Answers -1 for anything but a hexadecimal digit, so one function serves both to test and to
// convert.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at `pos`, or 0 when it is not one.
std::size_t validSequenceLength(std::string_view s, std::size_t pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80)
        return 1;
    std::size_t length = 0;
    // The range of the second byte, narrowed below for some lead bytes. That shuts out overlong
    // forms after 0xE0 and 0xF0 and values above U+10FFFF after 0xF4.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; testing it here keeps the loop inside
    // `s`.
    if (pos + length > s.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

bool inPercentEncodeSet(unsigned char byte, PercentEncodeSet set)
{
    return byteSet(set)[byte];
}

void appendPercentEncoded(std::string& out, std::string_view input, PercentEncodeSet set, bool spaceAsPlus)
{
    const ByteSet& bytes = byteSet(set);
    for (char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before the table, since the sets other than C0Control contain the space and would
        // give "%20".
        if (spaceAsPlus && byte == ' ')
            out += '+';
        else if (bytes[byte])
            appendEscape(out, byte);
        else
            out += c;
    }
}

std::string percentEncode(std::string_view input, PercentEncodeSet set, bool spaceAsPlus)
{
    std::string out;
    out.reserve(input.size());
    appendPercentEncoded(out, input, set, spaceAsPlus);
    return out;
}

std::string percentDecode(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Both digits must be present, so "%4" stays as text while "%41" gives "A". Decoded bytes
        // are not scanned again: "%2541" gives "%41".
        if (input[i] == '%' && i + 2 < input.size() && hexValue(input[i + 1]) >= 0
            && hexValue(input[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(input[i + 1]) * 16 + hexValue(input[i + 2]));
            i += 2;
        } else {
            out += input[i];
        }
    }
    return out;
}

std::string encodeUriComponent(std::string_view input)
{
    // The component set leaves exactly A-Z a-z 0-9 - _ . ! ~ * ' ( ) alone.
    return percentEncode(input, PercentEncodeSet::Component);
}

// Unlike encodeUriComponent, this also escapes ! * ' ( and ).
std::string percentEncodeAllButUnreserved(std::string_view input)
{
    std::string out;
    out.reserve(input.size());
    for (const char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += ch;
        else
            appendEscape(out, c);
    }
    return out;
}

Result<std::string> decodeUriComponent(std::string_view input)
{
    const auto malformed = [] { return std::unexpected(Error::make("uri_malformed", "URI malformed")); };
    std::string out;
    out.reserve(input.size());
    std::string escaped; // decoded bytes of a run of escapes, checked as UTF-8 when the run ends
    // Adds the run to `out` after the whole of it has proved valid. An empty run succeeds, so it
    // can be called after plain characters too.
    const auto flush = [&]() -> bool {
        std::size_t i = 0;
        while (i < escaped.size()) {
            const std::size_t length = validSequenceLength(escaped, i);
            if (length == 0)
                return false;
            i += length;
        }
        out += escaped;
        escaped.clear();
        return true;
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '%') {
            // A plain character ends the run, so it cannot complete a sequence: "%C3%A9" decodes,
            // but "%C3x" fails.
            if (!flush())
                return malformed();
            out += input[i];
            continue;
        }
        if (i + 2 >= input.size() || hexValue(input[i + 1]) < 0 || hexValue(input[i + 2]) < 0)
            return malformed();
        escaped += static_cast<char>(hexValue(input[i + 1]) * 16 + hexValue(input[i + 2]));
        i += 2;
    }
    // Input that ends in an escape still has a run waiting to be checked and added.
    if (!flush())
        return malformed();
    return out;
}

} // namespace brindlet
