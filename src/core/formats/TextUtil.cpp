/*
 * Works on text byte by byte and independently of the locale: only ASCII letters change case, and
 * other bytes are copied as they are. Trimming, splitting and taking a path's last part return
 * views into the caller's text, so that text must outlive them; the remaining text helpers build
 * new strings. One blank set serves trimming and run replacement, while the Unicode check
 * recognises UTF-8 sequences on its own.
 */
#include "core/formats/TextUtil.h"

#include <charconv>

namespace brindlet {

namespace {
constexpr std::string_view kBlank = " \t\r\n\f\v";
}

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlank);
    // Text that is all blank or empty stops here; the length computed below needs a first and a
    // last character.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && toLowerAscii(text.substr(0, prefix.size())) == toLowerAscii(prefix);
}

// There is one more piece than there are separators: "a,,b," gives "a", "", "b" and "", and an
// empty text gives one empty piece.
std::vector<std::string_view> splitView(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

// A path that ends in a slash gives an empty view.
std::string_view lastPathComponent(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string replaceBlankRuns(std::string_view text, char replacement)
{
    std::string out;
    bool inBlank = false;
    for (const char c : text) {
        // The run's first blank writes the replacement and the rest write nothing, so "a \t b"
        // with '_' becomes "a_b". Runs at either end are replaced too, not dropped.
        const bool blank = kBlank.find(c) != std::string_view::npos;
        if (blank && !inBlank)
            out += replacement;
        else if (!blank)
            out += c;
        inBlank = blank;
    }
    return out;
}

std::size_t unicodeSpaceLength(std::string_view text, std::size_t pos)
{
    // Reads past the end yield 0, which matches no pattern, so a sequence cut off by the end of
    // the text gives 0.
    const auto byte = [&](std::size_t i) {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0;
    };
    const unsigned b0 = byte(0);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D))
        return 1;
    const unsigned b1 = byte(1);
    if (b0 == 0xC2 && b1 == 0xA0) // U+00A0
        return 2;
    const unsigned b2 = byte(2);
    const bool found = (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) // U+1680
        || (b0 == 0xE2 && b1 == 0x80
            && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
        // U+2000-200A, 2028, 2029, 202F
        || (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) // U+205F
        || (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) // U+3000
        || (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF); // U+FEFF
    return found ? 3 : 0;
}

bool containsUnicodeSpace(std::string_view text)
{
    // Stepping by single bytes is enough: in valid UTF-8 a lead byte never occurs inside another
    // character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unicodeSpaceLength(text, i) > 0)
            return true;
    }
    return false;
}

std::optional<double> parseDecimal(std::string_view text)
{
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "2x" is refused instead of read as 2.
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace brindlet
