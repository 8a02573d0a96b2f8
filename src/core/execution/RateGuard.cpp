/*
 * Decides per key whether a request may go out, refusing quick repeats and extreme rates. `check`
 * builds a fingerprint of the request, compares it with the key's previous one, then measures the
 * rate within the key's current window. A timer on the executor drops old windows, while
 * fingerprints are kept in a separate map.
 */
#include "core/execution/RateGuard.h"

#include "core/model/Json.h"
#include "core/model/Request.h"

#include <cmath>

namespace brindlet {

namespace {

constexpr std::chrono::milliseconds kCleanupInterval { 60'000 };
constexpr std::string_view kDuplicateMessage
    = "Duplicate request detected (likely accidental double-click). Please wait a moment.";

// Disabled rows are left out, so editing one doesn't make a request look different.
Json enabledRows(const std::vector<KeyValueRow>& rows)
{
    Json list = Json::array();
    for (const KeyValueRow& row : rows) {
        if (row.enabled)
            list.push_back(row);
    }
    return list;
}

std::string fingerprint(std::string_view key, std::string_view method,
    const std::vector<KeyValueRow>& headers, const std::vector<KeyValueRow>& params)
{
    const Json parts
        = { { "method", method }, { "headers", enabledRows(headers) }, { "params", enabledRows(params) } };
    return std::string(key) + "-" + writeJsonCompact(parts);
}

// Infinity is handled apart because converting it to an integer is undefined; 49.9 gives "49".
std::string rateText(double rate)
{
    return std::isinf(rate) ? "Infinity" : std::to_string(static_cast<std::int64_t>(std::floor(rate)));
}

} // namespace

RateGuard::RateGuard(Executor& executor, RateGuardConfig config)
    : m_executor(executor)
    , m_config(config)
    , m_cleanupTimer(executor.repeating(kCleanupInterval, [this] { removeIdleWindows(); }))
{
}

RateGuard::~RateGuard()
{
    // The timer's callback captures `this`, so it must not outlive the guard.
    m_executor.cancel(m_cleanupTimer);
}

RateDecision RateGuard::check(std::string_view key, std::string_view method,
    const std::vector<KeyValueRow>& headers, const std::vector<KeyValueRow>& params)
{
    if (!m_config.enabled)
        return {};
    const std::int64_t now = m_executor.nowMs();
    std::string print = fingerprint(key, method, headers, params);

    auto window = m_windows.find(key);
    auto last = m_lastFingerprints.find(key);
    // Cleanup may have removed the window while the fingerprint remains, hence the test before
    // reading it. A duplicate doesn't update `lastRequestTime`, so repeated clicks don't prolong
    // the wait.
    if (last != m_lastFingerprints.end() && last->second == print && window != m_windows.end()
        && now - window->second.lastRequestTime < m_config.duplicatePreventionMs)
        return { RateDecision::Kind::Duplicate, std::string(kDuplicateMessage) };
    if (last == m_lastFingerprints.end())
        last = m_lastFingerprints.emplace(std::string(key), std::string()).first;
    last->second = print;

    if (window == m_windows.end() || now - window->second.windowStart > m_config.windowMs) {
        m_windows[std::string(key)] = Window { 1, now, std::move(print), now };
        return {};
    }
    Window& current = window->second;
    const double elapsed = static_cast<double>(now - current.windowStart);
    // Counts the requests already allowed, not this one: 5 in 100 ms is 50 per second. With no
    // time elapsed the result is infinity, as `count` is at least 1.
    const double rate = static_cast<double>(current.count) * 1000.0 / elapsed;
    if (rate >= m_config.hardLimit) {
        return { RateDecision::Kind::TooFast,
            "Extreme request rate detected (" + rateText(rate)
                + " req/s). This might crash the UI. Please slow down." };
    }
    // Reached only by allowed requests; refused ones don't add to the rate.
    ++current.count;
    current.lastRequestHash = std::move(print);
    current.lastRequestTime = now;
    return {};
}

void RateGuard::removeIdleWindows()
{
    // Counting loses nothing here, as `check` already replaces a window older than one `windowMs`.
    const std::int64_t oldest = m_executor.nowMs() - 2 * m_config.windowMs;
    std::erase_if(m_windows, [oldest](const auto& entry) { return entry.second.windowStart < oldest; });
}

} // namespace brindlet
