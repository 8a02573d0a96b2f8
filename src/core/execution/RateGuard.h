#pragma once

#include "core/runtime/Executor.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

struct KeyValueRow;

/// How the send-rate guard counts.
struct RateGuardConfig {
    /// When false every send is allowed.
    bool enabled = true;
    /// An identical send within this many milliseconds of the last allowed one is refused.
    std::int64_t duplicatePreventionMs = 500;
    /// Sends per second from which a send is refused.
    double hardLimit = 100;
    /// Length of a counting window.
    std::int64_t windowMs = 1000;
};

/// What the guard decided about one send.
struct RateDecision {
    enum class Kind { Allowed, Duplicate, TooFast };
    Kind kind = Kind::Allowed;
    /// The text shown to the user when refused.
    std::string message;

    bool allowed() const { return kind == Kind::Allowed; }
};

/// Keeps an accidental double click or a runaway loop from flooding a server: per URL as typed,
/// it refuses a repeat of the same send within half a second, and sends beyond the hard limit
/// per second. It runs on `executor`'s clock and forgets idle windows once a minute.
class RateGuard {
public:
    explicit RateGuard(Executor& executor, RateGuardConfig config = {});
    ~RateGuard();
    RateGuard(const RateGuard&) = delete;
    RateGuard& operator=(const RateGuard&) = delete;

    /// Decides about a send to `key` with this method and these rows (only enabled rows count).
    RateDecision check(std::string_view key, std::string_view method, const std::vector<KeyValueRow>& headers,
        const std::vector<KeyValueRow>& params);

    /// Number of counting windows held.
    std::size_t windowCount() const { return m_windows.size(); }

private:
    struct Window {
        std::int64_t count = 0;
        std::int64_t windowStart = 0;
        std::string lastRequestHash;
        std::int64_t lastRequestTime = 0;
    };

    void removeIdleWindows();

    Executor& m_executor;
    RateGuardConfig m_config;
    Executor::TimerId m_cleanupTimer;
    std::map<std::string, Window, std::less<>> m_windows;
    std::map<std::string, std::string, std::less<>> m_lastFingerprints;
};

} // namespace brindlet
