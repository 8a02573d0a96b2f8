#pragma once

#include "core/execution/HttpClient.h"
#include "core/execution/WirePreparation.h"

#include <functional>
#include <optional>

namespace brindlet {

class Executor;
struct Response;
struct SendOptions;

/// Answers `send_request`: prepares the wire request, sends it through `client` and calls `done`
/// exactly once, through `executor`, with a `Response` — failures, time-outs and the refusal of
/// unresolved placeholders included. Answers the transfer's id while it runs, so the caller can
/// cancel it; nothing when the send ended before reaching the network. `executor` must outlive
/// the sends still running on `client`.
std::optional<HttpClient::TransferId> sendRequest(HttpClient& client, Executor& executor, const SendOptions& options,
                                                  const BinaryFileReader& readFile,
                                                  std::function<void(Response)> done);

} // namespace brindlet
