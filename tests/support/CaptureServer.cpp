/*
 * Accepts loopback connections on one thread, gives each its own thread, and keeps the raw bytes
 * of complete requests for tests to read back. Bytes flow from readMore() into a buffer per
 * connection, completeLength() tells when a request has fully arrived, and serve() stores it and
 * replies. The threads share m_requests under m_mutex, and m_stopping ends their loops.
 */
#include "support/CaptureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace brindlet::test {
namespace {

constexpr std::string_view kAnswer
    = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
constexpr int kPollMs = 20;

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Reads more bytes into `buffer`; false once the peer has closed or the server stops.
bool readMore(int client, std::string& buffer, const std::atomic<bool>& stopping)
{
    while (!stopping) {
        pollfd incoming { client, POLLIN, 0 };
        // A timeout goes round again, so `stopping` is noticed within about 20 ms even on an idle
        // connection.
        if (::poll(&incoming, 1, kPollMs) <= 0)
            continue;
        char chunk[65536];
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

// The length of the request at the start of `buffer` once all of it has arrived, else 0.
std::size_t completeLength(const std::string& buffer)
{
    const std::size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return 0;
    const std::size_t bodyStart = headEnd + 4;
    const std::string head = lowerCased(std::string_view(buffer).substr(0, headEnd));
    if (head.find("\r\ntransfer-encoding: chunked") != std::string::npos) {
        // Starting two bytes before the body lets the CRLF that ends the head count, so an empty
        // chunked body, just "0\r\n\r\n", is found too. The marker is 7 bytes long, hence end + 7.
        const std::size_t end = buffer.find("\r\n0\r\n\r\n", bodyStart - 2);
        return end == std::string::npos ? 0 : end + 7;
    }
    std::size_t length = 0;
    // The leading CRLF ties the match to a line start, so "X-Content-Length:" does not count.
    // CRLF, name and colon make 17 characters. Without the header the request ends at the blank
    // line.
    if (const std::size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoul(head.substr(at + 17));
    return buffer.size() >= bodyStart + length ? bodyStart + length : 0;
}

} // namespace

CaptureServer::CaptureServer()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address makes the kernel choose a free one, which getsockname() then
    // writes back.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_socket, 16) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind the capture server");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { acceptLoop(); });
}

CaptureServer::~CaptureServer()
{
    m_stopping = true;
    // The accept thread goes first: it alone adds to m_connections, so the vector is stable once
    // it has ended.
    m_thread.join();
    for (std::thread& connection : m_connections)
        connection.join();
    ::close(m_socket);
}

std::string CaptureServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::vector<std::string> CaptureServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string CaptureServer::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.empty() ? std::string() : m_requests.back();
}

void CaptureServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd listening { m_socket, POLLIN, 0 };
        if (::poll(&listening, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client >= 0)
            m_connections.emplace_back([this, client] { serve(client); });
    }
}

void CaptureServer::serve(int client)
{
    std::string buffer;
    while (readMore(client, buffer, m_stopping)) {
        // One read may bring several pipelined requests or part of one; what is left stays
        // buffered for the next round.
        while (const std::size_t length = completeLength(buffer)) {
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(buffer.substr(0, length));
            }
            buffer.erase(0, length);
            (void)::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
        }
    }
    ::close(client);
}

CapturedParts splitCaptured(const std::string& request)
{
    const std::size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return { request, {} };
    // The head keeps the CRLF of its last header line; only the blank line's own CRLF is dropped.
    return { request.substr(0, headEnd + 2), request.substr(headEnd + 4) };
}

} // namespace brindlet::test
