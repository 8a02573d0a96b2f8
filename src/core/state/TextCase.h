#pragma once

#include <string>
#include <string_view>

namespace brindlet {

/// Lower-cases UTF-8 text for name comparisons: ASCII, Latin-1, Latin Extended-A, Greek and
/// Cyrillic capitals map to their small letters; everything else (malformed bytes included) is
/// kept as it is.
std::string lowerCase(std::string_view text);

/// Whether two names are the same once both are lower-cased: the rule for every name clash.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

/// `wanted` when `taken(wanted)` is false, else the first of "wanted (1)", "wanted (2)", ... that
/// is free: how a clashing name is resolved.
template <typename Taken> std::string firstFreeNumberedName(std::string_view wanted, Taken taken)
{
    std::string name(wanted);
    for (int n = 1; taken(name); ++n)
        name = std::string(wanted) + " (" + std::to_string(n) + ")";
    return name;
}

} // namespace brindlet
