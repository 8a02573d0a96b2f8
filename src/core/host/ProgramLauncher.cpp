#include "core/host/ProgramLauncher.h"

#include "core/host/OsError.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace brindlet {

Result<void> startDetachedProgram(const std::string& program, const std::string& argument)
{
    std::string programArg = program;
    std::string pathArg = argument;
    char* argv[] = { programArg.data(), pathArg.data(), nullptr };
    pid_t pid = 0;
    if (const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0)
        return std::unexpected(osError(error));

    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        }).detach();
    } catch (const std::system_error&) {
        // The program runs all the same; without a waiter it stays a zombie until we exit.
    }
    return {};
}

} // namespace brindlet
