#pragma once

#include "core/execution/WireRequest.h"
#include "core/model/Error.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

struct SendOptions;

/// Reads a whole file as Base64 text, as the `read_binary_file` command answers.
using BinaryFileReader = std::function<Result<std::string>(const std::string& path)>;

/// `url` with `params` appended to its query, each key and value percent-encoded once so that
/// no character of theirs changes the query's meaning. With `formEncoded` the whole query is
/// written again as application/x-www-form-urlencoded (space as "+"). Fails on a URL that does
/// not parse. The editor's preview, "Copy cURL" and the wire all take their URL from here.
Result<std::string> composeUrl(
    std::string_view url, const std::vector<std::pair<std::string, std::string>>& params, bool formEncoded);

/// The exact request the HTTP client puts on the wire for `options`: the final URL, the cleaned
/// and merged headers, the body (form-data files read through `readFile`, a binary body named by
/// its file) and the settings. Fails on a URL that does not parse or a file that cannot be read.
Result<WireRequest> prepareWireRequest(const SendOptions& options, const BinaryFileReader& readFile);

} // namespace brindlet
