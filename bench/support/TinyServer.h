/*
 * Accepts loopback connections on one thread and hands each to a detached thread, which discards
 * what it reads and sends a fixed answer once a request is complete. A connection's parsing state
 * lives on its own thread's stack, so connections share only the constant answer and need no lock.
 * The port is known when the constructor returns, so url() can be used at once.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>

namespace brindlet::bench {

/// A keep-alive HTTP server on 127.0.0.1 answering every request with "ok", one thread per
/// connection. Request bodies (by Content-Length) are read and dropped, never kept.
class TinyServer {
public:
    TinyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Zeroed, so the port is 0 and the kernel picks a free one at bind; getsockname then reads
        // back which.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 512);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (true) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client < 0)
                    return;
                std::thread(serve, client).detach();
            }
        });
    }
    // On Linux the shutdown makes the blocked accept fail, which ends the accepting thread and
    // lets join return. Connection threads are not waited for; each ends when its recv returns 0
    // or an error.
    ~TinyServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/ok"; }

private:
    static void serve(int client)
    {
        static constexpr std::string_view kAnswer
            = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
        std::string pending; // the start of a head not complete yet
        std::size_t bodyLeft = 0; // bytes of the current body still to drop
        char buffer[65536];
        while (true) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            // Owns the bytes that view points at after a head was cut off, so it must outlive the
            // inner loop. It is only assigned while view is empty.
            std::string carried;
            std::string_view view(buffer, static_cast<std::size_t>(got));
            while (!view.empty()) {
                // A body may span many reads: 100,000 bytes left and a read of 65,536 leave 34,464
                // for the next one. The answer goes out when the last byte is dropped, and bytes
                // after it are taken as the next head.
                if (bodyLeft > 0) {
                    const std::size_t taken = std::min(bodyLeft, view.size());
                    bodyLeft -= taken;
                    view.remove_prefix(taken);
                    if (bodyLeft == 0)
                        ::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
                    continue;
                }
                // Joined to what earlier reads left, so a head, or even its closing blank line,
                // may be split between two reads.
                pending.append(view);
                view = {};
                const std::size_t end = pending.find("\r\n\r\n");
                if (end == std::string::npos)
                    break;
                bodyLeft = contentLength(std::string_view(pending).substr(0, end));
                carried = pending.substr(end + 4);
                pending.clear();
                view = carried;
                if (bodyLeft == 0)
                    ::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
            }
        }
        ::close(client);
    }

    static std::size_t contentLength(std::string_view head)
    {
        // Starts at the first line break, which skips the request line. On the last line the inner
        // find gives npos and substr stops at the end of the head.
        for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;
             at = head.find("\r\n", at + 2)) {
            const std::string_view line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
            if (line.size() > 15
                && (line.substr(0, 15) == "Content-Length:" || line.substr(0, 15) == "content-length:"))
                return std::stoull(std::string(line.substr(15)));
        }
        // Without the header the request counts as having no body and is answered right after its
        // head.
        return 0;
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace brindlet::bench
