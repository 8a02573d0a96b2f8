#pragma once

// Keeping secrets out of sight: masking keys shown in the editor, redacting them from what is
// logged, and recognising values that look like secrets.

#include "core/model/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// The prefix of the AI-model service's secret keys, and of its publishable keys.
inline constexpr std::string_view kSecretKeyPrefix = "sk-";
inline constexpr std::string_view kPublishableKeyPrefix = "pk-";
/// The prefix of this product's own keys ("brd_live_…", "brd_test_…", "brd_dev_…").
inline constexpr std::string_view kProductKeyPrefix = "brd_";

/// What follows the product's key prefix and "live_", "test_" or "dev_"; none for other texts.
std::optional<std::string_view> afterProductKeyPrefix(std::string_view text);

/// `text` with all but a few characters replaced by "•": a service key keeps its first 7, a
/// product key its first two parts, any other text its first characters (at most `visible`)
/// and, when long enough, its last 4.
std::string maskApiKey(std::string_view text, std::size_t visible = 8);

/// True when a member name suggests a secret (api key, auth, bearer, token, password, secret,
/// credential, private key), in any letter case and anywhere in the name.
bool isSensitiveName(std::string_view name);

/// True when `text` looks like a secret: a service or product key, a long hexadecimal or Base64 run.
bool isSensitiveValue(std::string_view text);

/// A copy of `value` for logs: members with sensitive names become `maskApiKey(value, 4)` when
/// they hold a non-empty text and "***REDACTED***" otherwise; `deep` descends into lists and maps.
Json sanitizeForLog(const Json& value, bool deep = true);

/// `message` with bearer tokens, API keys, tokens and passwords replaced by "***REDACTED***".
std::string sanitizeError(std::string_view message);

/// Empties every list and map inside `value`, then `value` itself.
void clearSensitiveData(Json& value);

} // namespace brindlet
