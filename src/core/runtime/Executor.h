#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace brindlet {

/// The owning thread's event loop as the core sees it: posting work, timers and the clock.
/// The store and everything that touches it run on one executor; other threads hand results
/// back with `post`, which is the only member that may be called from any thread.
class Executor {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using Duration = std::chrono::milliseconds;

    virtual ~Executor() = default;

    /// Runs `task` on the owning thread after the current work. Thread-safe.
    virtual void post(Task task) = 0;
    /// Runs `task` once after `delay`; a zero delay runs it after pending posted work.
    virtual TimerId singleShot(Duration delay, Task task) = 0;
    /// Runs `task` every `interval` until cancelled.
    virtual TimerId repeating(Duration interval, Task task) = 0;
    /// Cancels a timer; unknown or finished ids are ignored.
    virtual void cancel(TimerId id) = 0;
    /// Milliseconds since the Unix epoch.
    virtual std::int64_t nowMs() const = 0;
};

} // namespace brindlet
