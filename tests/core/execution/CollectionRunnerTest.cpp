/*
 * Runs request collections through a CollectionRunner and checks the result together with progress
 * reports, notices, history and the requests sent. The fixture pairs a fake sender with a manual
 * executor whose clock moves only when told to, so long delays cost no real time. Tests pump that
 * executor until the final callback delivers the result. The last two tests use a real HttpClient
 * against running servers, so they sleep between pumps instead of moving the clock.
 */
#include "ExecutionFakes.h"

#include "core/execution/CollectionRunner.h"
#include "core/execution/HttpClient.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "support/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace brindlet {
namespace {

using namespace std::chrono_literals;

CollectionNode requestNode(std::string id, std::string url)
{
    RequestItem item;
    // Copied and not moved, because the name on the next line still needs the id.
    item.id = id;
    item.name = "Request " + id;
    item.request.url = std::move(url);
    fillBodyDefaults(item.request.body);
    return CollectionNode { std::move(item) };
}

CollectionNode folderNode(std::string id, std::vector<CollectionNode> items)
{
    Folder folder;
    folder.id = std::move(id);
    folder.name = "Folder";
    folder.items = std::move(items);
    return CollectionNode { std::move(folder) };
}

Collection collectionOf(std::vector<CollectionNode> items)
{
    Collection collection;
    collection.id = "c1";
    // This name shows up again in the history as the tag "collection:Shop".
    collection.name = "Shop";
    collection.items = std::move(items);
    return collection;
}

// Answers with the status named by the URL's last path segment ("https://x/404" gets 404); 0
// stands for a send that got no answer.
SendOutcome statusFromUrl(const SendOptions& options)
{
    const int status = std::stoi(options.url.substr(options.url.rfind('/') + 1));
    if (status == 0)
        return std::unexpected(TransportFailure { FailureKind::Refused, "Connection refused" });
    Response response;
    response.metadata.status = status;
    response.body = "body of " + options.url;
    return response;
}

class CollectionRunnerTest : public ::testing::Test {
protected:
    CollectionRunnerTest() { m_sender.respond = statusFromUrl; }

    // Starts a run and pumps it to its end. Each round runs the ready tasks and then moves the
    // clock by step. With the default of 0 ms the clock stands still, so a test with a delay has
    // to pass a step. The limit on rounds turns a run that never ends into a failure instead of a
    // hang.
    RunResult runToEnd(RunOptions options, std::chrono::milliseconds step = 0ms)
    {
        std::optional<RunResult> final;
        m_runner.run(
            std::move(options),
            [this](const RunProgress& p) {
                // A report with sending set marks a start and is kept out of the percentages.
                // Other reports follow a finished request, or close the run when they carry no
                // latest result.
                if (p.sending) {
                    m_reported.push_back("sending " + p.sending->id);
                    return;
                }
                m_progress.push_back(p.percent);
                m_reported.push_back(p.latest ? p.latest->requestId : std::string("end"));
            },
            [&](const RunResult& r) { final = r; });
        for (int i = 0; i < 10'000 && !final; ++i) {
            m_executor.runPending();
            if (!final)
                m_executor.advance(step);
        }
        EXPECT_TRUE(final);
        // An unfinished run gives an empty result, so the calling test can go on to its own
        // checks.
        return final.value_or(RunResult {});
    }
    const std::vector<HistoryEntry>& history() const { return m_store.state().history.entries; }

    ManualExecutor m_executor;
    Store m_store { m_executor };
    RecordingNotifier m_notifier;
    FakeSender m_sender;
    // Built from the store, executor, notifier and sender, so it must be declared after them; it
    // is then also destroyed before them.
    CollectionRunner m_runner { m_store, m_executor, m_notifier, m_sender.function(m_executor) };
    std::vector<double> m_progress;
    // The request each report names ("sending 1" when it starts), "end" for the last report.
    std::vector<std::string> m_reported;
};

TEST(CollectRunRequests, WalksTheTreeInOrderKeepingTheSelection)
{
    // The collected items are pointers into this tree, so it has to outlive them.
    const Collection c = collectionOf({ requestNode("a", ""),
        folderNode("f", { requestNode("b", ""), folderNode("g", { requestNode("c", "") }) }),
        requestNode("d", "") });
    std::vector<std::string> ids;
    for (const RequestItem* item : collectRunRequests(c.items))
        ids.push_back(item->id);
    EXPECT_EQ(ids, (std::vector<std::string> { "a", "b", "c", "d" }));
    // The selection names d before b, but the result keeps the order of the tree.
    const auto selected = collectRunRequests(c.items, std::vector<std::string> { "d", "b" });
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0]->id, "b");
    EXPECT_TRUE(collectRunRequests({}).empty());
}

TEST_F(CollectionRunnerTest, RunsAFolderInOrderAndRecordsEveryRequest)
{
    RunOptions options;
    options.collection = collectionOf({ folderNode("f",
        { requestNode("1", "https://api.test/200"), requestNode("2", "https://api.test/404"),
            requestNode("3", "{{base}}/200"), requestNode("4", "https://api.test/0"),
            requestNode("5", "https://api.test/201") }) });
    // 200 and 201 pass. The 404, the unresolved {{base}} and the refused connection fail, which
    // makes 2 passed and 3 failed.
    const RunResult result = runToEnd(options);

    EXPECT_EQ(result.status, "failed");
    EXPECT_EQ(result.totalRequests, 5);
    EXPECT_EQ(result.passedRequests, 2);
    EXPECT_EQ(result.failedRequests, 3);
    ASSERT_EQ(result.results.size(), 5u);
    EXPECT_EQ(result.results[2].error,
        "Unresolved environment variables: {{base}} in URL. No environment selected. Please select an "
        "environment or define these variables.");
    // Request 3 never reaches the sender, because its URL still holds a placeholder without a
    // value.
    EXPECT_EQ(m_sender.sent.size(), 4u);
    // The options set no timeout, so this is the default.
    EXPECT_EQ(m_sender.sent[0].timeout_ms, 30000);
    // Each of the five finished requests adds 20, and the second 100 is the closing report.
    EXPECT_EQ(m_progress, (std::vector<double> { 20, 40, 60, 80, 100, 100 }));
    // Request 3 reports a start and an end like the others, although nothing is sent for it.
    EXPECT_EQ(m_reported,
        (std::vector<std::string> { "sending 1", "1", "sending 2", "2", "sending 3", "3", "sending 4", "4",
            "sending 5", "5", "end" }));
    EXPECT_EQ(m_notifier.texts(), (Texts { "Collection run finished: 3 of 5 requests failed." }));

    ASSERT_EQ(history().size(), 5u);
    const HistoryEntry& first = history().back(); // newest first
    EXPECT_TRUE(first.id.starts_with("1-" + std::to_string(m_executor.nowMs()) + "-"));
    // Two characters for "1-", then the digits of the time, one for the dash and nine for the
    // ending. The clock did not move during the run, so the time is still the current one.
    EXPECT_EQ(first.id.size(), 2 + std::to_string(m_executor.nowMs()).size() + 1 + 9);
    EXPECT_EQ(first.tags, (std::vector<std::string> { "collection:Shop" }));
    EXPECT_EQ(first.request.method, "GET");
    EXPECT_EQ(first.request.body, "{}");
    EXPECT_EQ(first.status, 200);
    // With the newest entry first, index 1 is request 4 and index 2 is request 3.
    EXPECT_FALSE(history()[1].status); // no answer is recorded as no status
    EXPECT_EQ(history()[1].error, "no answer: Connection refused");
    EXPECT_EQ(history()[1].failure, "refused");
    EXPECT_EQ(history()[1].request.composed->url, "https://api.test/0");
    EXPECT_FALSE(history()[2].status);
    EXPECT_TRUE(history()[2].error);
    EXPECT_FALSE(m_runner.running());
}

TEST_F(CollectionRunnerTest, ResolvesEachRequestWithItsFoldersAndCollectionVariables)
{
    RunOptions options;
    options.collection = collectionOf({ folderNode("f", { requestNode("1", "{{base}}/{{status}}") }),
        requestNode("2", "{{base}}/{{status}}") });
    // The environment wins over the collection for base, and the folder wins over the collection
    // for status. Request 1 in the folder therefore gets env.test/202, while request 2 outside it
    // gets env.test/201.
    options.collection.variables = TextMap { { { "base", "https://api.test" }, { "status", "201" } } };
    std::get<Folder>(options.collection.items[0].value).variables = TextMap { { { "status", "202" } } };
    Environment environment;
    environment.variables = TextMap { { { "base", "https://env.test" } } };
    options.environment = environment;
    const RunResult result = runToEnd(options);

    EXPECT_EQ(result.status, "completed");
    ASSERT_EQ(m_sender.sent.size(), 2u);
    EXPECT_EQ(m_sender.sent[0].url, "https://env.test/202");
    EXPECT_EQ(m_sender.sent[1].url, "https://env.test/201");
}

TEST_F(CollectionRunnerTest, StopOnErrorSkipsTheRestAndEndsTheIterations)
{
    RunOptions options;
    options.collection = collectionOf({ requestNode("1", "https://api.test/500"),
        requestNode("2", "https://api.test/200"), requestNode("3", "https://api.test/200") });
    options.stopOnError = true;
    options.iterations = 3;
    const RunResult result = runToEnd(options);
    EXPECT_EQ(result.status, "failed");
    // Three requests in three passes make 9. The first one fails, and the other 8 are skipped: 2
    // in the first pass and 6 in the passes that never start.
    EXPECT_EQ(result.totalRequests, 9);
    EXPECT_EQ(result.failedRequests, 1);
    EXPECT_EQ(result.skippedRequests, 8); // the passes that never started count too
    EXPECT_EQ(m_sender.sent.size(), 1u);
    // The notice counts only the pass that was started, although three were asked for.
    EXPECT_EQ(m_notifier.texts(),
        (Texts { "Collection run finished: 1 of 9 requests failed across 1 iteration." }));
    // One failed and two skipped entries from the first pass; the passes that never started leave
    // no entries.
    EXPECT_EQ(history().size(), 3u); // skipped requests are recorded too
}

TEST_F(CollectionRunnerTest, WaitsAfterEachRequestAndAStopEndsTheWait)
{
    RunOptions options;
    options.collection = collectionOf({ requestNode("1", "https://api.test/200"),
        requestNode("2", "https://api.test/200"), requestNode("3", "https://api.test/200") });
    options.delayMs = 2000;
    const std::int64_t start = m_executor.nowMs();
    RunResult result = runToEnd(options, 100ms);
    // Three waits of 2000 ms: the delay also follows the last request.
    EXPECT_GE(m_executor.nowMs() - start, 6000);
    EXPECT_EQ(result.status, "completed");
    EXPECT_EQ(m_notifier.texts(), (Texts { "Collection run passed: all 3 requests passed." }));

    // Drops the first run's notice so that the texts below belong to the second run alone.
    m_notifier.notices.clear();
    std::optional<RunResult> stopped;
    m_runner.run(options, {}, [&](const RunResult& r) { stopped = r; });
    m_executor.runPending();
    // 500 ms falls inside the 2000 ms wait after the first request.
    m_executor.advance(500ms);
    m_runner.stop();
    // The clock is not moved after the stop, so the run can only end here if the stop cuts the
    // wait short.
    m_executor.runPending();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->status, "stopped");
    EXPECT_EQ(stopped->skippedRequests, 2);
    EXPECT_EQ(m_notifier.texts(),
        (Texts { "Stopping collection run...", "Collection run stopped: 1 of 3 requests ran, 0 failed." }));
}

TEST_F(CollectionRunnerTest, ParallelPassesStartEveryRequestAtOnce)
{
    RunOptions options;
    options.collection = collectionOf({ requestNode("1", "https://api.test/200"),
        requestNode("2", "https://api.test/204"), requestNode("3", "https://api.test/200") });
    options.runInParallel = true;
    options.delayMs = 5000; // ignored in parallel
    options.iterations = 2;
    m_runner.run(options, {}, {});
    // All three requests of the first pass go out inside run(), before the executor is pumped.
    EXPECT_EQ(m_sender.sent.size(), 3u);
    m_executor.runPending();
    EXPECT_FALSE(m_runner.running());
    // The passes still follow one another: the second three go out only once the executor runs.
    // The clock has not moved, so the 5000 ms delay played no part.
    EXPECT_EQ(m_sender.sent.size(), 6u);
    EXPECT_EQ(
        m_notifier.texts(), (Texts { "Collection run passed: all 6 requests passed across 2 iterations." }));
}

TEST_F(CollectionRunnerTest, AStopAbortsTheRequestInFlightAndTheCountsAddUp)
{
    // Answers now wait in pending until the test hands them over, so a request can be caught while
    // it is in flight.
    m_sender.holdAnswers = true;
    m_sender.cancelAnswers = true;
    RunOptions options;
    options.collection = collectionOf(
        { requestNode("1", "https://api.test/200"), requestNode("2", "https://api.test/200") });
    options.iterations = 3;
    std::optional<RunResult> final;
    m_runner.run(options, {}, [&](const RunResult& r) { final = r; });
    for (int answered = 0; answered < 3; ++answered) { // pass 1 and the first request of pass 2
        m_executor.runPending();
        // Takes the callback out of the list and leaves an empty one before calling it with the
        // answer for the request sent last.
        std::exchange(m_sender.pending.back(), {})(Exchange { statusFromUrl(m_sender.sent.back()), {} });
    }
    m_executor.runPending();
    ASSERT_EQ(m_sender.sent.size(), 4u); // the second request of pass 2 is in flight
    m_runner.stop();
    m_executor.runPending();
    ASSERT_TRUE(final);
    EXPECT_EQ(final->status, "stopped");
    // Two requests in three passes make 6: three were answered, and three count as skipped, namely
    // the aborted one and both of pass 3. The aborted request is not a failure, so the counts
    // still add up.
    EXPECT_EQ(final->totalRequests, 6);
    EXPECT_EQ(final->passedRequests, 3);
    EXPECT_EQ(final->failedRequests, 0);
    EXPECT_EQ(final->skippedRequests, 3);
    EXPECT_EQ(final->results.back().error, "stopped before the answer came");
    // The aborted request is left out of the requests that ran, but its pass counts among the
    // iterations.
    EXPECT_EQ(m_notifier.texts().back(),
        "Collection run stopped: 3 of 6 requests ran across 2 iterations, 0 failed.");
}

TEST_F(CollectionRunnerTest, AssertionsJudgeTheAnswerAndCapturesReachTheNextRequests)
{
    m_sender.respond = [](const SendOptions& options) -> SendOutcome {
        Response response;
        // Every request except the login gets a 404, so a pass among the others can only come from
        // its assertions.
        response.metadata.status = options.url.ends_with("/login") ? 200 : 404;
        response.body = R"({"token":"t-1"})";
        return response;
    };
    CollectionNode login = requestNode("login", "https://api.test/login");
    login.requestItem().request.assertions
        = std::vector<Assertion> { { "", "jsonPath", "$.token", "exists", "", true, {} } };
    login.requestItem().request.captures
        = std::vector<Capture> { { "token", "jsonPath", "$.token", "environment", true, {} } };
    // Nothing defines token before the run; its value has to come from the login's capture.
    CollectionNode orders = requestNode("orders", "https://api.test/orders?t={{token}}");
    // A 404 that the request expects passes; a failed assertion names itself.
    orders.requestItem().request.assertions
        = std::vector<Assertion> { { "", "status", "", "equals", "404", true, {} },
              { "has items", "jsonPath", "$.items", "exists", "", true, {} } };
    CollectionNode missing = requestNode("missing", "https://api.test/missing?t={{token}}");
    missing.requestItem().request.assertions
        = std::vector<Assertion> { { "", "status", "", "equals", "404", true, {} } };
    RunOptions options;
    options.collection
        = collectionOf({ login, orders, missing, requestNode("plain", "https://api.test/plain") });
    const RunResult result = runToEnd(options);

    ASSERT_EQ(m_sender.sent.size(), 4u);
    EXPECT_EQ(m_sender.sent[1].url, "https://api.test/orders?t=t-1");
    ASSERT_EQ(result.results.size(), 4u);
    EXPECT_EQ(result.results[0].captured, (std::vector<CapturedValue> { { "token", "t-1", "environment" } }));
    EXPECT_EQ(result.results[1].status, "failed");
    // The error joins the failed assertion's label with its message.
    EXPECT_EQ(result.results[1].error, "has items: no such value in the response");
    // The assertion that passed is kept next to the failed one.
    ASSERT_EQ(result.results[1].assertions.size(), 2u);
    EXPECT_TRUE(result.results[1].assertions[0].passed);
    EXPECT_EQ(result.results[2].status, "success");
    EXPECT_EQ(result.results[3].status, "failed"); // no assertions: a 404 fails
    EXPECT_EQ(result.results[3].error, "status 404 is not 2xx");
}

TEST_F(CollectionRunnerTest, AThousandRequestsRunWithoutTrouble)
{
    std::vector<CollectionNode> nodes;
    // Odd numbers are sent and get a 200, even ones fail on the missing variable, which gives 500
    // of each.
    for (int i = 0; i < 1000; ++i)
        nodes.push_back(requestNode(std::to_string(i), i % 2 ? "https://api.test/200" : "{{missing}}/200"));
    RunOptions options;
    options.collection = collectionOf(std::move(nodes));
    const RunResult result = runToEnd(options);
    EXPECT_EQ(result.passedRequests, 500);
    EXPECT_EQ(result.failedRequests, 500);
    // The run produces more results than a short history may hold, so its length is checked
    // against the store's own limit.
    EXPECT_LE(history().size(), static_cast<std::size_t>(m_store.state().history.maxEntries));
}

TEST_F(CollectionRunnerTest, AnEmptyCollectionCompletesAtOnce)
{
    RunOptions options;
    options.collection = collectionOf({});
    const RunResult result = runToEnd(options);
    EXPECT_EQ(result.status, "completed");
    // With no requests nothing can fail, so the run counts as completed and its notice says that
    // all 0 passed.
    EXPECT_EQ(result.totalRequests, 0);
    EXPECT_EQ(m_notifier.texts(), (Texts { "Collection run passed: all 0 requests passed." }));
}

TEST(CollectionRunnerOnTheWire, TimesOutThroughItsSettingAndSendsCookiesBack)
{
    test::FakeHttpServer server;
    ManualExecutor executor;
    Store store(executor);
    RecordingNotifier notifier;
    HttpClient client;
    CollectionRunner runner(store, executor, notifier,
        transportSender(client, executor, [](const std::string&) -> Result<std::string> { return ""; }));
    // Dispatched before the run starts, so that the setting holds from the first request on.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    RunOptions options;
    options.collection = collectionOf({ requestNode("1", server.url("/cookies")),
        requestNode("2", server.url("/slow-head?ms=2000")), requestNode("3", server.url("/echo")) });
    // The second URL asks the server to hold back its answer for 2000 ms, ten times this limit, so
    // it has to time out. The third request shows that the run goes on afterwards.
    options.timeoutMs = 200;
    std::optional<RunResult> result;
    runner.run(options, {}, [&](const RunResult& r) { result = r; });
    // Real network time passes here, so each round sleeps instead of moving the manual clock, and
    // the limit keeps a stuck run from hanging the test.
    for (int i = 0; i < 10'000 && !result; ++i) {
        executor.runPending();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(result);
    ASSERT_EQ(result->results.size(), 3u);
    EXPECT_EQ(result->results[0].status, "success");
    EXPECT_FALSE(result->results[1].response);
    EXPECT_EQ(result->results[1].error, "no answer: Request timed out after 200 ms");
    // The first letter is left out so that both "Cookie" and "cookie" match. The echoed request
    // has to carry what the first response set, even with a timeout in between.
    EXPECT_NE(result->results[2].response->body.find("ookie"), std::string::npos);
}

} // namespace
} // namespace brindlet

namespace brindlet {
namespace {

TEST(CollectionRunnerOnHttpbin, FollowsRedirectsKeepsCookiesAndJudgesStatuses)
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    // The test needs a running httpbin, so it is skipped and not failed when no address is given.
    if (!base)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
    ManualExecutor executor;
    Store store(executor);
    RecordingNotifier notifier;
    HttpClient client;
    CollectionRunner runner(store, executor, notifier,
        transportSender(client, executor, [](const std::string&) -> Result<std::string> { return ""; }));
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    RunOptions options;
    options.environment = Environment { "e", "httpbin", TextMap { { { "base", base } } }, {} };
    // "%3D" is an encoded equals sign, so the first answer sets the cookie flavour=oat, which the
    // second request has to send back.
    options.collection
        = collectionOf({ requestNode("1", "{{base}}/response-headers?Set-Cookie=flavour%3Doat"),
            requestNode("2", "{{base}}/cookies"), requestNode("3", "{{base}}/redirect/2"),
            requestNode("4", "{{base}}/status/404"), requestNode("5", "{{base}}/status/201") });
    std::optional<RunResult> result;
    runner.run(options, {}, [&](const RunResult& r) { result = r; });
    // Allows three times as many rounds as the fake server test, since five requests go to a
    // separate server.
    for (int i = 0; i < 30'000 && !result; ++i) {
        executor.runPending();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(result);
    const auto& results = result->results;
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].status, "success");
    EXPECT_EQ(Json::parse(results[1].response->body)["cookies"]["flavour"], "oat")
        << results[1].response->body;
    // The status is that of the page behind the two redirects, not of a redirect itself.
    EXPECT_EQ(results[2].response->metadata.status, 200);
    EXPECT_EQ(results[3].status, "failed");
    EXPECT_EQ(results[4].status, "success");
    // Only the 404 counts as failed; it has no assertion that expects it.
    EXPECT_EQ(notifier.texts(), (Texts { "Collection run finished: 1 of 5 requests failed." }));
}

} // namespace
} // namespace brindlet
