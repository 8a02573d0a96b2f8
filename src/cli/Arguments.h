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
    /// Every value an option was given, in order; a switch has one empty value per use.
    std::map<std::string, std::vector<std::string>, std::less<>> values;

    bool has(std::string_view option) const { return values.contains(option); }
    /// The last value given to `option`.
    std::optional<std::string> value(std::string_view option) const;
    /// Every value given to `option`, in order.
    std::vector<std::string> all(std::string_view option) const;
};

/// Reads `words` against the options a command accepts: "--name value", "--name=value" and
/// switches; "--" ends the options and "-" is a positional word (standard input). An unknown
/// option, a missing value or a value given to a switch fails with a message naming it. With
/// `passThrough`, the first word that is not one of the options ends them: it and every word
/// after it are positional, whatever they look like (the arguments of another program).
Result<Arguments> parseArguments(
    std::span<const std::string> words, std::span<const OptionSpec> options, bool passThrough = false);

} // namespace brindlet::cli
