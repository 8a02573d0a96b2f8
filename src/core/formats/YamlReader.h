#pragma once

#include "core/model/Error.h"
#include "core/model/Json.h"

#include <string_view>

namespace brindlet {

/// Reads a text holding exactly one YAML 1.2 document into JSON-shaped values. Plain scalars are
/// resolved by the core schema (null, booleans, integers, floats; ".inf" and ".nan" stay texts, JSON
/// has no place for them); quoted and block scalars stay texts. Aliases are expanded within a budget
/// tied to the text's size, so a small text cannot grow into a huge value. An empty text gives null.
Result<Json> parseYaml(std::string_view text);

/// Parses `text` as JSON, or when that fails as YAML. A text that starts like JSON ("{" or "[") and
/// fails both reports the JSON error, which points at the real fault.
Result<Json> parseJsonOrYaml(std::string_view text);

/// What `parseJsonOrYaml` answers for a text that did not parse as JSON, `jsonError` saying why.
Result<Json> parseYamlAfterJson(std::string_view text, const Error& jsonError);

} // namespace brindlet
