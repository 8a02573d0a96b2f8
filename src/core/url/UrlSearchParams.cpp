/*
 * Splits form-encoded text into decoded name/value pairs, looks up and edits them, and writes them
 * back escaped. parse fills the entry list in text order, and the other methods scan that list
 * from the front, so the first of several equal names wins in get and set. Names and values are
 * held decoded: escapes exist only in the text that parse takes and toString gives. The UTF-16
 * conversion serves sort alone.
 */
#include "core/url/UrlSearchParams.h"

#include "core/model/Utf8.h"
#include "core/url/PercentEncoding.h"

#include <algorithm>

namespace brindlet {

namespace {

std::string decodeFormComponent(std::string_view text)
{
    // "+" must become a space before the escapes are decoded, or a "+" written as "%2B" would turn
    // into a space too: "a+b%2B" gives "a b+". UTF-8 is repaired last, because one character's
    // bytes may come from several escapes, as in "%C3%A9".
    std::string plusAsSpace(text);
    std::replace(plusAsSpace.begin(), plusAsSpace.end(), '+', ' ');
    return toValidUtf8(percentDecode(plusAsSpace));
}

// UTF-16 code units of valid UTF-8, for the web's sort order (which puts U+10000 and above
// before U+E000..U+FFFF, unlike a byte comparison).
std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and its low bits start the code point. Each
        // further byte adds six bits.
        const std::size_t length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? b0 : length == 2 ? b0 & 0x1F : length == 3 ? b0 & 0x0F : b0 & 0x07;
        // The test on i + k keeps a sequence cut off at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (cp >= 0x10000) {
            // Above U+FFFF a code point takes two units. U+1F600 leaves 0xF600, whose upper bits
            // give 0xD83D and whose low ten bits give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace

UrlSearchParams UrlSearchParams::parse(std::string_view text)
{
    UrlSearchParams params;
    std::size_t start = 0;
    // "a=1&&b" yields the pairs a=1 and b with an empty value; the empty piece between the two "&"
    // is skipped. The last piece ends at size(), so start becomes size() + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view sequence = text.substr(start, end - start);
        if (!sequence.empty()) {
            // Only the first "=" separates: "a=b=c" is the name "a" with the value "b=c". Without
            // one, substr(0, npos) takes the whole piece as the name.
            const std::size_t equals = sequence.find('=');
            const std::string_view name = sequence.substr(0, equals);
            const std::string_view value
                = equals == std::string_view::npos ? std::string_view() : sequence.substr(equals + 1);
            params.m_entries.emplace_back(decodeFormComponent(name), decodeFormComponent(value));
        }
        start = end + 1;
    }
    return params;
}

std::string UrlSearchParams::toString() const
{
    std::string out;
    for (const auto& [name, value] : m_entries) {
        // Compares addresses, not text, so a later pair with the same name as the first still gets
        // its "&".
        if (&name != &m_entries.front().first)
            out += '&';
        appendPercentEncoded(out, name, PercentEncodeSet::FormUrlencoded, true);
        // Written for an empty value too, so a parsed "b" comes back as "b=".
        out += '=';
        appendPercentEncoded(out, value, PercentEncodeSet::FormUrlencoded, true);
    }
    return out;
}

void UrlSearchParams::append(std::string name, std::string value)
{
    m_entries.emplace_back(std::move(name), std::move(value));
}

void UrlSearchParams::set(std::string_view name, std::string value)
{
    const auto first
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    if (first == m_entries.end()) {
        m_entries.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    // Starts after the pair just updated, which keeps its place: setting a to 9 in a=1, b=2, a=3
    // leaves a=9, b=2.
    m_entries.erase(
        std::remove_if(std::next(first), m_entries.end(), [&](const Entry& e) { return e.first == name; }),
        m_entries.end());
}

void UrlSearchParams::remove(std::string_view name)
{
    std::erase_if(m_entries, [&](const Entry& e) { return e.first == name; });
}

void UrlSearchParams::remove(std::string_view name, std::string_view value)
{
    std::erase_if(m_entries, [&](const Entry& e) { return e.first == name && e.second == value; });
}

std::optional<std::string> UrlSearchParams::get(std::string_view name) const
{
    const auto it
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    // An absent name answers nullopt, which callers can tell from a name whose value is empty.
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> UrlSearchParams::getAll(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& [entryName, value] : m_entries) {
        if (entryName == name)
            values.push_back(value);
    }
    return values;
}

bool UrlSearchParams::has(std::string_view name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
}

void UrlSearchParams::sort()
{
    // Must be a stable sort, since repeated names keep their order. U+1F600 sorts before U+E000
    // here because its first unit is 0xD83D. Both names are converted again at each comparison.
    std::stable_sort(m_entries.begin(), m_entries.end(),
        [](const Entry& a, const Entry& b) { return toUtf16(a.first) < toUtf16(b.first); });
}

} // namespace brindlet
