/*
 * Accepts connections on a background thread, reads once from each and drops it with a reset. The
 * constructor binds and listens before it starts the thread, so the port in the URL takes
 * connections as soon as the object exists. The destructor raises a flag that the thread checks
 * between polls, joins it and only then closes the listening socket.
 */
#include "support/ResettingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace brindlet::test {

ResettingServer::ResettingServer()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_socket, 16) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind the resetting server");
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses m_socket from its first step.
    m_thread = std::thread([this] { serve(); });
}

ResettingServer::~ResettingServer()
{
    m_stopping = true;
    m_thread.join();
    ::close(m_socket);
}

std::string ResettingServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void ResettingServer::serve()
{
    while (!m_stopping) {
        pollfd listening { m_socket, POLLIN, 0 };
        // The 20 ms limit bounds how long the destructor waits for an idle thread to notice
        // m_stopping.
        if (::poll(&listening, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            continue;
        pollfd incoming { client, POLLIN, 0 };
        char buffer[4096];
        // A client that sends nothing holds the loop for at most one second.
        if (::poll(&incoming, 1, 1000) > 0)
            (void)::recv(client, buffer, sizeof buffer, 0);
        // Closing with a zero linger time sends RST instead of an orderly FIN.
        const linger abort { 1, 0 };
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(client);
    }
}

} // namespace brindlet::test
