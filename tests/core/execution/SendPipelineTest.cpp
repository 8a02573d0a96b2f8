/*
 * Drives the send pipeline from the draft in the store to its visible effects. A test loads a
 * draft, calls sendDraft and lets the executor deliver the answer; the pipeline then updates
 * history, cookie jar and environment in the store, raises notices and calls the outcome, busy and
 * check callbacks. Most tests use a fake sender that records the options it gets and replies with
 * a preset answer, and the last uses the real transport against an in-process server. Time moves
 * only when a test advances it, so repeated sends must be spaced by hand.
 */
#include "ExecutionFakes.h"

#include "core/execution/HttpClient.h"
#include "core/execution/SendOptions.h"
#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"
#include "core/runtime/ManualExecutor.h"
#include "core/runtime/Notifier.h"
#include "core/state/PersistedBlob.h"
#include "core/state/Store.h"
#include "support/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace brindlet {
namespace {

using namespace std::chrono_literals;

Response okResponse(std::string body)
{
    Response response;
    response.body = std::move(body);
    response.metadata.status = 200;
    return response;
}

// The cookie names no domain, so the jar must take the host from the URL beside it. The empty
// second line must add nothing: tests that start with an empty jar expect one cookie from this
// pair.
const std::vector<ReceivedCookie> kSessionCookie { { "https://api.test/login", "sid=abc; Path=/" },
    { "https://api.test/login", "" } };

// Holds a pipeline wired to a real store and to fakes for time, notices and transport. The
// callbacks append to vectors, so a test can check how often and in what order they ran, not just
// the last value.
class SendPipelineTest : public ::testing::Test {
protected:
    SendPipelineTest()
        : m_pipeline(m_store, m_executor, m_notifier, m_sender.function(m_executor),
            { [this](const SendOutcome& outcome) { m_shown.push_back(outcome); },
                [this](bool busy) { m_busy.push_back(busy); },
                [this](const CheckOutcome& checks) { m_checks.push_back(checks); }, {} })
    {
        // Set after the sender function has been handed over: the fake reads its answer when a
        // send happens, which lets a test replace it at any point before sending.
        m_sender.answer = okResponse("hello");
        m_sender.cookies = kSessionCookie;
    }

    // sendDraft takes no request; it reads the draft from the store, so each change has to be
    // loaded again before it counts. Loading this way also cuts the tie to a collection.
    void setDraft(Request request) { m_store.dispatch(ops::request::LoadRequest { std::move(request) }); }
    // The tests rely on the added environment being active at once; none of them selects it.
    void addEnvironment(std::string name, TextMap variables)
    {
        m_store.dispatch(ops::environment::AddEnvironment { std::move(name), std::move(variables) });
    }
    static Request draft(std::string url)
    {
        Request r = makeEmptyRequest();
        r.url = std::move(url);
        return r;
    }
    const std::vector<HistoryEntry>& history() const { return m_store.state().history.entries; }

    // The order of these members matters. The store is built on the executor, and the pipeline on
    // all of the fakes, so it comes last; being destroyed first, it never outlives the vectors its
    // callbacks write to.
    ManualExecutor m_executor;
    Store m_store { m_executor };
    RecordingNotifier m_notifier;
    FakeSender m_sender;
    std::vector<SendOutcome> m_shown;
    std::vector<CheckOutcome> m_checks;
    std::vector<bool> m_busy;
    SendPipeline m_pipeline;
};

TEST_F(SendPipelineTest, RefusalsStopBeforeSendingWithTheirNotices)
{
    setDraft(draft(""));
    m_pipeline.sendDraft();
    setDraft(draft("http://localhost:3000"));
    m_pipeline.sendDraft();
    setDraft(draft("https://api.test/{{a}}"));
    Request withHeader = draft("https://api.test/{{a}}");
    // The row is disabled, yet its placeholder is still listed in the notice.
    withHeader.headers = { { "X", "{{off}}", false, {} } };
    setDraft(withHeader);
    m_pipeline.sendDraft();
    addEnvironment("Staging", {});
    // 600 ms is past the half-second duplicate window, so the repeated draft cannot be taken for a
    // double click.
    m_executor.advance(600ms);
    m_pipeline.sendDraft();

    // The last two notices come from the same draft. Their advice differs: without an environment
    // the user is told to select one, otherwise the active one is named.
    EXPECT_EQ(m_notifier.texts(),
        (Texts { "Please enter a URL", "Security Error: BLOCKED: Loopback addresses are forbidden",
            "Unresolved environment variables: {{a}} in URL, {{off}} in Header #1 value. No environment "
            "selected. "
            "Please select an environment or define these variables.",
            "Unresolved environment variables: {{a}} in URL, {{off}} in Header #1 value. Not defined in "
            "\"Staging\" environment." }));
    // The fake records a send as soon as sendDraft passes it on, so this holds without running the
    // executor. The busy callback stays silent too, so a refusal causes no flicker.
    EXPECT_TRUE(m_sender.sent.empty());
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(m_busy.empty());
}

TEST_F(SendPipelineTest, GuardsTheSendRate)
{
    Request get = draft("https://api.test/a");
    Request post = get;
    post.method = "POST";
    setDraft(get);
    m_pipeline.sendDraft();
    // One send in 5 ms is 200 per second, so the POST is refused as too fast.
    m_executor.advance(5ms);
    setDraft(post);
    m_pipeline.sendDraft();
    m_executor.advance(100ms);
    setDraft(get);
    // At 105 ms the GET passes, although the same GET went out at 0 ms: the guard compares with
    // the last send it examined, which was the refused POST. Only the next call repeats its
    // predecessor, so two sends go out and two notices appear.
    m_pipeline.sendDraft();
    m_pipeline.sendDraft();
    m_executor.runPending();

    ASSERT_EQ(m_notifier.notices.size(), 2u);
    EXPECT_EQ(m_notifier.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(m_notifier.notices[0].message,
        "Extreme request rate detected (200 req/s). This might crash the UI. Please slow down.");
    EXPECT_EQ(m_notifier.notices[1].kind, NoticeKind::Info);
    EXPECT_EQ(m_notifier.notices[1].message,
        "Duplicate request detected (likely accidental double-click). Please wait a moment.");
    EXPECT_EQ(m_sender.sent.size(), 2u);
}

TEST_F(SendPipelineTest, RecordsTheSendAsTypedWithWhatWasSent)
{
    addEnvironment("Staging", TextMap { { { "host", "api.test" }, { "tok", "secret" } } });
    CookieJarState jar;
    Cookie cookie;
    cookie.name = "old";
    cookie.value = "1";
    cookie.domain = "api.test";
    jar.cookies.push_back(cookie);
    PersistedSections sections;
    // Only the section that is set gets replaced: the environment added above is still active when
    // the request is sent.
    sections.cookieJar = jar;
    m_store.replaceSections(std::move(sections));

    Request r = draft("https://{{host}}/x");
    r.method = "POST";
    r.bodyType = "json";
    // The placeholder stands without quotes, so the body turns into valid JSON only after
    // substitution, with a number in its place.
    r.body.json = R"({"n":{{$timestamp}}})";
    AuthConfig auth;
    auth.type = "bearer";
    auth.bearerToken = "{{tok}}";
    r.auth = auth;
    setDraft(r);
    // The argument marks the send as an example, which earns the greeting once an answer arrives.
    const SendPipeline::Handle handle = m_pipeline.sendDraft(true);
    EXPECT_TRUE(handle.running());
    // The answer is delivered from the executor's queue, so the handle keeps running until this
    // call.
    m_executor.runPending();
    EXPECT_FALSE(handle.running());

    ASSERT_EQ(m_sender.sent.size(), 1u);
    const SendOptions& sent = m_sender.sent[0];
    EXPECT_EQ(sent.url, "https://api.test/x");
    EXPECT_EQ(*sent.headers.find("Cookie"), "old=1");
    EXPECT_EQ(sent.body, R"({"n":1700000000})");

    ASSERT_EQ(history().size(), 1u);
    // The entry mixes two views: URL and composed request stay as typed, while headers and body
    // show the resolved values. The jar's Cookie header went out but is left out of the record.
    const HistoryEntry& entry = history()[0];
    EXPECT_EQ(entry.request.url, "https://{{host}}/x");
    EXPECT_EQ(*entry.request.headers.find("Authorization"), "Bearer secret");
    EXPECT_FALSE(entry.request.headers.contains("Cookie"));
    EXPECT_EQ(entry.request.body, R"({"n":1700000000})");
    EXPECT_EQ(entry.request.composed, r);
    EXPECT_EQ(entry.status, 200);
    EXPECT_EQ(entry.environment->name, "Staging");
    EXPECT_EQ(entry.timestamp, m_executor.nowMs());
    // The response body is looked up in a cache of its own, under the id of the history entry.
    EXPECT_EQ(*cachedBody(m_store.state().responseBodyCache, entry.id), "hello");
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0]->body, "hello");

    const auto& cookies = m_store.state().cookieJar.cookies;
    // The cookie from before stays first and the one from the answer follows.
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[1].name, "sid");
    EXPECT_EQ(cookies[1].domain, "api.test");
    EXPECT_EQ(m_notifier.texts(),
        (Texts { "Using environment: Staging", "You just called a real API! Explore the response below." }));
    EXPECT_EQ(m_notifier.notices[1].duration, 5000ms);
}

TEST_F(SendPipelineTest, ADraftOpenedFromACollectionUsesItsVariablesAfterTheEnvironment)
{
    Collection shop;
    shop.id = "shop";
    shop.name = "Shop";
    // "tok" is defined in both places and "host" only here, so one URL shows both the precedence
    // of the environment and the fallback to the collection.
    shop.variables = TextMap { { { "host", "shop.test" }, { "tok", "from-collection" } } };
    RequestItem item;
    item.id = "item-1";
    item.name = "Orders";
    shop.items.push_back({ item });
    m_store.dispatch(ops::collection::ApplyCollectionsSnapshot { { shop }, SnapshotMode::Upsert });
    addEnvironment("Staging", TextMap { { { "tok", "from-environment" } } });

    Request r = draft("https://{{host}}/orders?t={{tok}}");
    // The source ties the draft to the collection by id; without it the collection's variables are
    // not consulted.
    m_store.dispatch(
        ops::request::LoadRequestFromCollection { r, SourceInfo { "shop", "item-1", "Orders", {} } });
    m_pipeline.sendDraft();
    m_executor.runPending();
    ASSERT_EQ(m_sender.sent.size(), 1u);
    EXPECT_EQ(m_sender.sent[0].url, "https://shop.test/orders?t=from-environment");

    // The same draft outside the collection has no value for {{host}}.
    setDraft(r);
    // No time has passed since the first send, yet the notice is about the variable and not about
    // a duplicate.
    m_pipeline.sendDraft();
    EXPECT_EQ(m_sender.sent.size(), 1u);
    EXPECT_EQ(m_notifier.texts().back(),
        "Unresolved environment variables: {{host}} in URL. Not defined in \"Staging\" environment.");
}

TEST_F(SendPipelineTest, ATransportFailureIsShownAndRecordedAsNoAnswer)
{
    // The error text ends up in the history entry as it is, while the kind is stored as the word
    // "refused".
    m_sender.answer = std::unexpected(TransportFailure { FailureKind::Refused, "Could not connect" });
    setDraft(draft("https://api.test/down"));
    m_pipeline.sendDraft(true);
    m_executor.runPending();
    ASSERT_EQ(history().size(), 1u);
    const HistoryEntry& entry = history()[0];
    // Status and response are empty rather than zero or blank, which sets a send without an answer
    // apart from an empty answer.
    EXPECT_FALSE(entry.status);
    EXPECT_FALSE(entry.response);
    EXPECT_EQ(entry.error, "Could not connect");
    EXPECT_EQ(entry.failure, "refused");
    ASSERT_EQ(m_shown.size(), 1u);
    ASSERT_FALSE(m_shown[0]);
    EXPECT_EQ(m_shown[0].error().kind, FailureKind::Refused);
    // No greeting for an example whose send got no answer.
    EXPECT_TRUE(m_notifier.notices.empty());
}

TEST_F(SendPipelineTest, EveryHopsCookiesGoIntoTheJarUnderTheirOwnHost)
{
    // Each entry pairs a hop's URL with the cookie line received there. Neither line names a
    // domain, so filing both under the draft's host would put "sid" in the wrong place.
    m_sender.cookies
        = { { "https://login.test/start", "step=1; Path=/" }, { "https://api.test/done", "sid=2" } };
    setDraft(draft("https://login.test/start"));
    m_pipeline.sendDraft();
    m_executor.runPending();
    const auto& cookies = m_store.state().cookieJar.cookies;
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[0].domain, "login.test");
    EXPECT_EQ(cookies[1].domain, "api.test");
}

TEST_F(SendPipelineTest, AnAnswerIsCheckedAndItsCapturesGoToTheActiveEnvironment)
{
    m_sender.answer = okResponse(R"({"token":"t-7","n":3})");
    addEnvironment("Staging", TextMap { { { "three", "3" } } });
    Request request = draft("https://api.test/login");
    // Expected values are resolved as well: {{three}} becomes "3", which equals the number 3 in
    // the body. The status check fails on purpose, since the answer is a 200.
    request.assertions = std::vector<Assertion> { { "", "jsonPath", "$.n", "equals", "{{three}}", true, {} },
        { "", "status", "", "equals", "201", true, {} } };
    request.captures = std::vector<Capture> { { "token", "jsonPath", "$.token", "environment", true, {} } };
    setDraft(request);
    m_pipeline.sendDraft();
    m_executor.runPending();
    ASSERT_EQ(m_checks.size(), 1u);
    ASSERT_EQ(m_checks[0].assertions.size(), 2u);
    EXPECT_TRUE(m_checks[0].assertions[0].passed);
    EXPECT_FALSE(m_checks[0].assertions[1].passed);
    EXPECT_TRUE(m_checks[0].captures.values.empty()); // a failed answer sets nothing

    // With the failing check gone the same answer passes, so the capture may now write to the
    // environment.
    request.assertions->pop_back();
    setDraft(request);
    // Two seconds take the repeat out of the duplicate window; otherwise it would be refused and
    // no second check would arrive.
    m_executor.advance(2s);
    m_pipeline.sendDraft();
    m_executor.runPending();
    ASSERT_EQ(m_checks.size(), 2u);
    EXPECT_TRUE(m_checks[1].passed);
    const Environment* staging = activeEnvironment(m_store.state().environment);
    ASSERT_TRUE(staging);
    // The lookup gives a null pointer when the name is absent; comparing with an empty text then
    // fails the test instead of crashing it.
    EXPECT_EQ(staging->variables.find("token") ? *staging->variables.find("token") : "", "t-7");
}

TEST_F(SendPipelineTest, ACancelledSendLeavesNoHistoryAndShowsTheCancel)
{
    // Keeps the reply callback in the fake, so the test can deliver the answer after the cancel.
    m_sender.holdAnswers = true;
    setDraft(draft("https://api.test/slow"));
    SendPipeline::Handle handle = m_pipeline.sendDraft(true);
    handle.cancel();
    // A second cancel must do nothing: the sender hears one cancel, and there is one outcome and
    // one notice.
    handle.cancel();
    EXPECT_EQ(m_sender.cancels, 1);
    EXPECT_FALSE(handle.running());
    // The late answer adds no history entry and no second outcome, but its cookie is still stored.
    m_sender.pending[0](Exchange { okResponse("late"), kSessionCookie });
    EXPECT_TRUE(history().empty());
    ASSERT_EQ(m_shown.size(), 1u);
    ASSERT_FALSE(m_shown[0]);
    EXPECT_EQ(m_shown[0].error().kind, FailureKind::Cancelled);
    EXPECT_TRUE(m_store.state().cookieJar.cookies.size() == 1u); // the jar still hears the server
    EXPECT_EQ(m_notifier.texts(), (Texts { "Request cancelled" }));
    // Busy is switched on and off once; neither the second cancel nor the late answer reports
    // again.
    EXPECT_EQ(m_busy, (std::vector<bool> { true, false }));
}

TEST_F(SendPipelineTest, TheCookieJarCanBeSwitchedOff)
{
    CookieJarState jar;
    // A disabled jar is cut off both ways: its cookie is not sent, and the one in the answer is
    // not stored, so the count stays at 1.
    jar.enabled = false;
    Cookie cookie;
    cookie.name = "c";
    cookie.domain = "api.test";
    jar.cookies.push_back(cookie);
    PersistedSections sections;
    sections.cookieJar = jar;
    m_store.replaceSections(std::move(sections));
    setDraft(draft("https://api.test/"));
    m_pipeline.sendDraft();
    m_executor.runPending();
    EXPECT_FALSE(m_sender.sent.at(0).headers.contains("Cookie"));
    EXPECT_EQ(m_store.state().cookieJar.cookies.size(), 1u);
}

TEST_F(SendPipelineTest, ALocalAddressRefusalOffersTheSettingThatLetsItThrough)
{
    setDraft(draft("http://localhost:8080/"));
    m_pipeline.sendDraft();
    ASSERT_EQ(m_notifier.notices.size(), 1u);
    // Notices carry their action as an optional, so its presence is asserted before it is used.
    ASSERT_TRUE(m_notifier.notices[0].action);
    EXPECT_EQ(m_notifier.notices[0].action->label, SendPipeline::kAllowPrivateNetworkLabel);

    m_notifier.notices[0].action->run();
    EXPECT_TRUE(m_store.state().ui.allowPrivateNetworkAddresses);
    // The confirmation offers to send the refused request again, and does.
    ASSERT_EQ(m_notifier.notices.size(), 2u);
    ASSERT_TRUE(m_notifier.notices[1].action);
    EXPECT_EQ(m_notifier.notices[1].action->label, SendPipeline::kSendAgainLabel);
    // No time has passed since the refusal, yet this send goes out: the refused attempt does not
    // count as a duplicate.
    m_notifier.notices[1].action->run();
    EXPECT_EQ(m_sender.sent.size(), 1u);

    // Refusals the setting cannot lift carry no button.
    m_notifier.notices.clear();
    // The setting is already on at this point, so the link-local address and the ftp scheme are
    // refused in spite of it.
    for (const char* url : { "http://169.254.169.254/latest", "ftp://example.com/" }) {
        setDraft(draft(url));
        m_pipeline.sendDraft();
    }
    ASSERT_EQ(m_notifier.notices.size(), 2u);
    EXPECT_FALSE(m_notifier.notices[0].action);
    EXPECT_FALSE(m_notifier.notices[1].action);
}

TEST_F(SendPipelineTest, TheStoredSettingLetsPrivateAddressesPass)
{
    PersistedSections sections;
    // The setting arrives as stored state here, not through the notice's action, and must have the
    // same effect.
    sections.ui = UiState {};
    sections.ui->allowPrivateNetworkAddresses = true;
    m_store.replaceSections(std::move(sections));
    setDraft(draft("http://192.168.1.20:8080/"));
    m_pipeline.sendDraft();
    EXPECT_EQ(m_sender.sent.size(), 1u);
}

// Through the real transport to an in-process server.
TEST(SendPipelineOnTheWire, SendsAndStoresCookiesFromTheServer)
{
    test::FakeHttpServer server;
    ManualExecutor executor;
    Store store(executor);
    RecordingNotifier notifier;
    HttpClient client;
    std::optional<Response> shown;
    SendPipeline pipeline(store, executor, notifier,
        transportSender(client, executor, [](const std::string&) -> Result<std::string> { return ""; }),
        { [&](const SendOutcome& outcome) { shown = outcome.value(); }, {}, {}, {} });
    // The server runs on this machine, so its address would be refused without this setting.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    store.dispatch(ops::environment::AddEnvironment { "Local", TextMap { { { "base", server.url("") } } } });

    // The network runs in real time while the executor's clock stands still, so the loop sleeps
    // for real and keeps running queued work until the handle finishes. It gives up after 5000
    // rounds, at least five seconds; "shown" then stays empty and the caller's assertion fails.
    const auto sendAndWait = [&](std::string url) {
        Request r = makeEmptyRequest();
        r.url = std::move(url);
        store.dispatch(ops::request::LoadRequest { r });
        // Clears the previous response, so that it cannot pass for the answer to this send.
        shown.reset();
        const auto handle = pipeline.sendDraft();
        for (int i = 0; i < 5000 && handle.running(); ++i) {
            executor.runPending();
            std::this_thread::sleep_for(1ms);
        }
        executor.advance(1s); // past the duplicate window
    };
    // This first call fills the jar with the server's two cookies; the next one has to bring them
    // back, so the order is fixed.
    sendAndWait("{{base}}/cookies");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->metadata.status, 200);
    EXPECT_EQ(store.state().cookieJar.cookies.size(), 2u);

    sendAndWait("{{base}}/echo");
    ASSERT_TRUE(shown);
    const Json echo = Json::parse(shown->body);
    bool cookieSent = false;
    // The echo lists headers with the name first. Both spellings are accepted because the case of
    // a header name carries no meaning in HTTP.
    for (const Json& header : echo["headers"])
        cookieSent |= header[0].get<std::string>() == "Cookie" || header[0].get<std::string>() == "cookie";
    EXPECT_TRUE(cookieSent) << shown->body;
    EXPECT_EQ(store.state().history.entries.size(), 2u);
}

} // namespace
} // namespace brindlet
