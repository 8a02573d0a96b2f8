#pragma once

#include "core/model/Error.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet::cli {

/// One option a command accepts. An option without `valueName` is a switch.
struct OptionSpec {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
};

/// A command line split into its positional words and the options it gave.
struct Arguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::string, std::less<>> values;

    bool has(std::string_view option) const { return values.contains(option); }
    std::optional<std::string> value(std::string_view option) const;
};

/// Reads `words` against the options a command accepts: "--name value", "--name=value" and
/// switches; "--" ends the options and "-" is a positional word (standard input). An unknown
/// option, a missing value or a value given to a switch fails with a message naming it.
Result<Arguments> parseArguments(std::span<const std::string> words, std::span<const OptionSpec> options);

} // namespace brindlet::cli
