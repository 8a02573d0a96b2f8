#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace brindlet {

/// The file or folder name that stands for a display name in the workspace folder: lower case,
/// "&" as "and", punctuation that file systems or shells mind removed, white space runs as one
/// "-"; "unnamed" when nothing usable is left. Applying it to its own result changes nothing.
std::string slugifyName(std::string_view name);

/// Joins path segments with single "/": the first loses its trailing "/", the others lose theirs
/// at both ends, and segments left empty are dropped.
std::string joinPath(std::string_view first, std::initializer_list<std::string_view> rest);

/// The last segment of a "/"-separated path, trailing "/" ignored; empty for "/" or "".
std::string_view lastPathSegment(std::string_view path);

} // namespace brindlet
