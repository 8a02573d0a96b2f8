// The command-line program as users run it, one process per command: running a collection of
// 550 requests against a local server, one after another and all at once (against the same
// requests sent with bare libcurl in this process), importing an 8 MB OpenAPI document (against
// parsing its JSON), and starting up for `--version` (against starting /bin/true). Runs report
// the child's peak resident memory and its processor time.

#include "core/model/Json.h"

#include "support/TinyServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Each benchmark that starts a program goes through runChild, which spawns the process, polls it
// until it ends and returns its exit status, processor time and peak memory; runCli repeats that
// once per iteration and turns the results into counters. The inputs are built on first use and
// kept in function-local statics, so repeated calls of a benchmark function share them. The
// collection file holds the URL of the one shared server, which the libcurl references also use,
// so both sides talk to the same endpoint. Input files and reports share one temporary folder
// under fixed names, and a later run overwrites the earlier one.
extern char** environ;

namespace {

using brindlet::Json;
using brindlet::bench::TinyServer;

// Both the size of the generated collection and the number of transfers in each libcurl reference;
// per_request is comparable between them only while they share it.
constexpr int kRequests = 550;

// Constructed on the first call and kept until the program exits. collectionFile() writes this
// instance's URL to disk once, so the same instance has to answer every later run.
TinyServer& server()
{
    static TinyServer instance;
    return instance;
}

// A folder for the inputs, removed when the program ends.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp overwrites the six X characters in the buffer it is given with a unique suffix,
        // so the pattern has to be a writable string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "brindlet-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~Scratch()
    {
        // The overload taking an error code reports a failed removal there instead of throwing; an
        // exception leaving a destructor would terminate the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Only joins the path and creates nothing. The folder is flat and shared by all benchmarks, so
    // two files that must exist together need different names.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

Scratch& scratch()
{
    static Scratch instance;
    return instance;
}

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is returned; a child started afterwards reads the complete text. An existing file of that
// name is truncated first.
std::string writeInput(const std::string& name, const std::string& text)
{
    const std::string path = scratch().file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Writes the collection once and returns the cached path afterwards. Its requests are plain GETs
// with one Accept header, the same header the libcurl references send, so the two sides differ in
// the program and not in the traffic.
const std::string& collectionFile()
{
    static const std::string path = [] {
        Json items = Json::array();
        for (int i = 0; i < kRequests; ++i)
            items.push_back({ { "id", std::to_string(i) }, { "name", "Request " + std::to_string(i) },
                { "request",
                    { { "method", "GET" }, { "url", server().url() },
                        { "headers",
                            Json::array({ { { "key", "Accept" }, { "value", "text/plain" },
                                { "enabled", true } } }) } } } });
        const Json collection = { { "type", "brindlet_collection" }, { "id", "bench" }, { "name", "Bench" },
            { "items", items } };
        return writeInput("bench.json", collection.dump());
    }();
    return path;
}

// An OpenAPI 3 document of about 8 MB: paths with a parameterised GET and a POST with a JSON body.
const std::string& openApiText()
{
    static const std::string text = [] {
        Json paths = Json::object();
        // A running total stands in for dumping the whole document on every pass, which would make
        // the cost grow with the square of its size. The loop stops after the first path that
        // reaches the limit, so the text exceeds 8 MB slightly.
        std::size_t size = 0;
        for (int i = 0; size < 8 * 1024 * 1024; ++i) {
            const std::string name = "resource" + std::to_string(i);
            Json get = { { "summary", "Read " + name }, { "operationId", "get" + name },
                { "parameters",
                    Json::array({ { { "name", "id" }, { "in", "path" }, { "required", true },
                                      { "schema", { { "type", "string" } } } },
                        { { "name", "limit" }, { "in", "query" },
                            { "schema", { { "type", "integer" } } } } }) },
                { "responses", { { "200", { { "description", "The " + name } } } } } };
            Json post = { { "summary", "Create " + name }, { "operationId", "create" + name },
                { "requestBody",
                    { { "content",
                        { { "application/json",
                            { { "schema",
                                { { "type", "object" },
                                    { "properties",
                                        { { "name", { { "type", "string" }, { "example", "Ada" } } },
                                            { "count",
                                                { { "type", "integer" },
                                                    { "example", 3 } } } } } } } } } } } } },
                { "responses", { { "201", { { "description", "Created" } } } } } };
            Json item = { { "get", std::move(get) }, { "post", std::move(post) } };
            // The 10 covers what surrounds the name in compact JSON: two quotes, the leading
            // slash, the five characters of "/{id}", a colon and a comma. For "resource7" that is
            // 9 + 10 = 19 bytes besides the item. The item has to be measured here because the
            // next statement moves it away.
            size += item.dump().size() + name.size() + 10;
            paths["/" + name + "/{id}"] = std::move(item);
        }
        const Json document
            = { { "openapi", "3.0.3" }, { "info", { { "title", "Big" }, { "version", "1" } } },
                  { "servers", Json::array({ { { "url", "https://api.example.test" } } }) },
                  { "paths", std::move(paths) } };
        return document.dump();
    }();
    return text;
}

// A status of -1 covers both a child that could not be started and one ended by a signal, so 0 is
// the only value that means success.
struct ChildRun {
    int status = -1;
    double cpuMs = 0;
    long peakRssKb = 0;
};

// The child's high-water resident size. Its rusage cannot tell: a spawned child starts on a view
// of this process's memory, whose size the kernel counts into the child's peak at exec.
long highWaterKb(pid_t pid)
{
    // Once the process is gone or is a zombie there is no VmHWM line to find and the result is 0,
    // which the caller's maximum ignores.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Runs `arguments` with every standard stream on /dev/null and waits for it, reading its peak
// memory until it ends (the last moments of a run may go unseen).
ChildRun runChild(std::vector<std::string> arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The pointers refer to the strings in `arguments`, which therefore must not be changed or
    // resized until the spawn call is done. The terminating null pointer is required by the exec
    // convention.
    std::vector<char*> argv;
    for (auto& word : arguments)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ChildRun run;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program. It
    // returns an error number directly instead of setting errno.
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage {};
    for (;;) {
        // With WNOHANG the call returns 0 while the child runs, which leaves time for a memory
        // reading between two checks. When it returns the pid, `usage` holds the times of this
        // child alone, whereas RUSAGE_CHILDREN would add up all children waited for so far. An
        // interrupted call is simply repeated.
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid || (ended < 0 && errno != EINTR))
            break;
        run.peakRssKb = std::max(run.peakRssKb, highWaterKb(pid));
        // The end of the child is noticed up to about one sleep late. The `--version` and
        // /bin/true benchmarks both run through this loop, so both carry that delay.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Seconds and microseconds to milliseconds: 1 s and 250000 µs give 1000 + 250 = 1250.
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

// `perIteration` is the number of requests one child sends, or 1 for a command with no such unit.
// Peak memory is the largest over all iterations, while processor time is their average.
void runCli(benchmark::State& state, std::vector<std::string> arguments, int perIteration)
{
    arguments.insert(arguments.begin(), BRINDLET_CLI_PATH);
    long peak = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(arguments);
        if (run.status != 0)
            state.SkipWithError("brindlet-cli failed");
        peak = std::max(peak, run.peakRssKb);
        cpuMs += run.cpuMs;
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
    state.counters["child_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    // The rate is perIteration times iterations divided by the elapsed time, and kInvert turns it
    // into seconds per request: 550 requests in 1.1 s are 500 per second, shown as 0.002 s. With a
    // count of 1 it would only repeat the iteration time.
    if (perIteration > 1)
        state.counters["per_request"] = benchmark::Counter(static_cast<double>(perIteration),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CliRunSequential(benchmark::State& state)
{
    // The arguments are evaluated before runCli starts its timed loop, so starting the server and
    // writing the collection are not measured.
    runCli(state, { "run", collectionFile(), "--reporter", "json", "--out", scratch().file("report.json") },
        kRequests);
}
// The work happens in another process, whose processor time is not part of this one's, so
// wall-clock time has to drive the iteration count and the rates.
BENCHMARK(BM_CliRunSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliRunParallel(benchmark::State& state)
{
    // Writes a JUnit report where the sequential benchmark writes JSON, so the two differ in the
    // reporter as well as in the order of sending.
    runCli(state,
        { "run", collectionFile(), "--parallel", "--reporter", "junit", "--out",
            scratch().file("report.xml") },
        kRequests);
}
BENCHMARK(BM_CliRunParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl treats a return value other than the number of bytes offered as a write error and aborts
// the transfer. Without a callback it would print the bodies to standard output.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The reference: the same requests, one after another on one reused libcurl handle.
void BM_ReferenceLibcurlSequential(benchmark::State& state)
{
    const std::string url = server().url();
    CURL* curl = curl_easy_init();
    // libcurl keeps a pointer to this list and does not copy it, so the list may be freed only
    // after the last transfer that uses it.
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/plain");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i)
            if (curl_easy_perform(curl) != CURLE_OK)
                state.SkipWithError("libcurl failed");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(kRequests),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceLibcurlSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same requests all at once through one libcurl multi handle.
void BM_ReferenceLibcurlParallel(benchmark::State& state)
{
    const std::string url = server().url();
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/plain");
    for (auto _ : state) {
        // Handles are created and destroyed inside the timed loop, so each iteration also pays for
        // set-up and new connections, unlike the sequential reference, which reuses one handle.
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> easies;
        for (int i = 0; i < kRequests; ++i) {
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
            curl_multi_add_handle(multi, curl);
            easies.push_back(curl);
        }
        // Starts at 1 so that the loop is entered; curl_multi_perform then overwrites it with the
        // number of unfinished transfers.
        int running = 1;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            // Sleeps until a socket is ready or 100 ms have passed. The test skips the wait once
            // nothing is left to transfer.
            if (running > 0)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        // An easy handle has to leave the multi handle before it is cleaned up, and the multi
        // handle goes last.
        for (CURL* curl : easies) {
            curl_multi_remove_handle(multi, curl);
            curl_easy_cleanup(curl);
        }
        curl_multi_cleanup(multi);
    }
    curl_slist_free_all(headers);
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(kRequests),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceLibcurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliImportOpenApi8Mb(benchmark::State& state)
{
    // Generating and writing the document happens ahead of the timed loop. The file is rewritten
    // whenever the library calls this function again, with the same text.
    const std::string path = writeInput("big-openapi.json", openApiText());
    runCli(state, { "import", path, "--out", scratch().file("big.json") }, 1);
    state.counters["input_mb"] = static_cast<double>(openApiText().size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CliImportOpenApi8Mb)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: parsing the same document with the JSON library, in this process.
void BM_ReferenceParseOpenApi8Mb(benchmark::State& state)
{
    // Taken before the loop so that the first iteration does not include generating the document.
    const std::string& text = openApiText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_ReferenceParseOpenApi8Mb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliVersion(benchmark::State& state)
{
    runCli(state, { "--version" }, 1);
}
BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: starting a program that does nothing.
void BM_ReferenceStartTrue(benchmark::State& state)
{
    // Uses the same spawn and polling path as runCli, so subtracting this time from that of
    // `--version` leaves roughly what the program itself adds.
    for (auto _ : state)
        if (runChild({ "/bin/true" }).status != 0)
            state.SkipWithError("/bin/true failed");
}
BENCHMARK(BM_ReferenceStartTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
