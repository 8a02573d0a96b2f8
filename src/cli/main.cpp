/*
 * Builds the context from the process's streams, clock and terminal state, hands the command line
 * to runCli and returns its result as the exit status.
 */
#include "cli/Cli.h"
#include "cli/ExitStatus.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> words(argv + 1, argv + argc);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // An empty NO_COLOR counts as set too, since getenv returns null only for an absent
        // variable.
        brindlet::cli::CliContext context { std::cin, std::cout, std::cerr,
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
            isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr };
        return brindlet::cli::runCli(words, context);
    } catch (const std::exception& error) {
        std::cerr << "brindlet-cli: internal error: " << error.what() << '\n';
        return brindlet::cli::kExitBadInput;
    }
}
