#pragma once

#include "core/model/Error.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// The quoting rules a pasted command line follows.
enum class ShellDialect { Posix, Cmd, PowerShell };

/// Guesses the shell a command text was written for from its continuations, carets and backticks.
ShellDialect detectShellDialect(std::string_view text);

/// One command of a script, split into the words its shell would hand to the program.
struct ShellCommand {
    /// The words read; when `error` is set, the words read before the fault.
    std::vector<std::string> words;
    std::optional<Error> error;
    /// The comment line directly above the command, without the "#" and trimmed; "" when none.
    std::string comment;
    /// 1-based number of the blank-line separated block the command starts in.
    int block = 0;
};

/// Splits the first command of `text` into words, skipping blank and comment lines before it.
/// Fails on an unclosed quote or when the text holds no command.
Result<std::vector<std::string>> splitShellWords(std::string_view text);

/// Splits a script into the commands whose first word `isProgram` accepts; other lines (prose,
/// other programs) are passed over unread, so their quotes cannot swallow what follows. A command
/// that cannot be read is returned with its error and the reading resumes at the next blank line.
std::vector<ShellCommand> splitShellScript(
    std::string_view text, const std::function<bool(std::string_view)>& isProgram);

} // namespace brindlet
