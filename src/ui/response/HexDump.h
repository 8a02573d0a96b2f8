#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace brindlet {

/// How many bytes of a binary body the hex view shows: enough to read any header, few enough
/// that a body of gigabytes costs no more than a small one.
inline constexpr std::size_t kHexViewBytes = 64 * 1024;

/// The first `limit` bytes as hex lines of sixteen: an eight-digit offset, the bytes in two
/// groups of eight, and the printable ASCII characters between bars ("." for the others).
QString hexDump(std::string_view bytes, std::size_t limit = kHexViewBytes);

/// The line above the hex view: "Binary body, shown as hex: all 1,024 bytes" or "…: the first
/// 64.00 KB of 1.00 MB".
QString hexDumpNote(std::size_t shownBytes, std::size_t totalBytes);

} // namespace brindlet
