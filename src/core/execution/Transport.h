#pragma once

#include "core/execution/HttpClient.h"
#include "core/execution/WirePreparation.h"
#include "core/model/Response.h"
#include "core/model/TransportFailure.h"

#include <functional>
#include <optional>
#include <vector>

namespace brindlet {

class Executor;
struct SendOptions;

/// What one exchange brought back: its outcome, and the cookies every hop set on the way (a
/// failure after a redirect may still have set some).
struct Exchange {
    SendOutcome outcome;
    std::vector<ReceivedCookie> cookies;
};

/// Prepares the wire request, sends it through `client` and calls `done` exactly once, through
/// `executor`, with the exchange: a response whatever its status, or the failure that left the
/// send without one. Answers the transfer's id while it runs, so the caller can cancel it;
/// nothing when the send ended before reaching the network. `executor` must outlive the sends
/// still running on `client`.
std::optional<HttpClient::TransferId> sendRequest(HttpClient& client, Executor& executor,
    const SendOptions& options, const BinaryFileReader& readFile, std::function<void(Exchange)> done);

} // namespace brindlet
