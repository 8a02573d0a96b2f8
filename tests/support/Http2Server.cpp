/*
 * Runs nghttpd as a child process on a loopback port for the lifetime of one object. The
 * constructor picks a port, writes a fresh key and certificate into its own folder, starts the
 * program with them and then polls the port until it takes a connection. Files served later land
 * in that same folder, which is the server's document root, so they can be added while it runs.
 */
#include "support/Http2Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace brindlet::test {
namespace {

constexpr const char* kProgram = "/usr/sbin/nghttpd";

sockaddr_in loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Binding to port 0 makes the kernel pick an unused port; getsockname reads the choice back, and
// closing the probe frees the number for the server to bind.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free loopback port");
    ::close(probe);
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected
        = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(client);
    return connected;
}

} // namespace

bool Http2Server::available()
{
    return ::access(kProgram, X_OK) == 0;
}

Http2Server::Http2Server()
    : m_port(freePort())
{
    const std::string key = m_dir.file("key.pem");
    const std::string certificate = m_dir.file("cert.pem");
    m_certificate.writePem(key, certificate);
    const std::string root = m_dir.file("");
    const std::string port = std::to_string(m_port);
    std::string arguments[] = { kProgram, "--address=127.0.0.1", "--htdocs=" + root, port, key, certificate };
    // posix_spawn wants mutable char pointers ended by a null. They point into `arguments`, which
    // has to outlive the call.
    char* argv[] = { arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
        arguments[4].data(), arguments[5].data(), nullptr };
    if (::posix_spawn(&m_pid, kProgram, nullptr, nullptr, argv, environ) != 0)
        throw std::runtime_error("cannot start nghttpd");
    // Spawning returns before the server listens, so this waits for it: at most 200 sleeps of 10
    // ms, about two seconds.
    for (int attempt = 0; attempt < 200 && !accepts(m_port); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

Http2Server::~Http2Server()
{
    // waitpid reaps the child, and it runs before m_dir is destroyed, so the server has ended by
    // the time its files are deleted.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Http2Server::serve(const std::string& name, const std::string& content) const
{
    std::ofstream(m_dir.file(name), std::ios::binary) << content;
}

std::string Http2Server::url(const std::string& path) const
{
    return "https://localhost:" + std::to_string(m_port) + path;
}

} // namespace brindlet::test
