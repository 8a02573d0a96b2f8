#pragma once

#include "core/formats/CurlGenerator.h"
#include "core/model/Collection.h"
#include "core/model/Error.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet::cli {

/// A script of cURL commands and the requests it had to leave out (they have no URL).
struct CommandScript {
    std::string text;
    std::vector<std::string> skippedRequests;
};

/// The shell names `--shell` accepts and the shell each names.
inline constexpr std::string_view kShellNames = "unix|cmd|powershell";
Result<CurlShell> shellNamed(std::string_view name);

/// Every request of the collection, depth-first in display order, as one script for `shell`: a
/// header comment with the collection's name and count, then a comment with each request's name
/// above its multi-line command (the layout our cURL import reads names back from). Fails when the
/// collection has no request with a URL, or when a request cannot be written for the shell (a
/// method that is not an HTTP method name, a carriage return in cmd).
Result<CommandScript> curlCommandScript(const Collection& collection, CurlShell shell);

/// The multi-line command of the request named `name`: its folder path ("Folder/Request") or,
/// when that names no request, its own name if only one request has it; letter case is ignored.
Result<std::string> curlRequestCommand(const Collection& collection, std::string_view name, CurlShell shell);

} // namespace brindlet::cli
