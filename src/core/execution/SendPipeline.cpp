#include "core/execution/SendPipeline.h"

#include "core/execution/CookieSelection.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/Transport.h"
#include "core/execution/Validation.h"
#include "core/execution/Variables.h"
#include "core/model/Id.h"
#include "core/model/Response.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/url/Url.h"

#include <chrono>
#include <exception>

namespace brindlet {

namespace {

constexpr std::chrono::milliseconds kGreetingDuration { 5000 };

std::string unresolvedMessage(
    const std::vector<UnresolvedVariable>& unresolved, const Environment* environment)
{
    std::string message = "Unresolved environment variables: " + describeUnresolved(unresolved) + ". ";
    if (environment)
        message += "Not defined in \"" + environment->name + "\" environment.";
    else
        message += "No environment selected. Please select an environment or define these variables.";
    return message;
}

} // namespace

struct SendPipeline::Handle::Flight {
    bool ended = false;
    bool automatic = false;
    std::int64_t start = 0;
    HistoryRequest sent;
    // The draft's rows as typed, for the entry of a send that failed before it was prepared.
    std::vector<KeyValueRow> draftHeaders;
    std::vector<KeyValueRow> draftParams;
    std::optional<HistoryEnvironment> environment;
    std::function<void()> cancelTransfer;
    std::function<void()> onCancel;
};

void SendPipeline::Handle::cancel()
{
    if (!m_flight || m_flight->ended)
        return;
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

SendFunction transportSender(HttpClient& client, Executor& executor, BinaryFileReader readFile)
{
    return [&client, &executor, readFile = std::move(readFile)](
               const SendOptions& options, std::function<void(Response)> done) -> std::function<void()> {
        const auto transfer = sendRequest(client, executor, options, readFile, std::move(done));
        if (!transfer)
            return [] {};
        return [&client, id = *transfer] { client.cancel(id); };
    };
}

std::function<void()> sendWithCookies(Store& store, const Executor& clock, const SendFunction& send,
    const SendOptions& options, std::function<void(Response)> done)
{
    const CookieJarState& jar = store.state().cookieJar;
    if (!jar.enabled)
        return send(options, std::move(done));

    const auto cookies = cookieHeaderFor(jar.cookies, options.url, clock.nowMs());
    const SendOptions* outgoing = &options;
    SendOptions withCookies;
    if (cookies) {
        withCookies = options;
        withCookies.headers.set("Cookie", *cookies);
        outgoing = &withCookies;
    }
    const Result<Url> url = parseUrl(options.url);
    std::string host = url ? url->hostname() : std::string();
    return send(*outgoing, [&store, host = std::move(host), done = std::move(done)](Response response) {
        for (std::string& cookie : headerValues(response.metadata.headers, "set-cookie")) {
            if (!cookie.empty())
                store.dispatch(ops::cookieJar::AddCookiesFromHeader { std::move(cookie), host });
        }
        done(std::move(response));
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
        notice.action = NoticeAction { std::string(kAllowPrivateNetworkLabel), [this, alive = std::weak_ptr(m_alive)] {
                                          if (alive.expired())
                                              return;
                                          m_store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
                                          m_notifier.notify({ NoticeKind::Info, std::string(kPrivateNetworkAllowedMessage) });
                                      } };
    }
    return notice;
}

SendPipeline::Handle SendPipeline::sendDraft(bool automatic)
{
    const State& state = m_store.state();
    const Request draft = state.request;
    if (draft.url.empty()) {
        m_notifier.notify({ NoticeKind::Error, "Please enter a URL" });
        return {};
    }
    const Verdict safe = checkUrl(draft.url, { state.ui.allowPrivateNetworkAddresses });
    if (!safe.valid) {
        m_notifier.notify(securityNotice(draft.url, safe.error));
        return {};
    }
    const RateDecision rate = m_rateGuard.check(draft.url, draft.method, draft.headers, draft.params);
    if (!rate.allowed()) {
        const bool duplicate = rate.kind == RateDecision::Kind::Duplicate;
        m_notifier.notify({ duplicate ? NoticeKind::Info : NoticeKind::Warning, rate.message });
        return {};
    }

    auto flight = std::make_shared<Handle::Flight>();
    flight->automatic = automatic;
    flight->start = m_executor.nowMs();
    flight->sent.method = draft.method;
    flight->sent.url = draft.url;
    flight->draftHeaders = draft.headers;
    flight->draftParams = draft.params;
    setBusy(+1);

    const Environment* environment = activeEnvironment(state.environment);
    if (environment)
        flight->environment = HistoryEnvironment { environment->id, environment->name, {} };
    const VariableScope scope { environment, &m_builtIns };
    const std::vector<UnresolvedVariable> unresolved = listUnresolvedVariables(draft, scope);
    if (!unresolved.empty()) {
        m_notifier.notify({ NoticeKind::Error, unresolvedMessage(unresolved, environment) });
        flight->ended = true;
        setBusy(-1);
        return {};
    }

    try {
        PreparedSend prepared = buildSendOptions(resolveRequest(draft, scope).value(), state.ui);
        prepared.sent.method = draft.method;
        prepared.sent.url = draft.url;
        flight->sent = std::move(prepared.sent);
        if (environment)
            m_notifier.notify({ NoticeKind::Info, "Using environment: " + environment->name });

        const std::weak_ptr<bool> alive = m_alive;
        flight->onCancel = [this, alive] {
            if (alive.expired())
                return;
            setBusy(-1);
            m_notifier.notify({ NoticeKind::Info, "Request cancelled" });
        };
        flight->cancelTransfer = sendWithCookies(
            m_store, m_executor, m_send, prepared.options, [this, alive, flight](Response response) {
                if (!alive.expired() && !flight->ended)
                    finish(flight, std::move(response));
            });
    } catch (const std::exception& e) {
        fail(*flight, e.what());
        flight->ended = true;
        setBusy(-1);
        return {};
    }
    Handle handle;
    handle.m_flight = std::move(flight);
    return handle;
}

void SendPipeline::finish(const std::shared_ptr<Handle::Flight>& flight, Response response)
{
    flight->ended = true;
    try {
        const std::int64_t duration = m_executor.nowMs() - flight->start;
        HistoryEntry entry;
        entry.id = newId().value();
        entry.timestamp = flight->start;
        entry.request = flight->sent;
        entry.duration = duration;
        entry.status = response.metadata.status;
        entry.environment = flight->environment;
        entry.response = response;
        const std::string id = entry.id;
        m_store.dispatch(ops::history::AddHistoryEntry { std::move(entry) });
        if (!response.body.empty())
            m_store.dispatch(ops::responseBodyCache::CacheBody { id, response.body });
        if (m_listener.showResponse)
            m_listener.showResponse(std::move(response));
        if (flight->automatic) {
            m_notifier.notify({ NoticeKind::Success,
                "You just called a real API! Explore the response below.", std::nullopt, kGreetingDuration });
        }
    } catch (const std::exception& e) {
        fail(*flight, e.what());
    }
    setBusy(-1);
}

void SendPipeline::fail(const Handle::Flight& flight, const std::string& message)
{
    m_notifier.notify({ NoticeKind::Error, "Request failed: " + message });
    HistoryEntry entry;
    entry.id = newId().value_or("failed-" + std::to_string(flight.start));
    entry.timestamp = flight.start;
    entry.request.method = flight.sent.method;
    entry.request.url = flight.sent.url;
    for (const KeyValueRow& row : flight.draftHeaders) {
        if (row.enabled)
            entry.request.headers.set(row.key, row.value);
    }
    for (const KeyValueRow& row : flight.draftParams) {
        if (row.enabled && !row.key.empty())
            entry.request.params.push_back({ { "key", row.key }, { "value", row.value } });
    }
    entry.duration = m_executor.nowMs() - flight.start;
    entry.error = message;
    entry.environment = flight.environment;
    m_store.dispatch(ops::history::AddHistoryEntry { std::move(entry) });
    if (m_listener.showResponse)
        m_listener.showResponse(std::nullopt);
}

void SendPipeline::setBusy(int change)
{
    const bool wasBusy = m_sendsUnderWay > 0;
    m_sendsUnderWay += change;
    if (wasBusy != (m_sendsUnderWay > 0) && m_listener.busyChanged)
        m_listener.busyChanged(m_sendsUnderWay > 0);
}

} // namespace brindlet
