/*
 * Sends a POST through a HostBridge backed by a real HttpClient to a fake server and checks that
 * the echoed request comes back in the bridge's answer.
 */
#include "core/bridge/TransportSendHandler.h"

#include "core/execution/HttpClient.h"
#include "core/host/FileSystemCommands.h"
#include "core/model/Json.h"
#include "core/runtime/ManualExecutor.h"

#include "support/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace brindlet;

TEST(TransportSendHandler, SendRequestThroughTheBridgeReachesTheServer)
{
    test::FakeHttpServer server;
    HttpClient client;
    ManualExecutor executor;
    HostBridge bridge(executor, [](std::string_view, const Json&) -> Result<Json> { return Json(); },
        transportSendHandler(client, executor, files::readBinaryFile), std::nullopt, {});

    std::optional<Result<Json>> answer;
    bridge.invoke("send_request",
        { { "options", { { "method", "POST" }, { "url", server.url("/echo") }, { "body", "hello" } } } },
        [&](Result<Json> result) { answer = std::move(result); });
    // The answer is delivered only while the executor is pumped; the short sleep leaves time for
    // the network between rounds.
    while (!answer) {
        executor.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_TRUE(*answer);
    // The first star opens the optional, the second the Result inside it.
    const Json& response = **answer;
    EXPECT_EQ(response.at("metadata").at("status"), 200);
    // The body is a string that itself holds JSON, so it needs a second parse.
    const Json echo = Json::parse(response.at("body").get<std::string>());
    EXPECT_EQ(echo.at("method"), "POST");
    EXPECT_EQ(echo.at("body"), "hello");
}
