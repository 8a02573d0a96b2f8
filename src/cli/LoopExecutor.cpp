/*
 * Runs tasks and timers on the one thread that drives the loop, while other threads may add work
 * under the mutex. Each pass takes one piece of work, posted tasks before due timers, or sleeps
 * until a notification or the earliest due time.
 */
#include "cli/LoopExecutor.h"

#include <algorithm>

namespace brindlet::cli {

void LoopExecutor::post(Task task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    m_wake.notify_one();
}

Executor::TimerId LoopExecutor::singleShot(Duration delay, Task task)
{
    return schedule(delay, Duration::zero(), std::move(task));
}

Executor::TimerId LoopExecutor::repeating(Duration interval, Task task)
{
    // A zero interval would fire without end and starve posted work.
    const Duration every = std::max(interval, Duration(1));
    return schedule(every, every, std::move(task));
}

void LoopExecutor::cancel(TimerId id)
{
    const std::lock_guard lock(m_mutex);
    // The map is ordered by due time, so finding an id means scanning it. An unknown or already
    // fired id removes nothing.
    std::erase_if(m_timers, [id](const auto& entry) { return entry.first.second == id; });
}

std::int64_t LoopExecutor::nowMs() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

Executor::TimerId LoopExecutor::schedule(Duration delay, Duration interval, Task task)
{
    const std::lock_guard lock(m_mutex);
    const TimerId id = m_nextId++;
    m_timers.emplace(
        std::pair(Clock::now() + std::max(delay, Duration::zero()), id), Timer { interval, std::move(task) });
    // The new timer may be due before the one the loop is sleeping towards, so the loop must wake
    // and work out its wait again.
    m_wake.notify_one();
    return id;
}

void LoopExecutor::runOne()
{
    Task task;
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_posted.empty()) {
                task = std::move(m_posted.front());
                m_posted.pop_front();
                break;
            }
            if (!m_timers.empty() && m_timers.begin()->first.first <= Clock::now()) {
                auto node = m_timers.extract(m_timers.begin());
                // Copied, not moved, because a repeating timer goes back into the map with its
                // task.
                task = node.mapped().task;
                if (node.mapped().interval > Duration::zero()) {
                    // Counted from now, not from the missed due time, so a late loop fires once
                    // instead of catching up. Reinserting before the task runs lets the task
                    // cancel its own timer.
                    node.key().first = Clock::now() + node.mapped().interval;
                    m_timers.insert(std::move(node));
                }
                break;
            }
            if (m_timers.empty())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, m_timers.begin()->first.first);
        }
    }
    // Runs with the mutex released: a task may post, schedule or cancel, and each of those locks
    // it again.
    task();
}

} // namespace brindlet::cli
