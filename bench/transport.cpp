// The send path against bare libcurl, both talking to the same in-process server on loopback:
// the client's overhead per request, and the cost of receiving and decoding a large body.
#include "core/execution/HttpClient.h"
#include "core/execution/SendOptions.h"
#include "core/execution/Transport.h"
#include "core/model/Response.h"
#include "core/runtime/ManualExecutor.h"
#include "support/FakeHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

using namespace brindlet;

namespace {

constexpr int kSequentialGets = 1000;
// A short binary reply: the test server would brotli-compress a text one, and that work on the
// same two cores would swamp the client's own cost per request.
constexpr const char* kSmallReply = "/bytes?n=64";
constexpr std::size_t kLargeBody = 50 * 1024 * 1024;

brindlet::test::FakeHttpServer& server()
{
    static brindlet::test::FakeHttpServer instance;
    return instance;
}

// The owning thread's loop as the desktop program runs it: posted work wakes the waiting thread.
class WaitingExecutor final : public Executor {
public:
    void post(Task task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back(std::move(task));
        }
        m_wake.notify_one();
    }
    TimerId singleShot(Duration delay, Task task) override { return m_timers.singleShot(delay, std::move(task)); }
    TimerId repeating(Duration interval, Task task) override { return m_timers.repeating(interval, std::move(task)); }
    void cancel(TimerId id) override { m_timers.cancel(id); }
    std::int64_t nowMs() const override { return m_timers.nowMs(); }

    /// Runs posted work until one task has run.
    void runOne()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return !m_posted.empty(); });
        Task task = std::move(m_posted.front());
        m_posted.pop_front();
        lock.unlock();
        task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_posted;
    ManualExecutor m_timers; // the transport sets no timers of the executor
};

Result<std::string> noFiles(const std::string&)
{
    return std::unexpected(Error::make("unused", "unused"));
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Resident-set peak of the process since the last reset, in bytes.
std::size_t residentPeakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

std::size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

Response sendThroughClient(HttpClient& client, WaitingExecutor& executor, const SendOptions& options)
{
    Response answer;
    sendRequest(client, executor, options, noFiles, [&](Response response) { answer = std::move(response); });
    executor.runOne();
    return answer;
}

void BM_SequentialGets_Client(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    SendOptions options;
    options.url = server().url(kSmallReply);
    for (auto _ : state) {
        for (int i = 0; i < kSequentialGets; ++i) {
            const Response response = sendThroughClient(client, executor, options);
            if (response.metadata.status != 200)
                state.SkipWithError("unexpected status");
        }
    }
    state.counters["per_get_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSequentialGets,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SequentialGets_BareCurl(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    const std::string url = server().url(kSmallReply);
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (auto _ : state) {
        for (int i = 0; i < kSequentialGets; ++i) {
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK)
                state.SkipWithError("transfer failed");
        }
    }
    state.counters["per_get_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSequentialGets,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    curl_easy_cleanup(easy);
}

void BM_LargeBody_Client(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    SendOptions options;
    options.url = server().url("/bytes?n=" + std::to_string(kLargeBody));
    double peakRatio = 0;
    for (auto _ : state) {
        const std::size_t before = residentBytes();
        resetResidentPeak();
        const Response response = sendThroughClient(client, executor, options);
        if (response.body.size() != kLargeBody)
            state.SkipWithError("short body");
        peakRatio = std::max(peakRatio, static_cast<double>(residentPeakBytes() - before) / kLargeBody);
    }
    state.counters["peak_over_body"] = peakRatio;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBody));
}

void BM_LargeBody_BareCurl(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    const std::string url = server().url("/bytes?n=" + std::to_string(kLargeBody));
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    double peakRatio = 0;
    for (auto _ : state) {
        const std::size_t before = residentBytes();
        resetResidentPeak();
        std::string body;
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kLargeBody)
            state.SkipWithError("transfer failed");
        peakRatio = std::max(peakRatio, static_cast<double>(residentPeakBytes() - before) / kLargeBody);
    }
    state.counters["peak_over_body"] = peakRatio;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBody));
    curl_easy_cleanup(easy);
}

} // namespace

BENCHMARK(BM_SequentialGets_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequentialGets_Client)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeBody_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeBody_Client)->Unit(benchmark::kMillisecond)->UseRealTime();
