#pragma once

// The request editor's rules that do not depend on widgets: which headers are secret, what is
// suggested, which body types a Content-Type allows, what the previews and the auth summary say.

#include "core/model/Request.h"
#include "core/model/TextMap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

struct UiState;

namespace editor {

/// The header names offered while typing a header key.
const std::vector<std::string>& headerNameSuggestions();
/// The values offered for a header `name` (compared without regard to case); empty for most.
const std::vector<std::string>& headerValueSuggestions(std::string_view name);
/// True when a header of this name carries a secret and its value is shown masked.
bool isSensitiveHeader(std::string_view name);

/// The rows "Add Common Headers" appends for `method`.
std::vector<KeyValueRow> commonHeaders(std::string_view method);

/// What the first enabled Content-Type header allows in the Body tab.
struct BodyTypeLock {
    std::vector<std::string> allowed;
    /// The type the draft is switched to when its own is not allowed.
    std::string chosen;

    bool allows(std::string_view bodyType) const;
};
/// The lock of `headers`, or none when no enabled row is named Content-Type.
std::optional<BodyTypeLock> bodyTypeLock(const std::vector<KeyValueRow>& headers);
/// The body type the draft must switch to so that it fits its method and headers, or none when
/// it fits already.
std::optional<std::string> requiredBodyType(const Request& draft);
/// True for the methods that send no body.
bool methodHasNoBody(std::string_view method);

/// The last segment of a path, as a file row's `fileName`; "file" when there is none.
std::string fileNameOf(std::string_view path);

/// The Params tab's "Preview URL:" text of `url` with the enabled `params`: the URL the send
/// will use, or, while placeholders or a relative URL keep it from being parsed, the URL as
/// typed with the parameters appended.
std::string paramsPreviewUrl(
    const std::string& url, const std::vector<KeyValueRow>& params, bool formEncoded);
/// The enabled params with a key as URI-component pairs joined by "&".
std::string uriComponentPairs(const std::vector<KeyValueRow>& rows);

/// The tags of the Auth tab's "What will be sent:" line.
std::vector<std::string> authSummary(const AuthConfig& auth);
/// The warning over the form of an incomplete scheme, or none.
std::optional<std::string> authWarning(const AuthConfig& auth);
/// `auth` with `type` chosen: the other members kept, the chosen scheme's filled with defaults.
AuthConfig withAuthType(AuthConfig auth, const std::string& type);
/// `auth` with the API key switched on (its members filled) or off (kept).
AuthConfig withApiKeyEnabled(AuthConfig auth, bool enabled);

/// A value of the request preview, masked when its name suggests a secret.
std::string previewValue(std::string_view name, const std::string& value);
/// The resolved URL of the preview with the enabled params appended as the send will append
/// them; "(empty)" without a URL.
std::string previewUrl(const Request& resolved, const UiState& ui);
/// The header map of the preview: what a send puts in, plus the default Content-Type of the body.
TextMap previewHeaders(const Request& resolved, const UiState& ui);
/// The query params of the preview: enabled rows with a key and a query API key, later names
/// replacing earlier ones.
TextMap previewQueryParams(const Request& resolved);
/// The body text of the preview; none when the body is not shown.
std::optional<std::string> previewBody(const Request& resolved);

} // namespace editor
} // namespace brindlet
