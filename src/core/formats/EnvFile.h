#pragma once

#include "core/formats/TextFileSaver.h"
#include "core/model/Environment.h"
#include "core/model/TextMap.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

// Two .env dialects: the environments panel's (export and import by the user) and the
// workspace folder's (one file per environment). They differ in headers, quoting and escapes.

/// The panel dialect: a header stamped with `generatedAtMs`, then name=value lines; values with
/// spaces, quotes, "#", "$" or backslashes are double-quoted with escapes.
std::string writeEnvText(const TextMap& variables, std::int64_t generatedAtMs);

/// Reads the panel dialect; lines that do not fit are skipped, a later name replaces an earlier one.
TextMap parseEnvText(std::string_view text);

/// Whether a text holds at least one line "NAME=value" with a conventional name.
bool looksLikeEnvText(std::string_view text);

/// The result of merging imported variables into an environment.
struct EnvMerge {
    TextMap variables;
    int added = 0;
    int updated = 0;
    int skipped = 0;
};

/// Adds the imported names after the existing ones; a name already there is replaced when
/// `overwrite` and kept otherwise.
EnvMerge mergeEnvVariables(const TextMap& existing, const TextMap& imported, bool overwrite);

/// The panel file name: the environment's name in lower case, white space runs as "-", ".env".
std::string envFileName(std::string_view environmentName);

/// The names, in map order, that suggest the value is a credential (they hold key, secret, token,
/// password, auth, credential or private in any letter case): an exported file gives them away.
std::vector<std::string> sensitiveVariableNames(const TextMap& variables);

/// Saves the panel dialect text under `fileName` (".env" when empty).
void exportEnvFile(
    const TextMap& variables, std::string_view fileName, std::int64_t nowMs, TextFileSaver& saver);

/// The workspace dialect: a header naming the environment, then name=value lines; values with
/// any white space, quotes, "#", "$" or backslashes are double-quoted.
std::string writeWorkspaceEnvText(const Environment& environment, std::int64_t generatedAtMs);

/// Reads the workspace dialect.
TextMap parseWorkspaceEnvText(std::string_view text);

} // namespace brindlet
