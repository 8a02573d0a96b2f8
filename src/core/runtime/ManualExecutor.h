#pragma once

#include "core/runtime/Executor.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace brindlet {

/// Virtual-time executor for tests and deterministic runs: nothing happens until the owner calls
/// `runPending` or `advance`, and the clock moves only when told to.
class ManualExecutor final : public Executor {
public:
    explicit ManualExecutor(std::int64_t startMs = 1'700'000'000'000)
        : m_now(startMs)
    {
    }

    void post(Task task) override;
    TimerId singleShot(Duration delay, Task task) override;
    TimerId repeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    std::int64_t nowMs() const override { return m_now; }

    /// Runs posted tasks and timers that are due now, including ones they schedule for now.
    void runPending();
    /// Moves the clock forward by `by`, firing every timer that falls due on the way, in order.
    void advance(Duration by);
    /// Number of timers still scheduled.
    std::size_t pendingTimers() const { return m_timers.size(); }

private:
    struct Timer {
        std::int64_t interval; // 0 for single-shot
        Task task;
    };
    bool runOnePosted();
    bool runOneDueTimer();
    TimerId schedule(std::int64_t delayMs, std::int64_t intervalMs, Task task);

    std::int64_t m_now;
    TimerId m_nextId = 1;
    // Ordered by (due time, id) so timers with the same due time fire in creation order.
    std::map<std::pair<std::int64_t, TimerId>, Timer> m_timers;
    std::mutex m_postedMutex;
    std::deque<Task> m_posted;
};

} // namespace brindlet
