#include "app/AllocatorTuning.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace brindlet {
namespace {

using Clock = std::chrono::steady_clock;

// One arena for every thread, so the memory the state's decoder frees is reused by the window
// being built beside it, and that arena on transparent huge pages: a cold start with a large
// state spends more time in page faults than in work, and these settings remove most of them.
constexpr const char* kTunables = "glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1";
// Set in the started-over process to when the first one began, so it does not start over again
// and start-up times still count from the first start.
constexpr const char* kStartedAt = "BRINDLET_STARTED_AT";

Clock::time_point startedAtFromMark(const char* mark)
{
    Clock::rep ticks = 0;
    const char* end = mark + std::char_traits<char>::length(mark);
    if (std::from_chars(mark, end, ticks).ec != std::errc())
        return Clock::now();
    return Clock::time_point(Clock::duration(ticks));
}

// The program's file, so the started-over process keeps its name in process lists: started
// through /proc/self/exe it would be called "exe".
std::string ownFile()
{
    std::array<char, PATH_MAX> path {};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

// The programs this one runs get the environment the user gave it.
void forgetTuning()
{
    unsetenv(kStartedAt);
    unsetenv("GLIBC_TUNABLES");
}

} // namespace

Clock::time_point tuneAllocator(char* argv[])
{
#if defined(__linux__) && defined(__GLIBC__)
    if (const char* mark = std::getenv(kStartedAt)) {
        const Clock::time_point startedAt = startedAtFromMark(mark);
        forgetTuning();
        return startedAt;
    }
    const Clock::time_point startedAt = Clock::now();
    // glibc reads its tunables only when a process starts; a user's own settings win.
    if (std::getenv("GLIBC_TUNABLES"))
        return startedAt;
    setenv("GLIBC_TUNABLES", kTunables, 1);
    setenv(kStartedAt, std::to_string(startedAt.time_since_epoch().count()).c_str(), 1);
    if (const std::string file = ownFile(); !file.empty())
        execv(file.c_str(), argv);
    execv("/proc/self/exe", argv); // the file was moved or replaced since
    forgetTuning(); // could not start over: go on untuned
    return startedAt;
#else
    (void)argv;
    return Clock::now();
#endif
}

} // namespace brindlet
