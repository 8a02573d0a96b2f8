#pragma once

#include "cli/Arguments.h"
#include "cli/CliContext.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace brindlet::cli {

/// One command of the program: the table of these drives both dispatch and `--help`.
struct Verb {
    std::string_view name;
    std::string_view summary;
    /// What follows the command's name in its usage line, e.g. "FILE [--out FILE]".
    std::string_view usage;
    std::span<const OptionSpec> options;
    /// How many positional words the command takes, exactly.
    std::size_t positionals = 0;
    /// Writes the command's output to the context's streams and returns the exit status.
    int (*handler)(const Arguments& arguments, CliContext& context) = nullptr;
};

} // namespace brindlet::cli
