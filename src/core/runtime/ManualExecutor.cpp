/*
 * Runs posted tasks and timers by hand against a clock kept in `m_now`. `runPending` drains what
 * is due, and `advance` steps the clock from one due time to the next around it. The mutex guards
 * only the posted queue, so timers and the clock belong to the driving thread.
 */
#include "core/runtime/ManualExecutor.h"

#include <algorithm>

namespace brindlet {

void ManualExecutor::post(Task task)
{
    std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(task));
}

Executor::TimerId ManualExecutor::schedule(std::int64_t delayMs, std::int64_t intervalMs, Task task)
{
    const TimerId id = m_nextId++;
    m_timers.emplace(
        std::pair { m_now + std::max<std::int64_t>(delayMs, 0), id }, Timer { intervalMs, std::move(task) });
    return id;
}

Executor::TimerId ManualExecutor::singleShot(Duration delay, Task task)
{
    return schedule(delay.count(), 0, std::move(task));
}

Executor::TimerId ManualExecutor::repeating(Duration interval, Task task)
{
    // An interval of 0 marks a single shot, so a repeating timer gets at least 1 ms.
    return schedule(interval.count(), std::max<std::int64_t>(interval.count(), 1), std::move(task));
}

void ManualExecutor::cancel(TimerId id)
{
    std::erase_if(m_timers, [id](const auto& entry) { return entry.first.second == id; });
}

bool ManualExecutor::runOnePosted()
{
    Task task;
    {
        std::lock_guard lock(m_postedMutex);
        if (m_posted.empty())
            return false;
        // Taken out under the lock but run after it, so the task can itself call `post`.
        task = std::move(m_posted.front());
        m_posted.pop_front();
    }
    task();
    return true;
}

bool ManualExecutor::runOneDueTimer()
{
    if (m_timers.empty() || m_timers.begin()->first.first > m_now)
        return false;
    auto node = m_timers.extract(m_timers.begin());
    const TimerId id = node.key().second;
    Timer timer = std::move(node.mapped());
    if (timer.interval > 0) {
        // Re-arm before running so the task may cancel its own timer.
        const std::int64_t next = node.key().first + timer.interval;
        // The copy keeps the running task alive if it cancels its re-armed entry.
        auto task = timer.task;
        m_timers.emplace(std::pair { next, id }, Timer { timer.interval, std::move(timer.task) });
        task();
    } else {
        timer.task();
    }
    return true;
}

void ManualExecutor::runPending()
{
    while (runOnePosted() || runOneDueTimer()) { }
}

void ManualExecutor::advance(Duration by)
{
    const std::int64_t target = m_now + by.count();
    runPending();
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // With a 100 ms repeat, advancing 250 from 0 stops at 100 and 200, then ends at 250.
        m_now = std::max(m_now, m_timers.begin()->first.first);
        runPending();
    }
    m_now = target;
    runPending();
}

} // namespace brindlet
