/*
 * Turns send options into a wire request, hands it to the client and converts what comes back into
 * an Exchange. Success, network failure and failed preparation all end in deliver, which posts the
 * callback to the executor, so done is not called directly from here. The clock starts before
 * preparation and is read in deliver.
 */
#include "core/execution/Transport.h"

#include "core/execution/SendOptions.h"
#include "core/runtime/Executor.h"

#include <chrono>
#include <cmath>
#include <memory>

namespace brindlet {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t elapsedMs(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Lower-case names; repeats joined by ", ", except Set-Cookie whose repeats stay a list so that
// each cookie can be told apart.
Json responseHeaders(const std::vector<HeaderPair>& received)
{
    Json headers = Json::object();
    for (const auto& [name, value] : received) {
        // Names are compared as they stand, with no case folding here, so joining repeats relies
        // on the client handing them over in lower case.
        const auto existing = headers.find(name);
        if (existing == headers.end()) {
            headers[name] = value;
        } else if (name == "set-cookie") {
            // One cookie stays a plain string; a second turns it into a list, so "a" then "b"
            // becomes ["a", "b"].
            if (existing->is_string())
                *existing = Json::array({ existing->get<std::string>() });
            existing->push_back(value);
        } else {
            existing->get_ref<std::string&>() += ", " + value;
        }
    }
    return headers;
}

Json timingsJson(const TransferTimings& timings)
{
    // Rounds to three decimals: 12.34567 becomes 12.346.
    const auto ms = [](double value) { return std::round(value * 1000.0) / 1000.0; };
    return Json { { "dns", ms(timings.dnsMs) }, { "connect", ms(timings.connectMs) },
        { "tls", ms(timings.tlsMs) }, { "ttfb", ms(timings.waitingMs) },
        { "download", ms(timings.downloadMs) } };
}

// Moves the body and the version text out of wire, so the caller must not use them afterwards.
Response responseFrom(WireResponse& wire)
{
    Response response;
    // HTTP gives these statuses no content, so bytes that came anyway are discarded and the size
    // is 0.
    const bool bodiless = wire.status == 204 || wire.status == 205 || wire.status == 304;
    if (!bodiless)
        response.body = std::move(wire.body);
    response.metadata.status = wire.status;
    response.metadata.headers = responseHeaders(wire.headers);
    response.metadata.size_bytes = static_cast<std::int64_t>(response.body.size());
    // Kept just when it tells something new: 500 bytes received for a body of 2000 are noted,
    // equal counts are not.
    if (wire.transferredBytes > 0 && wire.transferredBytes != response.metadata.size_bytes)
        response.metadata.transferredBytes = wire.transferredBytes;
    response.metadata.timings = timingsJson(wire.timings);
    if (!wire.httpVersion.empty())
        response.metadata.httpVersion = std::move(wire.httpVersion);
    return response;
}

Exchange exchangeFrom(HttpClient::Outcome outcome, std::optional<std::int64_t> timeoutMs)
{
    if (!outcome) {
        TransportFailure failure = std::move(outcome.error());
        // Names the limit the user set, as in "Request timed out after 3000 ms"; without a limit
        // the client's own cause stays.
        if (failure.kind == FailureKind::Timeout && timeoutMs)
            failure.cause = "Request timed out after " + std::to_string(*timeoutMs) + " ms";
        return { std::unexpected(std::move(failure)), {} };
    }
    std::vector<ReceivedCookie> cookies = std::move(outcome->cookies);
    return { responseFrom(*outcome), std::move(cookies) };
}

void deliver(
    Executor& executor, std::function<void(Exchange)> done, Exchange exchange, Clock::time_point start)
{
    // Measured before posting, so time spent waiting in the executor's queue is not counted.
    if (exchange.outcome)
        exchange.outcome->metadata.time_ms = elapsedMs(start);
    // Shared so that a large body is never copied along with the task.
    auto shared = std::make_shared<Exchange>(std::move(exchange));
    executor.post([done = std::move(done), shared] { done(std::move(*shared)); });
}

} // namespace

std::optional<HttpClient::TransferId> sendRequest(HttpClient& client, Executor& executor,
    const SendOptions& options, const BinaryFileReader& readFile, std::function<void(Exchange)> done)
{
    const auto start = Clock::now();
    auto wire = prepareWireRequest(options, readFile);
    if (!wire) {
        Exchange failed {
            std::unexpected(TransportFailure { FailureKind::Preparation, wire.error().message }), {}
        };
        // Posted like an ordinary answer, so the caller has its return value before done runs.
        deliver(executor, std::move(done), std::move(failed), start);
        return std::nullopt;
    }
    // Copied out because the options may be gone when the client answers; it serves only the
    // time-out message.
    std::optional<std::int64_t> timeoutMs;
    if (wire->headTimeout)
        timeoutMs = options.timeout_ms;
    // The callback is mutable so that it can move done out, which fits a single call.
    return client.send(std::move(*wire),
        [&executor, done = std::move(done), timeoutMs, start](HttpClient::Outcome outcome) mutable {
            deliver(executor, std::move(done), exchangeFrom(std::move(outcome), timeoutMs), start);
        });
}

} // namespace brindlet
