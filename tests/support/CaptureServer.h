#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brindlet::test {

/// An HTTP/1.1 server on 127.0.0.1 that keeps the exact bytes of every request it receives, head
/// and body as they arrived, and answers each with 200 and the body "ok". A request is recorded
/// before its answer goes out, so once a client has the answer the capture is complete.
class CaptureServer {
public:
    CaptureServer();
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    /// "http://127.0.0.1:PORT" + path.
    std::string url(std::string_view path) const;
    /// Every request received so far, in order.
    std::vector<std::string> requests() const;
    /// The last request received, or "" before the first.
    std::string lastRequest() const;

private:
    void acceptLoop();
    void serve(int client);

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_thread;
};

/// The head of a captured request (up to the blank line) and its body.
struct CapturedParts {
    std::string head;
    std::string body;
};
CapturedParts splitCaptured(const std::string& request);

} // namespace brindlet::test
