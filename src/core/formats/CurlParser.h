#pragma once

#include "core/model/Collection.h"
#include "core/model/Error.h"
#include "core/model/Request.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// Whether a pasted text is a cURL command: its first line that is not blank or a comment
/// starts with the word "curl" or "curl.exe" (as our own Windows commands do).
bool isCurlCommand(std::string_view text);

/// Whether a command word names the curl program ("curl" or "curl.exe", any case).
bool isCurlProgram(std::string_view word);

/// Reads one cURL command (unix shell, cmd or PowerShell quoting) into a new request.
Result<Request> parseCurlCommand(std::string_view text);

/// Reads every cURL command of a text into a new collection "cURL Import", one request item per
/// command, named after the comment line directly above it (as our script export writes) or
/// "cURL Request " and the number of its blank-line separated block. Never fails: a command that
/// cannot be read is left out and described in `problems` when given.
Collection importCurlCommands(std::string_view text, std::vector<std::string>* problems = nullptr);

} // namespace brindlet
