#include "core/model/Utf8.h"

namespace brindlet {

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
