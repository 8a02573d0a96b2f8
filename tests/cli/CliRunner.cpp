/*
 * Starts the built program as a child process with its three standard streams bound to files in a
 * temporary folder, waits for it to end, and returns its status and both outputs. The input file
 * has to be complete before the spawn, and the output files are read after the wait, when the
 * child has written everything.
 */
#include "CliRunner.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace brindlet::test {
namespace {

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

CliRun runCliProgram(const std::vector<std::string>& arguments, const std::string& input)
{
    // Plain files rather than pipes: the program's output can never fill a pipe and stall it.
    const TempDir streams;
    const std::string inPath = streams.file("in");
    const std::string outPath = streams.file("out");
    const std::string errPath = streams.file("err");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words { BRINDLET_CLI_PATH };
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must not grow or change until the
    // spawn has returned.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument array has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, BRINDLET_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " BRINDLET_CLI_PATH);
    int waitStatus = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
    while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) { }
    CliRun run;
    // A child ended by a signal has no exit code. It is reported as shells do it: SIGABRT, signal
    // 6, gives 134.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

} // namespace brindlet::test
