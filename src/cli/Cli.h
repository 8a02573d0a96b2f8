#pragma once

#include "cli/CliContext.h"

#include <span>
#include <string>

namespace brindlet::cli {

/// Runs one command line (the words after the program's name) and returns the exit status.
int runCli(std::span<const std::string> words, CliContext& context);

} // namespace brindlet::cli
