/*
 * Carries a request draft from the current state to the network and brings the answer back to the
 * store, the listener and the notices. sendDraft prepares the draft, asks the rate guard and
 * starts the transfer through sendWithCookies; the answer reaches finish, which records history,
 * shows the outcome and runs the checks. A shared Flight joins the caller's handle to the pending
 * callback, and its ended flag lets just one of cancel and finish take effect. Callbacks that may
 * outlive the pipeline test a weak pointer to m_alive before they use it.
 */
#include "core/execution/SendPipeline.h"

#include "core/execution/CollectionScope.h"
#include "core/execution/CookieSelection.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/Transport.h"
#include "core/execution/Validation.h"
#include "core/execution/Variables.h"
#include "core/model/Id.h"
#include "core/model/Response.h"
#include "core/model/Utf8.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/url/Url.h"

#include <chrono>

namespace brindlet {

namespace {

constexpr std::chrono::milliseconds kGreetingDuration { 5000 };

// A URL that does not parse gives an empty host rather than an error, so the caller needs no
// failure path.
std::string hostOf(const std::string& url)
{
    const Result<Url> parsed = parseUrl(url);
    return parsed ? parsed->hostname() : std::string();
}

} // namespace

// State of one accepted send, shared by the copies of its handle and by the transport callback, so
// it lives on when the caller drops the handle.
struct SendPipeline::Handle::Flight {
    // Set once, by cancel or by finish, whichever comes first; the other then does nothing.
    bool ended = false;
    bool automatic = false;
    // Executor clock in milliseconds, read once preparation has succeeded; history takes its
    // timestamp and duration from it.
    std::int64_t start = 0;
    HistoryRequest sent;
    // The draft as it was sent: its assertions and captures apply to this answer.
    Request draft;
    // Empty when no environment was active at the time of the send.
    std::optional<HistoryEnvironment> environment;
    // Empty until the send function has returned, hence the test in cancel.
    std::function<void()> cancelTransfer;
    std::function<void()> onCancel;
};

void SendPipeline::Handle::cancel()
{
    if (!m_flight || m_flight->ended)
        return;
    // Set before the callbacks run, so an answer already queued is dropped and a cancel made from
    // inside a callback returns at once.
    m_flight->ended = true;
    if (m_flight->cancelTransfer)
        m_flight->cancelTransfer();
    if (m_flight->onCancel)
        m_flight->onCancel();
}

bool SendPipeline::Handle::running() const
{
    return m_flight && !m_flight->ended;
}

// The returned function and its cancellers keep references, so client and executor must outlive
// them.
SendFunction transportSender(HttpClient& client, Executor& executor, BinaryFileReader readFile)
{
    return [&client, &executor, readFile = std::move(readFile)](
               const SendOptions& options, std::function<void(Exchange)> done) -> std::function<void()> {
        const auto transfer = sendRequest(client, executor, options, readFile, std::move(done));
        // No id means that preparation failed and the failure is already posted: nothing runs on
        // the client, but the caller still gets a function it can call.
        if (!transfer)
            return [] {};
        return [&client, id = *transfer] { client.cancel(id); };
    };
}

std::function<void()> sendWithCookies(Store& store, const Executor& clock, const SendFunction& send,
    const SendOptions& options, std::function<void(SendOutcome)> done)
{
    const CookieJarState& jar = store.state().cookieJar;
    // With the jar off no cookie is added, and those received are dropped along with the rest of
    // the exchange.
    if (!jar.enabled) {
        return send(
            options, [done = std::move(done)](Exchange exchange) { done(std::move(exchange.outcome)); });
    }

    const auto cookies = cookieHeaderFor(jar.cookies, options.url, clock.nowMs());
    // Points at the caller's options unless a cookie matches, which saves copying a large body.
    // The copy is local to this call, so send must finish reading the options before it returns,
    // as transportSender does by preparing the wire request at once.
    const SendOptions* outgoing = &options;
    SendOptions withCookies;
    if (cookies) {
        withCookies = options;
        withCookies.headers.set("Cookie", *cookies);
        outgoing = &withCookies;
    }
    return send(*outgoing, [&store, done = std::move(done)](Exchange exchange) {
        // Must come before done, so that a send started from done already finds these cookies in
        // the jar.
        for (ReceivedCookie& cookie : exchange.cookies) {
            if (!cookie.header.empty())
                store.dispatch(
                    ops::cookieJar::AddCookiesFromHeader { std::move(cookie.header), hostOf(cookie.url) });
        }
        done(std::move(exchange.outcome));
    });
}

SendPipeline::SendPipeline(
    Store& store, Executor& executor, Notifier& notifier, SendFunction send, SendPipelineListener listener)
    : m_store(store)
    , m_executor(executor)
    , m_notifier(notifier)
    , m_send(std::move(send))
    , m_listener(std::move(listener))
    , m_builtIns(executor)
    , m_rateGuard(executor)
{
}

SendPipeline::~SendPipeline() = default;

Notice SendPipeline::securityNotice(const std::string& url, const std::string& reason)
{
    Notice notice(NoticeKind::Error, "Security Error: " + reason);
    // When the setting alone stands between the URL and a send, offer to turn it on here
    // rather than send the user looking for it.
    if (!m_store.state().ui.allowPrivateNetworkAddresses && checkUrl(url, { true }).valid) {
        // The button may be pressed after the pipeline is gone, so its action, and that of the
        // confirmation it raises, test the weak pointer first.
        notice.action = NoticeAction { std::string(kAllowPrivateNetworkLabel),
            [this, alive = std::weak_ptr(m_alive)] {
                if (alive.expired())
                    return;
                m_store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
                m_notifier.notify({ NoticeKind::Info, std::string(kPrivateNetworkAllowedMessage),
                    NoticeAction { std::string(kSendAgainLabel), [this, alive] {
                                      if (alive.expired())
                                          return;
                                      // Either way the draft is read when the button is pressed,
                                      // so edits made since the refusal go along.
                                      if (m_listener.sendAgain)
                                          m_listener.sendAgain();
                                      else
                                          sendDraft();
                                  } } });
            } };
    }
    return notice;
}

SendPipeline::Handle SendPipeline::sendDraft(bool automatic)
{
    const State& state = m_store.state();
    // A copy, because dispatches and listeners may change the state while the flight still needs
    // this version for its checks.
    const Request draft = state.request.draft();
    const Environment* environment = activeEnvironment(state.environment);
    auto prepared = prepareSend(
        draft, { environment, &m_builtIns, draftVariableLayers(state.collection, draft) }, state.ui);
    if (!prepared) {
        const Error& error = prepared.error();
        // Just this error code can lead to the button that changes the setting; other refusals
        // show their message alone.
        if (error.code == kUnsafeUrl)
            m_notifier.notify(securityNotice(draft.url, error.message));
        else
            m_notifier.notify({ NoticeKind::Error, error.message });
        return {};
    }
    // Comes after preparation, so a draft refused there never reaches the guard. It is given the
    // draft as typed, with its placeholders still in place.
    const RateDecision rate = m_rateGuard.check(draft.url, draft.method, draft.headers, draft.params);
    if (!rate.allowed()) {
        const bool duplicate = rate.kind == RateDecision::Kind::Duplicate;
        m_notifier.notify({ duplicate ? NoticeKind::Info : NoticeKind::Warning, rate.message });
        return {};
    }

    auto flight = std::make_shared<Handle::Flight>();
    flight->automatic = automatic;
    flight->start = m_executor.nowMs();
    flight->sent = std::move(prepared->sent);
    flight->draft = draft;
    if (environment) {
        flight->environment = HistoryEnvironment { environment->id, environment->name, {} };
        m_notifier.notify({ NoticeKind::Info, "Using environment: " + environment->name });
    }
    // Raised before the send function is called: one that answered at once would otherwise lower
    // the count before it was raised.
    setBusy(+1);

    const std::weak_ptr<bool> alive = m_alive;
    // Does not capture the flight, which owns this function: a shared pointer here would form a
    // cycle and the flight would never be freed.
    flight->onCancel = [this, alive] {
        if (alive.expired())
            return;
        setBusy(-1);
        if (m_listener.showOutcome)
            m_listener.showOutcome(
                std::unexpected(TransportFailure { FailureKind::Cancelled, "Request cancelled" }));
        m_notifier.notify({ NoticeKind::Info, "Request cancelled" });
    };
    // The callback keeps the flight alive until the answer comes. Testing ended matters even after
    // the transfer is stopped, since a preparation failure already posted has no transfer to stop.
    flight->cancelTransfer = sendWithCookies(
        m_store, m_executor, m_send, prepared->options, [this, alive, flight](SendOutcome outcome) {
            if (!alive.expired() && !flight->ended)
                finish(flight, std::move(outcome));
        });
    Handle handle;
    handle.m_flight = std::move(flight);
    return handle;
}

void SendPipeline::finish(const std::shared_ptr<Handle::Flight>& flight, SendOutcome outcome)
{
    // Marked first, so that in the listener calls below running() is already false and cancel()
    // has no effect.
    flight->ended = true;
    // Written before the listener is told, so a listener that reads the store finds the entry.
    record(*flight, outcome);
    if (m_listener.showOutcome)
        m_listener.showOutcome(outcome);
    if (outcome)
        check(*flight, *outcome);
    if (outcome && flight->automatic) {
        m_notifier.notify({ NoticeKind::Success, "You just called a real API! Explore the response below.",
            std::nullopt, kGreetingDuration });
    }
    // Balances the +1 of sendDraft. It comes last, so the screens stay busy until the captured
    // values are stored.
    setBusy(-1);
}

void SendPipeline::check(const Handle::Flight& flight, const Response& response)
{
    const State& state = m_store.state();
    // The environment active when the answer arrives, which need not be the one noted in the
    // flight.
    const Environment* environment = activeEnvironment(state.environment);
    const CheckOutcome checks = checkResponse(flight.draft, response,
        { environment, &m_builtIns, draftVariableLayers(state.collection, flight.draft) });
    if (m_listener.showChecks)
        m_listener.showChecks(checks);
    // Ids copied first: each dispatch below may move the state they come from.
    const std::string environmentId = environment ? environment->id : std::string();
    const std::optional<std::string> collectionId
        = flight.draft.sourceInfo ? std::optional(flight.draft.sourceInfo->collectionId) : std::nullopt;
    std::vector<std::string> dropped;
    for (const CapturedValue& value : checks.captures.values) {
        // A collection value needs the draft's source collection, and a value of another scope
        // needs an active environment. One whose target is missing is not moved to the other
        // target but named in the warning below.
        if (value.scope == capture_scope::kCollection && collectionId)
            m_store.dispatch(
                ops::collection::SetVariable { *collectionId, std::nullopt, value.variable, value.value });
        else if (value.scope != capture_scope::kCollection && !environmentId.empty())
            m_store.dispatch(ops::environment::AddVariable { environmentId, value.variable, value.value });
        else
            dropped.push_back(value.variable);
    }
    if (!dropped.empty()) {
        std::string names;
        for (const std::string& name : dropped)
            names += (names.empty() ? "" : ", ") + name;
        m_notifier.notify({ NoticeKind::Warning,
            "Captured values were not kept (" + names
                + "): no environment is active, or the request is not saved in a collection" });
    }
}

void SendPipeline::record(const Handle::Flight& flight, const SendOutcome& outcome)
{
    HistoryEntry entry;
    // Without a new id the start time serves: a start of 1500 gives "sent-1500".
    entry.id = newId().value_or("sent-" + std::to_string(flight.start));
    entry.timestamp = flight.start;
    entry.request = flight.sent;
    entry.duration = m_executor.nowMs() - flight.start;
    entry.environment = flight.environment;
    if (outcome) {
        entry.status = outcome->metadata.status;
        entry.response = *outcome;
    } else {
        entry.error = outcome.error().cause;
        entry.failure = std::string(failureKindName(outcome.error().kind));
    }
    // Copied before the entry is moved away, because the body is cached under the same id.
    const std::string id = entry.id;
    m_store.dispatch(ops::history::AddHistoryEntry { std::move(entry) });
    // The stored state is text: a body that is not UTF-8 would come back altered, so it is not kept.
    if (outcome && !outcome->body.empty() && isValidUtf8(outcome->body))
        m_store.dispatch(ops::responseBodyCache::CacheBody { id, outcome->body });
}

// Reports just the changes between idle and busy: with two overlapping sends the count goes 0, 1,
// 2, 1, 0 and the listener hears true at the first step and false at the last.
void SendPipeline::setBusy(int change)
{
    const bool wasBusy = m_sendsUnderWay > 0;
    m_sendsUnderWay += change;
    if (wasBusy != (m_sendsUnderWay > 0) && m_listener.busyChanged)
        m_listener.busyChanged(m_sendsUnderWay > 0);
}

} // namespace brindlet
