#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// A member of an object of texts: its name, its text, and that text as it stands in the source,
/// quotes and escapes included.
struct TextMember {
    std::string name;
    std::string text;
    std::string_view stored;
};
using TextMembers = std::vector<TextMember>;

/// The members of `text` when it is a JSON object whose values are all texts with distinct names,
/// read in one pass that copies each text in runs; `std::nullopt` for anything else, including
/// what a JSON reader would reject, so the caller can turn to the general reader for its message.
/// The stored state is such an object of a few megabytes, and a general reader takes a large part
/// of the start-up on it.
std::optional<TextMembers> readTextMembers(std::string_view text);

} // namespace brindlet
