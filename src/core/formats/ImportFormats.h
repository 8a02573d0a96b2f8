#pragma once

#include "core/formats/ImportDocument.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Error.h"
#include "core/model/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// Collection format identifiers shared by the detection, the dispatcher and the dialogs.
inline constexpr std::string_view kFormatCurl = "curl";
inline constexpr std::string_view kFormatNativeRequest = "brindlet_request";
inline constexpr std::string_view kFormatNativeCollection = "brindlet";
inline constexpr std::string_view kFormatPostman = "postman";
inline constexpr std::string_view kFormatOpenApi = "openapi";
inline constexpr std::string_view kFormatUnknown = "unknown";
/// Environment format identifier of the native environment file ("postman" and "unknown" as above).
inline constexpr std::string_view kFormatNativeEnvironment = "brindlet";

/// Removes a leading byte-order mark and the control characters other than tab, line feed and
/// carriage return, then trims.
std::string cleanImportText(std::string_view text);

/// Cleans a text and reads it as JSON, or failing that as one YAML document.
Result<Json> parseImportText(std::string_view text);

/// Whether a text is cURL commands (after a byte-order mark), told without parsing it.
bool isCurlCommandText(std::string_view text);

/// The collection format of a text (cURL commands are recognised before any parsing) or of an
/// already parsed value (the `Parsed` variant); "unknown" when nothing matches. Never fails.
std::string detectCollectionFormat(std::string_view text);
std::string detectParsedCollectionFormat(const Json& value);

/// A new collection from a text or parsed value in `format` ("unknown": detected). Nothing when
/// the input cannot be read or the format has no converter; a converter's error is passed on, and
/// so is a reading limit the text hits (nesting, YAML aliases), whose message names it.
Result<std::optional<Collection>> importCollectionData(
    std::string_view text, std::string_view format = kFormatUnknown);
Result<std::optional<Collection>> importParsedCollectionData(
    const Json& value, std::string_view format = kFormatUnknown);
/// The same for a document read by `readImportDocument`: its outline and the parts kept as text.
Result<std::optional<Collection>> importParsedCollectionData(
    const Json& outline, const DeferredParts& parts, std::string_view format = kFormatUnknown);

/// The environment format of a JSON text (no cleaning, no YAML) or of a parsed value.
std::string detectEnvironmentFormat(std::string_view text);
std::string detectParsedEnvironmentFormat(const Json& value);

/// A new environment from a JSON text or a parsed value in `format` ("unknown": detected). Fails
/// with "Failed to parse environment" when it cannot be read or has no converter, and with the
/// converter's message ("Environment must have a variables object") otherwise.
Result<Environment> importEnvironmentData(std::string_view text, std::string_view format = kFormatUnknown);
Result<Environment> importParsedEnvironmentData(const Json& value, std::string_view format = kFormatUnknown);

/// Whether an imported environment may be added, and the message shown when it may not.
struct EnvironmentValidation {
    bool valid = false;
    std::string message;
};

/// Checks the result of `importEnvironmentData`: a failure keeps its message, a blank name gives
/// "Environment must have a name".
EnvironmentValidation validateImportedEnvironment(const Result<Environment>& imported);

} // namespace brindlet
