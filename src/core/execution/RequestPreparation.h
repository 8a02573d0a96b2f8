#pragma once

// From a resolved request to what the transport sends and what history records as sent.

#include "core/execution/SendOptions.h"
#include "core/model/HistoryEntry.h"

#include <cstdint>

namespace brindlet {

struct Request;
struct UiState;

/// What one send asks of the transport, and the history view of it: the header map, the
/// parameters and the body text (method and URL are left for the caller, who records them as typed).
struct PreparedSend {
    SendOptions options;
    HistoryRequest sent;
};

/// The request editor's preparation: enabled rows with a key, authentication as "Authorization",
/// the API key, a default content type for JSON and URL-encoded bodies, and a body only for
/// POST, PUT and PATCH. Settings are the request's own, else the global defaults of `ui`.
PreparedSend buildSendOptions(const Request& resolved, const UiState& ui);

/// The collection runner's preparation: rows need a key and a value, parameters form a map, the
/// body is passed for every method, and of the settings only the time-out is set.
SendOptions buildRunnerSendOptions(const Request& resolved, std::int64_t timeoutMs);

} // namespace brindlet
