#pragma once

#include "core/checks/ResponseChecks.h"
#include "core/execution/BuiltInVariables.h"
#include "core/execution/RateGuard.h"
#include "core/execution/Transport.h"
#include "core/execution/WirePreparation.h"
#include "core/runtime/Notifier.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace brindlet {

class Executor;
class HttpClient;
class Store;
struct SendOptions;

/// Starts one send and calls `done` once, on the owning thread, with its exchange. Answers a
/// function that stops the send while it runs.
using SendFunction
    = std::function<std::function<void()>(const SendOptions& options, std::function<void(Exchange)> done)>;

/// Sends through the transport: `client` carries the exchange and `executor` receives the answer.
SendFunction transportSender(HttpClient& client, Executor& executor, BinaryFileReader readFile);

/// The cookie step around a send: when the jar is on, the cookies matching the URL go along in
/// a "Cookie" header (on a copy of `options`), and every Set-Cookie of every hop is stored in
/// the jar, for the host of that hop, before `done` gets the outcome. Answers the send's
/// canceller. `store` must outlive the send.
std::function<void()> sendWithCookies(Store& store, const Executor& clock, const SendFunction& send,
    const SendOptions& options, std::function<void(SendOutcome)> done);

/// What the pipeline tells the screens besides its notices.
struct SendPipelineListener {
    /// Hands how a send ended to the response panel: the response, or the failure that left the
    /// send without one (a cancel included).
    std::function<void(const SendOutcome&)> showOutcome;
    /// True while at least one send is under way.
    std::function<void(bool)> busyChanged;
    /// Follows `showOutcome` when a response came: the request's assertions evaluated on it.
    std::function<void(const CheckOutcome&)> showChecks;
    /// Sends the draft again the way the screens send it, so that it can be cancelled there;
    /// without one the pipeline sends it itself.
    std::function<void()> sendAgain;
};

/// Sends the request draft: checks the URL, guards the send rate, refuses unresolved
/// placeholders, resolves and prepares the draft, sends it with cookies, records the send in
/// history with its body in the cache, and hands the response over with the results of the
/// draft's assertions; its captures set their variables in the active environment. All on `executor`'s
/// thread; `store`, `executor` and `notifier` must outlive the pipeline.
class SendPipeline {
public:
    /// One send under way. Copies refer to the same send; a default handle refers to none.
    class Handle {
    public:
        /// Stops the send while it runs: no history entry is written, the panel shows the send as
        /// cancelled, and the notice "Request cancelled" is shown. Does nothing once it has ended.
        void cancel();
        /// True until the send has ended or was cancelled.
        bool running() const;

    private:
        friend class SendPipeline;
        struct Flight;
        std::shared_ptr<Flight> m_flight;
    };

    SendPipeline(Store& store, Executor& executor, Notifier& notifier, SendFunction send,
        SendPipelineListener listener = {});
    ~SendPipeline();
    SendPipeline(const SendPipeline&) = delete;
    SendPipeline& operator=(const SendPipeline&) = delete;

    /// Sends the draft as it is now. `automatic` marks the send made when the examples are
    /// loaded, which greets the user when it succeeds. A refused send answers a handle that is not running.
    Handle sendDraft(bool automatic = false);

    /// The button a refusal of a local or private address carries, what it confirms, and the
    /// button of the confirmation, which sends the refused request again.
    static constexpr std::string_view kAllowPrivateNetworkLabel = "Allow local addresses";
    static constexpr std::string_view kPrivateNetworkAllowedMessage
        = "Requests to local and private network addresses are now allowed";
    static constexpr std::string_view kSendAgainLabel = "Send Again";

private:
    Notice securityNotice(const std::string& url, const std::string& reason);
    void setBusy(int change);
    void finish(const std::shared_ptr<Handle::Flight>& flight, SendOutcome outcome);
    void check(const Handle::Flight& flight, const Response& response);
    /// Writes the history entry of a send that has ended, with its response body in the cache.
    void record(const Handle::Flight& flight, const SendOutcome& outcome);

    Store& m_store;
    Executor& m_executor;
    Notifier& m_notifier;
    SendFunction m_send;
    SendPipelineListener m_listener;
    BuiltInVariables m_builtIns;
    RateGuard m_rateGuard;
    int m_sendsUnderWay = 0;
    // Answers that arrive after the pipeline is gone find this expired and are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brindlet
