/*
 * Adapts the bridge's send callback to sendRequest by binding the client, executor and file reader
 * into one closure.
 */
#include "core/bridge/TransportSendHandler.h"

#include "core/execution/Transport.h"
#include "core/model/Response.h"

namespace brindlet {

HostBridge::SendHandler transportSendHandler(
    HttpClient& client, Executor& executor, BinaryFileReader readFile)
{
    // The reader is moved in, so the closure owns it.
    return [&client, &executor, readFile = std::move(readFile)](
               const SendOptions& options, std::function<void(Response)> done) {
        sendRequest(client, executor, options, readFile, std::move(done));
    };
}

} // namespace brindlet
