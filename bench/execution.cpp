// Request execution: resolving a request with a 1 MB JSON body (against parsing and writing the
// same text with the JSON library as the reference), and the collection runner sending to a
// local server (against the same requests sent with bare libcurl in the same run, and with three
// assertions and a capture on every request against the same run without them).

#include "core/execution/CollectionRunner.h"
#include "core/execution/HttpClient.h"
#include "core/execution/Variables.h"
#include "core/model/Environment.h"
#include "core/model/Json.h"
#include "core/model/Request.h"
#include "core/runtime/ManualExecutor.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"

#include "support/TinyServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <sys/resource.h>

#include <atomic>
#include <thread>

namespace {

using namespace brindlet;
using bench::TinyServer;

// The resolving benchmark and its JSON reference work on the same generated text, whose
// placeholders sit inside strings so that it parses even before they are replaced. The runner
// benchmarks differ only in their flags and request count: runCollection builds a store, client
// and runner, starts a run and then drives the executor on the benchmark thread until the
// completion callback reports the result. They share one server with the bare libcurl loop. Set-up
// stays outside the timed loops, and per_request is the figure to compare across different request
// counts.
std::string jsonBody(std::size_t bytes)
{
    std::string body = "{\"items\": [";
    for (int i = 0; body.size() < bytes; ++i) {
        body += i ? "," : "";
        body += R"({"id": )" + std::to_string(i)
            + R"(, "name": "item {{name}}", "price": 12.50, "tags": ["a", "b"]})";
    }
    return body + "]}";
}

void BM_ResolveRequest1MbJson(benchmark::State& state)
{
    Environment environment;
    environment.name = "Bench";
    // The one variable is used in the URL and in the name of every body item, so replacements are
    // spread over the whole text instead of being found once at the start.
    environment.variables.set("name", "value");
    Request request;
    request.method = "POST";
    request.url = "https://api.test/{{name}}";
    request.bodyType = "json";
    request.body.json = jsonBody(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveRequest(request, VariableScope { &environment }));
    // Counts the bytes of the template, not of the resolved text, which keeps the throughput on
    // the same basis as the reference below.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.body.json->size()));
}
BENCHMARK(BM_ResolveRequest1MbJson)->Unit(benchmark::kMillisecond);

void BM_ReferenceParseAndWrite1MbJson(benchmark::State& state)
{
    // The same size argument as above gives the same text. Writing with an indent of 2 makes the
    // output larger than the input, yet only input bytes are counted.
    const std::string body = jsonBody(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(body).dump(2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReferenceParseAndWrite1MbJson)->Unit(benchmark::kMillisecond);

TinyServer& server()
{
    static TinyServer instance;
    return instance;
}

class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

// What a checked request of a run typically carries: three assertions and one capture.
void addChecks(Request& request)
{
    // The checks fit a reply with status 200, a Content-Type containing "text" and a body that is
    // exactly "ok"; the server's answer and these values have to change together.
    request.assertions = std::vector<Assertion> { { "", "status", "", "equals", "200", true, {} },
        { "", "header", "Content-Type", "contains", "text", true, {} },
        { "", "body", "", "matches", "^ok$", true, {} } };
    request.captures = std::vector<Capture> { { "answer", "regex", "(o)k", "environment", true, {} } };
}

// Ids are the decimal indexes "0", "1" and so on, so they are unique within the collection. Each
// item is moved into its node, which is why it is declared anew on every pass.
Collection collectionOf(int requests, const std::string& url, bool checked = false)
{
    Collection collection;
    collection.id = "bench";
    collection.name = "Bench";
    for (int i = 0; i < requests; ++i) {
        RequestItem item;
        item.id = std::to_string(i);
        item.name = "Request " + item.id;
        item.request.url = url;
        item.request.headers = { { "Accept", "text/plain", true, {} } };
        fillBodyDefaults(item.request.body);
        if (checked)
            addChecks(item.request);
        collection.items.push_back(CollectionNode { std::move(item) });
    }
    return collection;
}

// Linux reports ru_maxrss in kilobytes and as the highest value since the process started. It
// never falls, so a benchmark that runs later also shows the peak of earlier ones; run one alone
// to read its own figure.
long peakRssKb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void runCollection(benchmark::State& state, bool parallel, bool checked = false)
{
    const int requests = static_cast<int>(state.range(0));
    // Later objects take references to earlier ones, and locals are destroyed in reverse order, so
    // the executor and store outlive the runner that uses them.
    ManualExecutor executor;
    Store store(executor);
    SilentNotifier notifier;
    HttpClient client;
    CollectionRunner runner(store, executor, notifier,
        transportSender(client, executor, [](const std::string&) -> Result<std::string> { return ""; }));
    // The requests go to a local server, so this setting is dispatched before the first run
    // starts.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    RunOptions options;
    options.collection = collectionOf(requests, server().url(), checked);
    options.runInParallel = parallel;
    for (auto _ : state) {
        // The callback writes to these two locals by reference, so an iteration must not end
        // before it has been called; the loop below waits for exactly that. `done` is a plain bool
        // and relies on the callback running on this thread.
        bool done = false;
        int failed = 0;
        runner.run(options, {}, [&](const RunResult& result) {
            done = true;
            failed = result.failedRequests;
        });
        // Queued work runs only when runPending() is called, so without this loop a run could not
        // progress past its first queued step. Yielding lets other threads proceed between rounds,
        // but the loop still spins, so processor time includes waiting.
        while (!done) {
            executor.runPending();
            std::this_thread::yield();
        }
        if (failed)
            state.SkipWithError("requests failed");
    }
    // Inverted rate, in seconds per request: 550 requests in 1.1 s per iteration give 0.002 s.
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(requests),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}

void BM_RunnerSequential(benchmark::State& state)
{
    runCollection(state, false);
}
// The argument arrives as state.range(0) and sets the number of requests; the variant with checks
// and the libcurl loop use the same 550.
BENCHMARK(BM_RunnerSequential)->Arg(550)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunnerSequentialWithChecks(benchmark::State& state)
{
    runCollection(state, false, true);
}
BENCHMARK(BM_RunnerSequentialWithChecks)->Arg(550)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunnerParallel(benchmark::State& state)
{
    runCollection(state, true);
}
// Sends 200 requests instead of 550, so its iteration time cannot be set beside the sequential
// ones; per_request can.
BENCHMARK(BM_RunnerParallel)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Has to report all bytes as consumed, otherwise libcurl ends the transfer with a write error.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The reference: the same requests, one after another on one reused libcurl handle.
void BM_BareLibcurlSequential(benchmark::State& state)
{
    const int requests = static_cast<int>(state.range(0));
    const std::string url = server().url();
    // One handle serves all iterations, so libcurl can keep its connection open between requests
    // when the server allows it. The header list is not copied and has to stay alive until the
    // loop is over.
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/plain");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    for (auto _ : state) {
        for (int i = 0; i < requests; ++i) {
            if (curl_easy_perform(curl) != CURLE_OK)
                state.SkipWithError("libcurl failed");
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(requests),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLibcurlSequential)->Arg(550)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
