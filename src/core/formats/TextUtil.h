#pragma once

// Small text helpers shared by the format readers and writers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// `text` without spaces, tabs, line breaks, form feeds and vertical tabs at both ends.
std::string_view trim(std::string_view text);

std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

/// Whether `text` begins with `prefix`, ASCII letters compared without regard to case.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

/// The pieces of `text` between the separators, empty pieces included.
std::vector<std::string_view> splitView(std::string_view text, char separator);

std::string join(const std::vector<std::string>& parts, std::string_view separator);

/// The part of a path after its last "/" or "\".
std::string_view lastPathComponent(std::string_view path);

/// `text` with every run of ASCII white space replaced by one `replacement`.
std::string replaceBlankRuns(std::string_view text, char replacement);

/// Whether `text` holds a character that counts as white space in Unicode (tabs and line
/// breaks, the no-break and ideographic spaces, the byte-order mark among them).
bool containsUnicodeSpace(std::string_view text);
/// The byte length of the Unicode white space character at `pos` (as `containsUnicodeSpace`
/// counts them), or 0 when there is none there.
std::size_t unicodeSpaceLength(std::string_view text, std::size_t pos);

/// A plain decimal number ("2", "0.5"); nothing for any other text.
std::optional<double> parseDecimal(std::string_view text);

} // namespace brindlet
