/*
 * Runs queued tasks on one thread, which sleeps on `m_wake` until `run` or the destructor signals
 * it. One mutex guards the queue and both flags, and is released while a task runs.
 */
#include "core/runtime/SerialWorker.h"

namespace brindlet {

SerialWorker::SerialWorker()
    : m_thread([this] { loop(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialWorker::run(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialWorker::waitIdle()
{
    std::unique_lock lock(m_mutex);
    // The loop pops a task before running it, so an empty queue alone does not mean finished. A
    // task that calls this would wait for itself.
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void SerialWorker::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty())
            return; // stopping, and nothing is left to finish
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        task = nullptr; // what it captured is released outside the lock
        lock.lock();
        m_busy = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}

} // namespace brindlet
