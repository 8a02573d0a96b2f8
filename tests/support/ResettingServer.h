#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace brindlet::test {

/// A server on 127.0.0.1 that reads each request and then resets the connection (TCP RST),
/// as a crashing or hostile peer would.
class ResettingServer {
public:
    ResettingServer();
    ~ResettingServer();
    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    std::string url() const;

private:
    void serve();

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace brindlet::test
