// The send path against bare libcurl, both talking to the same in-process server on loopback:
// the client's overhead per request (through the transport alone and through the editor's whole
// path), the cost of receiving a large body, and the memory of uploading a large file.
#include "core/execution/Transport.h"
#include "core/execution/HttpClient.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/SendOptions.h"
#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "support/FakeHttpServer.h"
#include "support/TinyServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace brindlet;

namespace {

// GETs in one iteration; the per_get_us counters multiply by it to get back to a single request.
constexpr int kSequentialGets = 1000;
// A short binary reply: the test server would brotli-compress a text one, and that work on the
// same two cores would swamp the client's own cost per request.
constexpr const char* kSmallReply = "/bytes?n=64";
constexpr std::size_t kLargeBody = 50 * 1024 * 1024;
constexpr std::size_t kLargeUpload = 500 * 1024 * 1024;

// Built on the first call and shared by the benchmarks after that, so its start-up is paid once.
brindlet::test::FakeHttpServer& server()
{
    static brindlet::test::FakeHttpServer instance;
    return instance;
}

// The owning thread's loop as the desktop program runs it: posted work wakes the waiting thread.
class WaitingExecutor final : public Executor {
public:
    // May be called from another thread. The lock is released before the notify, so the woken
    // thread does not run straight into a held mutex.
    void post(Task task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back(std::move(task));
        }
        m_wake.notify_one();
    }
    TimerId singleShot(Duration delay, Task task) override
    {
        // Timers go to the manual executor, which nothing in this class advances, so waiting in
        // runOne does not make them fire.
        return m_timers.singleShot(delay, std::move(task));
    }
    TimerId repeating(Duration interval, Task task) override
    {
        return m_timers.repeating(interval, std::move(task));
    }
    void cancel(TimerId id) override { m_timers.cancel(id); }
    std::int64_t nowMs() const override { return m_timers.nowMs(); }

    /// Runs posted work until one task has run.
    void runOne()
    {
        std::unique_lock lock(m_mutex);
        // The condition covers both a task posted before the wait began and a wake-up without a
        // task.
        m_wake.wait(lock, [&] { return !m_posted.empty(); });
        Task task = std::move(m_posted.front());
        m_posted.pop_front();
        // The task runs unlocked because it may post again, and post takes the same mutex.
        lock.unlock();
        task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_posted;
    ManualExecutor m_timers; // the transport sets no timers of the executor
};

// Given to the sends as their file callback; it returns an error whatever the path.
Result<std::string> noFiles(const std::string&)
{
    return std::unexpected(Error::make("unused", "unused"));
}

// A libcurl write callback: it must return the full byte count, as libcurl aborts the transfer on
// any other number. The target is the std::string set as CURLOPT_WRITEDATA.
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
        // A line such as "VmHWM:     2048 kB" is cut after its six-character label; stoull skips
        // the blanks and stops before the unit, giving 2048 * 1024 = 2,097,152 bytes.
        if (line.starts_with("VmHWM:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// The resident set as it is now, used as the baseline that a peak is compared with.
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

// Writing 5 to clear_refs makes Linux set the peak back to the current resident set. The temporary
// stream is flushed and closed at the end of the statement, so the reset is done on return.
void resetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Makes the asynchronous send a blocking call. The callback writes into a local by reference,
// which holds because runOne waits here for the posted completion; it runs a single task, so the
// completion must be the first one posted. A failed exchange comes back as a default Response,
// which callers detect by status or body size.
Response sendThroughClient(HttpClient& client, WaitingExecutor& executor, const SendOptions& options)
{
    Response answer;
    sendRequest(client, executor, options, noFiles,
        [&](Exchange exchange) { answer = std::move(exchange.outcome).value_or(Response {}); });
    executor.runOne();
    return answer;
}

// The editor's whole path for each send: preparation of the draft, the cookie step and the transport.
void BM_SequentialGets_SendPath(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    Store store(executor);
    // The test server is on loopback, an address this setting has to permit.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    const SendFunction send = transportSender(client, executor, noFiles);
    Request draft = makeEmptyRequest();
    draft.url = server().url(kSmallReply);
    for (auto _ : state) {
        for (int i = 0; i < kSequentialGets; ++i) {
            // Prepared anew for each GET, inside the timed loop, so that preparation counts
            // towards the cost of a send.
            const auto prepared = prepareSend(draft, {}, store.state().ui);
            // Stays 0 when the send fails, so one comparison with 200 catches failures and wrong
            // answers alike.
            int status = 0;
            sendWithCookies(store, executor, send, prepared->options,
                [&](SendOutcome outcome) { status = outcome ? outcome->metadata.status : 0; });
            executor.runOne();
            if (status != 200)
                state.SkipWithError("unexpected status");
        }
    }
    // The rate flag divides the number of GETs by the elapsed seconds and the invert flag turns
    // that into seconds per GET: 3 iterations in 1.5 s are 3,000 / 1.5 = 2,000 a second, so 0.0005
    // s, or 500 microseconds, each.
    state.counters["per_get_us"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kSequentialGets,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A file far larger than the memory a send may take: sparse, so it costs no disk either.
const std::string& largeUploadFile()
{
    // Runs once, on the first call. Truncating drops whatever an earlier run left, and the resize
    // then extends the empty file without writing data.
    static const std::string path = [] {
        const std::filesystem::path name
            = std::filesystem::temp_directory_path() / "brindlet-bench-upload.bin";
        std::ofstream(name, std::ios::binary | std::ios::trunc).close();
        std::filesystem::resize_file(name, kLargeUpload);
        return name.string();
    }();
    return path;
}

// The uploads go to this server because it runs in the measured process: one that kept the 500 MiB
// bodies would add them to the peak.
brindlet::bench::TinyServer& sink()
{
    static brindlet::bench::TinyServer instance;
    return instance;
}

void BM_UploadFromFile_Client(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    SendOptions options;
    options.url = sink().url();
    options.method = "PUT";
    options.binaryPath = largeUploadFile();
    double peakMb = 0;
    for (auto _ : state) {
        // The order matters: take the baseline, reset the peak, send, then read the peak. Without
        // the reset, a higher peak from an earlier benchmark would be reported as this one's.
        const std::size_t before = residentBytes();
        resetResidentPeak();
        if (sendThroughClient(client, executor, options).metadata.status != 200)
            state.SkipWithError("upload failed");
        // Keeps the worst iteration, in MiB, instead of an average that could hide a single spike.
        peakMb = std::max(peakMb, static_cast<double>(residentPeakBytes() - before) / 1048576.0);
    }
    state.counters["peak_growth_mb"] = peakMb;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeUpload));
}

// A libcurl read callback. With an item size of 1, fread returns bytes, which is what libcurl
// expects, and the 0 at the end of the file ends the upload.
std::size_t readFromFile(char* buffer, std::size_t size, std::size_t count, void* file)
{
    return std::fread(buffer, 1, size * count, static_cast<std::FILE*>(file));
}

void BM_UploadFromFile_BareCurl(benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    const std::string url = sink().url();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, readFromFile);
    // Lets libcurl send a Content-Length, which the sink needs to tell where the body ends. The
    // cast matters, as the variadic call does not convert the argument to curl_off_t.
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kLargeUpload));
    // Without a write callback libcurl would print the answers to standard output, among the
    // benchmark's results.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    double peakMb = 0;
    for (auto _ : state) {
        // Opened again for each iteration so that reading starts at byte 0, while the curl handle,
        // and with it any live connection, is kept.
        std::FILE* file = std::fopen(largeUploadFile().c_str(), "rb");
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        const std::size_t before = residentBytes();
        resetResidentPeak();
        if (curl_easy_perform(easy) != CURLE_OK)
            state.SkipWithError("upload failed");
        peakMb = std::max(peakMb, static_cast<double>(residentPeakBytes() - before) / 1048576.0);
        std::fclose(file);
    }
    state.counters["peak_growth_mb"] = peakMb;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeUpload));
    curl_easy_cleanup(easy);
}

void BM_SequentialGets_Client(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    SendOptions options;
    options.url = server().url(kSmallReply);
    for (auto _ : state) {
        for (int i = 0; i < kSequentialGets; ++i) {
            // Goes through the transport alone, without a draft or a store, so the gap to the
            // SendPath benchmark is the cost of preparation and the cookie step.
            const Response response = sendThroughClient(client, executor, options);
            if (response.metadata.status != 200)
                state.SkipWithError("unexpected status");
        }
    }
    state.counters["per_get_us"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kSequentialGets,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SequentialGets_BareCurl(benchmark::State& state)
{
    // One handle serves all the GETs, so libcurl can reuse its connection instead of opening one
    // for each.
    CURL* easy = curl_easy_init();
    const std::string url = server().url(kSmallReply);
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (auto _ : state) {
        for (int i = 0; i < kSequentialGets; ++i) {
            // The callback only appends, so without this the replies of the whole run would pile
            // up.
            body.clear();
            if (curl_easy_perform(easy) != CURLE_OK)
                state.SkipWithError("transfer failed");
        }
    }
    state.counters["per_get_us"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kSequentialGets,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    curl_easy_cleanup(easy);
}

void BM_LargeBody_Client(benchmark::State& state)
{
    HttpClient client;
    WaitingExecutor executor;
    SendOptions options;
    // Asks for 50 * 1024 * 1024 = 52,428,800 bytes.
    options.url = server().url("/bytes?n=" + std::to_string(kLargeBody));
    double peakRatio = 0;
    for (auto _ : state) {
        const std::size_t before = residentBytes();
        resetResidentPeak();
        const Response response = sendThroughClient(client, executor, options);
        if (response.body.size() != kLargeBody)
            state.SkipWithError("short body");
        // Growth relative to the body: a rise of 60 MiB for the 50 MiB body gives 1.2.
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
        // Created after the baseline and new in each iteration, so its memory counts as growth
        // each time. The write target has to be set again, as the previous string is gone.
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

// Wall time is used throughout, because the servers work on other threads and the calling thread's
// CPU time would leave out the waiting.
BENCHMARK(BM_SequentialGets_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequentialGets_Client)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequentialGets_SendPath)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at two iterations, since each one moves 500 MiB.
BENCHMARK(BM_UploadFromFile_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UploadFromFile_Client)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LargeBody_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeBody_Client)->Unit(benchmark::kMillisecond)->UseRealTime();
