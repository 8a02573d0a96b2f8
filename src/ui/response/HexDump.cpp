/*
 * Renders the start of a binary body as hex text and words the note that tells how much of it is
 * shown. The dump is cut at a limit and its short last line is padded, so that the character
 * column stays aligned. The note gives an exact count for a complete body and two formatted sizes
 * for a cut one.
 */
#include "ui/response/HexDump.h"

#include "ui/response/ResponseFormat.h"

#include <QCoreApplication>

#include <algorithm>

namespace brindlet {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(QString& out, unsigned value, int digits)
{
    // Goes from the highest digit to the lowest: 0x2f with two digits yields "2" at shift 4, then
    // "f" at shift 0.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += QLatin1Char(kHexDigits[(value >> shift) & 0xF]);
}

} // namespace

QString hexDump(std::string_view bytes, std::size_t limit)
{
    const std::size_t shown = std::min(bytes.size(), limit);
    QString out;
    // Each line: 8 offset digits, 2 spaces, 16 × 3 byte columns, 1 group gap, 1 space, 18 ASCII columns, line
    // feed.
    out.reserve(static_cast<qsizetype>((shown / kBytesPerLine + 1) * 78));
    for (std::size_t line = 0; line < shown; line += kBytesPerLine) {
        // The line feed goes before each line but the first, so the text does not end in an empty
        // line.
        if (line > 0)
            out += QLatin1Char('\n');
        appendHex(out, static_cast<unsigned>(line), 8);
        out += QLatin1String("  ");
        const std::size_t end = std::min(shown, line + kBytesPerLine);
        // Runs over all sixteen columns even when fewer bytes are left; a last line of 3 bytes
        // gets 13 blank columns of three spaces.
        for (std::size_t i = line; i < line + kBytesPerLine; ++i) {
            if (i == line + kBytesPerLine / 2)
                out += QLatin1Char(' ');
            if (i < end) {
                appendHex(out, static_cast<unsigned char>(bytes[i]), 2);
                out += QLatin1Char(' ');
            } else {
                out += QLatin1String("   ");
            }
        }
        out += QLatin1String(" |");
        for (std::size_t i = line; i < end; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            // 0x7F is a control character and is replaced too, as are bytes from 0x80 up, so a
            // multi-byte UTF-8 character appears as several dots.
            out += QLatin1Char(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
        }
        out += QLatin1Char('|');
    }
    return out;
}

QString hexDumpNote(std::size_t shownBytes, std::size_t totalBytes)
{
    const auto count = static_cast<std::int64_t>(totalBytes);
    if (shownBytes >= totalBytes)
        return QCoreApplication::translate("brindlet::HexDump", "Binary body, shown as hex: all %1")
            .arg(exactByteCount(count));
    return QCoreApplication::translate("brindlet::HexDump", "Binary body, shown as hex: the first %1 of %2")
        .arg(formatSize(static_cast<std::int64_t>(shownBytes)), formatSize(count));
}

} // namespace brindlet
