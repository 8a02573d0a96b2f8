#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

using TextMembers = std::vector<std::pair<std::string, std::string>>;

/// The members of `text` when it is a JSON object whose values are all texts with distinct names,
/// read in one pass that copies each text in runs; `std::nullopt` for anything else, including
/// what a JSON reader would reject, so the caller can turn to the general reader for its message.
/// The stored state is such an object of a few megabytes, and a general reader takes a large part
/// of the start-up on it.
std::optional<TextMembers> readTextMembers(std::string_view text);

} // namespace brindlet
