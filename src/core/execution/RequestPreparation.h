#pragma once

// From a resolved request to what the transport sends and what history records as sent.

#include "core/execution/SendOptions.h"
#include "core/execution/Variables.h"
#include "core/model/Error.h"
#include "core/model/HistoryEntry.h"

#include <string_view>

namespace brindlet {

struct Request;
struct UiState;

/// What one send asks of the transport, and the history view of it: the header map, the
/// parameters and the body text (method and URL are left for the caller, who records them as typed).
struct PreparedSend {
    SendOptions options;
    HistoryRequest sent;
};

/// From a resolved request to what is sent: enabled rows with a key, authentication as
/// "Authorization" (Digest, NTLM and AWS Signature v4 as credentials for the transport), the API key, a
/// default content type for JSON and URL-encoded bodies, and a body only for POST, PUT, PATCH and DELETE.
/// Settings are the request's own, else the global defaults of `ui`.
PreparedSend buildSendOptions(const Request& resolved, const UiState& ui);

/// Why `prepareSend` refused a request.
inline constexpr std::string_view kMissingUrl = "missing_url";
inline constexpr std::string_view kUnresolvedVariables = "unresolved_variables";
inline constexpr std::string_view kUnsafeUrl = "unsafe_url";

/// The one preparation every send goes through (editor, runner, command line, preview): refuses
/// an empty URL and unresolved placeholders, resolves the request against `scope`, checks the
/// resolved URL against the address rules of `ui`, and builds what is sent. History records the
/// method and URL as typed and the whole request as composed.
Result<PreparedSend> prepareSend(const Request& draft, const VariableScope& scope, const UiState& ui);

} // namespace brindlet
