// Start-up of the desktop program against a bare Qt Widgets window in the same run: wall time
// from spawn to the first paint of the restored state (5,000 requests in 50 collections), as
// the program reports it on its output, and to its exit right after; and the peak resident
// memory of the whole process.
#include "support/LargeState.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    double seconds = 0;
    double firstPaintSeconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

ProgramRun runOnce(const std::string& program, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return {};
    }
    // The program writes "first paint: …" once its window has painted.
    std::optional<std::chrono::steady_clock::time_point> painted;
    std::string written;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<std::size_t>(got));
        if (!painted && written.find("first paint") != std::string::npos)
            painted = std::chrono::steady_clock::now();
    }
    close(output[0]);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    ProgramRun run;
    const auto end = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.firstPaintSeconds = std::chrono::duration<double>(painted.value_or(end) - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = painted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments)
{
    // Off-screen, so the figures do not depend on a display server.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    double peak = 0;
    double firstPaint = 0;
    for (auto _ : state) {
        const ProgramRun run = runOnce(program, arguments);
        if (!run.ok) {
            state.SkipWithError("the program did not start and quit cleanly");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
        firstPaint += run.firstPaintSeconds * 1000.0;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["first_paint_ms"] = benchmark::Counter(firstPaint, benchmark::Counter::kAvgIterations);
}

void BM_Start_Brindlet(benchmark::State& state)
{
    measure(state, BRINDLET_PROGRAM, { "--quit-after-first-paint" });
}

void BM_Start_QtWindowReference(benchmark::State& state)
{
    measure(state, QT_WINDOW_REFERENCE, {});
}

// A data folder holding the large state, made once per run.
void prepareDataFolder()
{
    const auto dataDir = std::filesystem::temp_directory_path() / "brindlet-bench-startup";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir / "storage");
    std::ofstream(dataDir / "storage" / "persist:root.json", std::ios::binary) << brindlet::largeStateBlob();
    setenv("BRINDLET_DATA_DIR", dataDir.c_str(), 1);
}

const bool kPrepared = (prepareDataFolder(), true);

} // namespace

BENCHMARK(BM_Start_QtWindowReference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Start_Brindlet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
