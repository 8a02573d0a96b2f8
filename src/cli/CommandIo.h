#pragma once

#include "cli/CliContext.h"
#include "core/model/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet::cli {

/// Writes every line of the error's message as "brindlet-cli VERB: line" on the error stream and
/// returns `kExitBadInput`.
int reportBadInput(CliContext& context, std::string_view verb, const Error& error);

/// Writes "brindlet-cli VERB: warning: message" on the error stream.
void reportWarning(CliContext& context, std::string_view verb, std::string_view message);

/// The whole text of `path`, or of standard input for "-". Text that is not UTF-8 is refused
/// rather than read with replaced characters.
Result<std::string> readInputText(CliContext& context, const std::string& path);

/// Writes `text` to `outPath` atomically (readers see the old file or the new one, never a part),
/// or to standard output followed by a line feed when no path is given.
Result<void> writeOutputText(
    CliContext& context, std::string_view text, const std::optional<std::string>& outPath);

} // namespace brindlet::cli
