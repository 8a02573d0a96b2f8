#pragma once

#include "core/bridge/HostBridge.h"
#include "core/execution/WirePreparation.h"

namespace brindlet {

class HttpClient;

/// The bridge's `send_request` route on the real transport: sends through `client`, reading
/// form-data files with `readFile`. `client` and `executor` must outlive the bridge.
HostBridge::SendHandler transportSendHandler(
    HttpClient& client, Executor& executor, BinaryFileReader readFile);

} // namespace brindlet
