// Start-up of the desktop program against a bare Qt Widgets window in the same run: wall time
// from spawn to exit after the first paint of the restored state (5,000 requests in 50
// collections), and the peak resident memory of the whole process.
#include "support/LargeState.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    double seconds = 0;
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

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    ProgramRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments)
{
    // Off-screen, so the figures do not depend on a display server.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    double peak = 0;
    for (auto _ : state) {
        const ProgramRun run = runOnce(program, arguments);
        if (!run.ok) {
            state.SkipWithError("the program did not start and quit cleanly");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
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
