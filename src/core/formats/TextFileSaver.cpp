/*
 * Overwrites bytes in place, so the length stays the same and multi-byte UTF-8 characters, all
 * bytes above 0x7F, pass through.
 */
#include "core/formats/TextFileSaver.h"

namespace brindlet {

std::string safeFileName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return out;
}

} // namespace brindlet
