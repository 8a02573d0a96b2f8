/*
 * Turns the host text of a URL into its normal written form or an invalid_url error. parseHost
 * chooses the path: a leading "[" leads to the IPv6 parser, an opaque host is checked and
 * percent-encoded, and other text is percent-decoded, converted by domainToAscii and then read as
 * IPv4 if its last label looks like a number. The order matters: the IPv4 test sees the converted
 * text, so digits written as escapes count too. The functions share no state and hand errors back
 * as results.
 */
#include "core/url/HostParser.h"

#include "core/model/Utf8.h"
#include "core/url/PercentEncoding.h"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brindlet {

namespace {

Error hostError(std::string message)
{
    return Error::make("invalid_url", "Invalid URL: " + std::move(message));
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a hexadecimal digit, which the callers check first. Setting bit 0x20 lower-cases a
// letter, so "B" gives 'b' - 'a' + 10 = 11.
int hexDigitValue(char c)
{
    if (isAsciiDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool isForbiddenHostCodePoint(unsigned char c)
{
    switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// Stricter than the opaque host check: a "%" left over after decoding is refused here.
bool isForbiddenDomainCodePoint(unsigned char c)
{
    return isForbiddenHostCodePoint(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Answers at least one part, so back() is valid on the result: empty text gives one empty part,
// "a." gives "a" and an empty one. The parts point into `text`, which must outlive them.
std::vector<std::string_view> splitOnDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

// Values beyond 32 bits are capped: any of them is already out of range for every check.
constexpr std::uint64_t kNumberCap = std::uint64_t { 1 } << 40;

// Reads a part as hexadecimal after "0x", as octal after a leading 0, otherwise as decimal: "0x7f"
// gives 127, "010" gives 8. "0x" alone counts as 0, but an empty part or a digit outside the radix
// gives no number.
std::optional<std::uint64_t> parseIpv4Number(std::string_view input)
{
    if (input.empty())
        return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : input) {
        const bool valid
            = radix == 16 ? isAsciiHexDigit(c) : (c >= '0' && c < static_cast<char>('0' + radix));
        if (!valid)
            return std::nullopt;
        // Capping at each step keeps the product far below 64 bits, so a very long number cannot
        // wrap around to a small one that passes the range checks.
        value = std::min(value * radix + static_cast<unsigned>(hexDigitValue(c)), kNumberCap);
    }
    return value;
}

// Decides whether parseHost treats the domain as IPv4. One trailing dot is ignored, so "1.2.3.4."
// counts.
bool endsInANumber(std::string_view domain)
{
    std::vector<std::string_view> parts = splitOnDots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), isAsciiDigit))
        return true;
    return parseIpv4Number(last).has_value();
}

Result<std::string> parseIpv4(std::string_view input)
{
    std::vector<std::string_view> parts = splitOnDots(input);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::unexpected(hostError("an IPv4 address has more than four parts"));
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        const auto number = parseIpv4Number(part);
        if (!number)
            return std::unexpected(hostError("an IPv4 address part is not a number"));
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return std::unexpected(hostError("an IPv4 address part is out of range"));
    }
    // With n parts the last one covers 5 - n bytes, so its limit is 256 for four parts, 65536 for
    // three and 2^32 for one.
    if (numbers.back() >= (std::uint64_t { 1 } << (8 * (5 - numbers.size()))))
        return std::unexpected(hostError("an IPv4 address is out of range"));
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0)
            out += '.';
    }
    return out;
}

// Takes the text between the brackets. The pieces are read left to right, those after a "::" are
// moved to the end, and the result is written in compressed form. pieceIndex is the next piece to
// fill; compress is the index just after the "::".
Result<std::string> parseIpv6(std::string_view input)
{
    const auto invalid = [] { return std::unexpected(hostError("the IPv6 address is not valid")); };
    std::array<std::uint16_t, 8> address {};
    std::size_t pieceIndex = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    // Reading past the end gives '\0', which matches no separator or digit, so looking ahead needs
    // no bounds test.
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    const auto atEnd = [&] { return pointer >= input.size(); };

    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':')
            return invalid();
        pointer += 2;
        // The "::" uses up one piece, which stays 0, so it stands for at least one zero piece.
        compress = ++pieceIndex;
    }
    while (!atEnd()) {
        if (pieceIndex == 8)
            return invalid();
        if (at(pointer) == ':') {
            if (compress)
                return invalid();
            // One colon is left to skip: the other was consumed with the piece before it.
            ++pointer;
            compress = ++pieceIndex;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && !atEnd() && isAsciiHexDigit(at(pointer))) {
            value = value * 16 + static_cast<unsigned>(hexDigitValue(at(pointer)));
            ++pointer;
            ++length;
        }
        if (!atEnd() && at(pointer) == '.') {
            if (length == 0)
                return invalid();
            // The digits were read as hexadecimal but belong to a decimal number, so they are read
            // again. The four numbers fill two pieces, hence the limit of 6 on pieceIndex.
            pointer -= length;
            if (pieceIndex > 6)
                return invalid();
            int numbersSeen = 0;
            while (!atEnd()) {
                std::optional<unsigned> ipv4Piece;
                if (numbersSeen > 0) {
                    if (at(pointer) == '.' && numbersSeen < 4)
                        ++pointer;
                    else
                        return invalid();
                }
                if (atEnd() || !isAsciiDigit(at(pointer)))
                    return invalid();
                // Once the value is 0 a further digit fails, so "0" passes and "01" does not.
                while (!atEnd() && isAsciiDigit(at(pointer))) {
                    const auto number = static_cast<unsigned>(at(pointer) - '0');
                    if (!ipv4Piece)
                        ipv4Piece = number;
                    else if (*ipv4Piece == 0)
                        return invalid();
                    else
                        ipv4Piece = *ipv4Piece * 10 + number;
                    if (*ipv4Piece > 255)
                        return invalid();
                    ++pointer;
                }
                // Two numbers share a piece: 192 and 168 give 192 * 0x100 + 168 = 0xC0A8.
                address[pieceIndex] = static_cast<std::uint16_t>(address[pieceIndex] * 0x100 + *ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return invalid();
            break;
        }
        if (!atEnd() && at(pointer) == ':') {
            ++pointer;
            // A single colon at the end lacks its piece. A closing "::" passes, because its second
            // colon is still unread here.
            if (atEnd())
                return invalid();
        } else if (!atEnd()) {
            return invalid();
        }
        address[pieceIndex] = static_cast<std::uint16_t>(value);
        ++pieceIndex;
    }
    if (compress) {
        // For "1::2" compress is 2 and pieceIndex is 3, so one swap moves the 2 into piece 7 and
        // leaves zeros between.
        std::size_t swaps = pieceIndex - *compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[*compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return invalid();
    }

    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compressAt;
    // Starting at 1 keeps a lone zero piece written as "0", and the strict comparison below keeps
    // the first of equal runs.
    std::size_t longest = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t run = 0;
        while (i + run < 8 && address[i + run] == 0)
            ++run;
        if (run > longest) {
            longest = run;
            compressAt = i;
        }
        i += run == 0 ? 1 : run;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (compressAt && i == *compressAt) {
            // The piece before has already written one colon, so one more completes the "::"; at
            // the start both are needed.
            out += i == 0 ? "::" : ":";
            i += longest - 1;
            continue;
        }
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (address[i] >> shift) & 0xF;
            // Leading zeros are dropped but the last digit is kept: 0x0A0B gives "a0b" and 0 gives
            // "0".
            if (digit != 0 || started || shift == 0) {
                out += kHex[digit];
                started = true;
            }
        }
        if (i != 7)
            out += ':';
    }
    out += ']';
    return out;
}

// C0Control does not contain "%", so escapes already in the host are not encoded a second time. An
// empty host gives an empty string.
Result<std::string> parseOpaqueHost(std::string_view input)
{
    for (char c : input) {
        if (c != '%' && isForbiddenHostCodePoint(static_cast<unsigned char>(c)))
            return std::unexpected(hostError("the host contains a forbidden character"));
    }
    return percentEncode(input, PercentEncodeSet::C0Control);
}

// UTS #46 maps the ideographic and full-width full stops to "."; answers the byte length of
// the separator starting `text`, or 0.
std::size_t labelSeparatorLength(std::string_view text)
{
    if (text.front() == '.')
        return 1;
    for (std::string_view stop : { "\u3002", "\uFF0E", "\uFF61" }) {
        if (text.starts_with(stop))
            return stop.size();
    }
    return 0;
}

struct FreeDeleter {
    void operator()(char* p) const { idn2_free(p); }
};

} // namespace

Result<std::string> domainToAscii(std::string_view domain)
{
    // Labels are converted one by one and ASCII labels are only lower-cased ("xn--" ones
    // included, as browsers do): libidn2 would hold them to its hyphen and length rules,
    // which URLs do not have, and those would also fail a whole domain with one Unicode label.
    std::string result;
    std::size_t start = 0;
    while (start <= domain.size()) {
        std::size_t end = start;
        std::size_t separatorLength = 0;
        while (end < domain.size() && (separatorLength = labelSeparatorLength(domain.substr(end))) == 0)
            ++end;
        const std::string_view label = domain.substr(start, end - start);
        if (std::all_of(
                label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            for (char c : label)
                result += c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
        } else {
            char* raw = nullptr;
            // libidn2 reads a NUL-terminated string, while the label is a view into the domain.
            const std::string input(label);
            const int rc = idn2_to_ascii_8z(input.c_str(), &raw, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
            // Takes ownership before the error test, so both ways out free the buffer.
            const std::unique_ptr<char, FreeDeleter> owned(raw);
            if (rc != IDN2_OK)
                return std::unexpected(hostError(
                    std::string("the international domain name is not valid (") + idn2_strerror(rc) + ")"));
            result += raw;
        }
        if (end == domain.size())
            break;
        // Whichever full stop was found becomes a plain dot, and separatorLength skips its 1 or 3
        // bytes. A trailing dot is kept.
        result += '.';
        start = end + separatorLength;
    }
    if (result.empty())
        return std::unexpected(hostError("the host is empty"));
    // Checked after conversion because decoding can bring such characters in: "a%2Fb" given to
    // parseHost arrives here as "a/b" and fails.
    for (char c : result) {
        if (isForbiddenDomainCodePoint(static_cast<unsigned char>(c)))
            return std::unexpected(hostError("the host contains a forbidden character"));
    }
    return result;
}

Result<std::string> parseHost(std::string_view input, bool isOpaque)
{
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2)
            return std::unexpected(hostError("the IPv6 address is not closed by \"]\""));
        return parseIpv6(input.substr(1, input.size() - 2));
    }
    if (isOpaque)
        return parseOpaqueHost(input);
    // Decoded bytes need not form UTF-8, so they pass through toValidUtf8 before the labels are
    // converted.
    auto ascii = domainToAscii(toValidUtf8(percentDecode(input)));
    if (!ascii)
        return ascii;
    if (endsInANumber(*ascii))
        return parseIpv4(*ascii);
    return ascii;
}

} // namespace brindlet
