#include "core/state/TextCase.h"

#include "core/model/Utf8.h"

namespace brindlet {
namespace {

char32_t lowerCodePoint(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Latin Extended-A pairs capitals and small letters; the odd/even phase flips at U+0139 and
    // again at U+0179, and U+0130 / U+0138 / U+0149 have no simple pair.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

} // namespace

std::string lowerCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 0x20 : lead);
            ++i;
            continue;
        }
        // Only two-byte sequences hold letters with a mapping above; copy the rest verbatim.
        if ((lead & 0xE0) == 0xC0 && i + 1 < text.size()
            && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            const char32_t c
                = (char32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            appendUtf8(out, c >= 0x80 ? lowerCodePoint(c) : c);
            i += 2;
            continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        // Lower-casing keeps byte lengths except for U+0178 -> U+00FF, which also stays two bytes,
        // so different lengths can never compare equal.
        return false;
    }
    return lowerCase(a) == lowerCase(b);
}

} // namespace brindlet
