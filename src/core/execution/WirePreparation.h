#pragma once

#include "core/execution/WireRequest.h"
#include "core/model/Error.h"

#include <functional>
#include <string>

namespace brindlet {

struct SendOptions;

/// Reads a whole file as Base64 text, as the `read_binary_file` command answers.
using BinaryFileReader = std::function<Result<std::string>(const std::string& path)>;

/// The exact request the HTTP client puts on the wire for `options`: the final URL, the cleaned
/// and merged headers, the body (form-data files read through `readFile`) and the settings.
/// Fails on a URL that does not parse or a form file that cannot be read.
Result<WireRequest> prepareWireRequest(const SendOptions& options, const BinaryFileReader& readFile);

} // namespace brindlet
