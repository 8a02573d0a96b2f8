#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brindlet {

/// One background thread that runs tasks one at a time in the order they were handed in, so
/// that blocking file work leaves the caller's thread free and writes keep their order.
class SerialWorker {
public:
    using Task = std::function<void()>;

    SerialWorker();
    /// Finishes every task already handed in, then stops: a queued write is never dropped.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    /// Queues `task` behind the ones already handed in. Thread-safe.
    void run(Task task);
    /// Blocks until every task handed in so far has finished.
    void waitIdle();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread; // last, so it starts after the members it uses exist
};

} // namespace brindlet
