#pragma once

#include "cli/Arguments.h"
#include "cli/CliContext.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace brindlet::cli {

/// One command of the program: the table of these drives both dispatch and `--help`.
struct Verb {
    /// One word, or a group and a word ("workspace export").
    std::string_view name;
    std::string_view summary;
    /// What follows the command's name in its usage line, e.g. "FILE [--out FILE]".
    std::string_view usage;
    /// Sentences the help adds after the summary; may be empty.
    std::string_view notes;
    std::span<const OptionSpec> options;
    /// How many positional words the command takes.
    std::size_t minPositionals = 0;
    std::size_t maxPositionals = 0;
    /// The first word that is not one of `options` ends them (see `parseArguments`).
    bool passThrough = false;
    /// Writes the command's output to the context's streams and returns the exit status.
    int (*handler)(const Arguments& arguments, CliContext& context) = nullptr;
};

} // namespace brindlet::cli
