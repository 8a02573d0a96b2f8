#pragma once

#include "core/runtime/Executor.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace brindlet::cli {

/// The command line's event loop: the thread that calls `runUntil` runs every posted task and
/// timer, in real time. Other threads (the transport) hand results back with `post`.
class LoopExecutor final : public Executor {
public:
    void post(Task task) override;
    TimerId singleShot(Duration delay, Task task) override;
    TimerId repeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    std::int64_t nowMs() const override;

    /// Runs posted tasks and due timers, sleeping in between, until `done` answers true.
    template <typename Predicate> void runUntil(const Predicate& done)
    {
        while (!done())
            runOne();
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        Duration interval; // zero for single-shot
        Task task;
    };
    TimerId schedule(Duration delay, Duration interval, Task task);
    /// Runs one posted task or due timer, waiting for one when there is none.
    void runOne();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_posted;
    // Ordered by (due time, id) so timers due together fire in creation order.
    std::map<std::pair<Clock::time_point, TimerId>, Timer> m_timers;
    TimerId m_nextId = 1;
};

} // namespace brindlet::cli
