#include "core/execution/Transport.h"

#include "core/execution/SendOptions.h"
#include "core/execution/Utf8Decode.h"
#include "core/model/Response.h"
#include "core/model/Utf8.h"
#include "core/runtime/Executor.h"

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

namespace brindlet {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kPlaceholderRefusal = "URL contains unsubstituted environment variable placeholders. "
                                                 "Please select an environment with the required variables defined.";
constexpr std::string_view kTimeoutHint
    = "The server took too long to respond. Try increasing the timeout in request settings.";

struct HintRule {
    std::array<std::string_view, 3> words;
    std::string_view hint;
};

constexpr std::array<HintRule, 4> kHintRules = {{
    {{"Failed to fetch", "NetworkError", ""},
     "Network error: Check your internet connection or if the server is reachable."},
    {{"SSL", "certificate", ""}, "SSL/TLS error: The server may have an invalid or expired certificate."},
    {{"timeout", "Timeout", "AbortError"}, "Request timed out: The server took too long to respond."},
    {{"DNS", "resolve", ""}, "DNS error: Could not resolve the hostname. Check the URL."},
}};

std::optional<std::string_view> hintFor(std::string_view message)
{
    for (const HintRule& rule : kHintRules) {
        for (std::string_view word : rule.words) {
            if (!word.empty() && message.find(word) != std::string_view::npos)
                return rule.hint;
        }
    }
    return std::nullopt;
}

std::int64_t elapsedMs(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

Response failureResponse(std::string_view message)
{
    return makeErrorResponse(0, message, hintFor(message), static_cast<std::int64_t>(utf8ByteLength(message)));
}

Response timeoutResponse(std::int64_t timeoutMs)
{
    return makeErrorResponse(0, "Request timed out after " + std::to_string(timeoutMs) + "ms", kTimeoutHint, 0);
}

// Lower-case names; repeats joined by ", ", except Set-Cookie whose repeats stay a list so that
// each cookie reaches the jar.
Json responseHeaders(const std::vector<HeaderPair>& received)
{
    Json headers = Json::object();
    for (const auto& [name, value] : received) {
        if (name.starts_with("content-security-policy"))
            continue;
        const auto existing = headers.find(name);
        if (existing == headers.end()) {
            headers[name] = value;
        } else if (name == "set-cookie") {
            if (existing->is_string())
                *existing = Json::array({existing->get<std::string>()});
            existing->push_back(value);
        } else {
            existing->get_ref<std::string&>() += ", " + value;
        }
    }
    return headers;
}

Json timingsJson(const TransferTimings& timings)
{
    const auto ms = [](double value) { return std::round(value * 1000.0) / 1000.0; };
    return Json{{"dns", ms(timings.dnsMs)},
                {"connect", ms(timings.connectMs)},
                {"tls", ms(timings.tlsMs)},
                {"ttfb", ms(timings.waitingMs)},
                {"download", ms(timings.downloadMs)}};
}

Response responseFrom(WireResponse wire)
{
    Response response;
    const bool bodiless = wire.status == 204 || wire.status == 205 || wire.status == 304;
    response.body = bodiless ? std::string() : decodeUtf8Lossy(std::move(wire.body));
    response.metadata.status = wire.status;
    response.metadata.headers = responseHeaders(wire.headers);
    response.metadata.size_bytes = static_cast<std::int64_t>(utf8ByteLength(response.body));
    response.metadata.timings = timingsJson(wire.timings);
    if (!wire.httpVersion.empty())
        response.metadata.httpVersion = std::move(wire.httpVersion);
    return response;
}

Response outcomeResponse(Result<WireResponse> outcome, std::optional<std::int64_t> timeoutMs)
{
    if (!outcome) {
        if (outcome.error().code == HttpClient::kTimedOut && timeoutMs)
            return timeoutResponse(*timeoutMs);
        return failureResponse(outcome.error().message);
    }
    // Statuses a web response object cannot carry end the send as a failure.
    if (outcome->status < 200 || outcome->status > 599)
        return failureResponse("The server answered with the status " + std::to_string(outcome->status)
                               + ", outside the range 200 to 599");
    return responseFrom(std::move(*outcome));
}

void deliver(Executor& executor, std::function<void(Response)> done, Response response, Clock::time_point start)
{
    response.metadata.time_ms = elapsedMs(start);
    // Shared so that a large body is never copied along with the task.
    auto shared = std::make_shared<Response>(std::move(response));
    executor.post([done = std::move(done), shared] { done(std::move(*shared)); });
}

} // namespace

std::optional<HttpClient::TransferId> sendRequest(HttpClient& client, Executor& executor, const SendOptions& options,
                                                  const BinaryFileReader& readFile,
                                                  std::function<void(Response)> done)
{
    const auto start = Clock::now();
    if (options.url.find("{{") != std::string::npos && options.url.find("}}") != std::string::npos) {
        deliver(executor, std::move(done), makeErrorResponse(400, kPlaceholderRefusal, std::nullopt, 0), start);
        return std::nullopt;
    }
    auto wire = prepareWireRequest(options, readFile);
    if (!wire) {
        deliver(executor, std::move(done), failureResponse(wire.error().message), start);
        return std::nullopt;
    }
    std::optional<std::int64_t> timeoutMs;
    if (wire->headTimeout)
        timeoutMs = options.timeout_ms;
    return client.send(std::move(*wire), [&executor, done = std::move(done), timeoutMs, start](Result<WireResponse> outcome) mutable {
        deliver(executor, std::move(done), outcomeResponse(std::move(outcome), timeoutMs), start);
    });
}

} // namespace brindlet
