#pragma once

#include "cli/CliContext.h"
#include "core/model/Environment.h"
#include "core/model/Error.h"

#include <string>
#include <string_view>

namespace brindlet::cli {

/// Reads an environment from the text of `fileName`: our environment file or a Postman
/// environment (JSON), or a `.env` file in either of our dialects (the workspace folder's, known
/// by its header, or the environments panel's), named after its header or else the file.
Result<Environment> loadEnvironment(std::string_view text, std::string_view fileName);

/// `loadEnvironment` on the file at `path` ("-": standard input); the messages name the file.
Result<Environment> readEnvironmentFile(CliContext& context, const std::string& path);

} // namespace brindlet::cli
