#pragma once

#include "core/model/Error.h"
#include "core/model/Request.h"

#include <string>
#include <string_view>

namespace brindlet {

/// The shell a generated command is quoted for.
enum class CurlShell { Unix, Cmd, PowerShell };

/// How `generateCurlCommand` writes a command.
struct CurlOptions {
    /// One element per line, joined by the shell's line continuation.
    bool multiLine = false;
    CurlShell shell = CurlShell::Unix;
};

/// The shell for commands shown on this machine: PowerShell on Windows, the unix shell elsewhere.
/// `platformName` and `userAgent` are what the host reports; either may be empty.
CurlShell detectCurlShell(std::string_view platformName, std::string_view userAgent);

/// Writes a request as one cURL command that the shell passes to curl as data only: every
/// argument is quoted, the body goes out as stored on any method, text form fields cannot name a
/// file. Placeholders are written as they are. Fails with "URL is required for generating cURL
/// command" when the url is blank, when the method is not an HTTP method name, and in cmd when a
/// value holds a carriage return (cmd drops it).
Result<std::string> generateCurlCommand(const Request& request, const CurlOptions& options = {});

/// `text` as one argument of `shell`, quoted so the program receives it unchanged; fails only in
/// cmd, for a carriage return.
Result<std::string> quoteShellArgument(std::string_view text, CurlShell shell);

/// `text` as one argument of the unix shell, which can carry any text.
std::string quoteUnixShellArgument(std::string_view text);

} // namespace brindlet
