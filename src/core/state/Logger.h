#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brindlet {

/// The interface's logger. Only errors produce output: one line of the ISO time, the prefix,
/// "[ERROR]", the message and the extra values, handed to the injected sink (the console in the
/// programs, a buffer in tests), so the core itself never prints.
class Logger {
public:
    using Sink = std::function<void(std::string_view line)>;
    using Clock = std::function<std::int64_t()>;

    static constexpr std::string_view kDefaultPrefix = "[Brindlet:UI]";

    Logger(Sink sink, Clock clock, std::string prefix = std::string(kDefaultPrefix));

    /// Writes `message` followed by each extra value, separated by spaces.
    void error(std::string_view message, std::initializer_list<std::string_view> extras = {}) const;

private:
    Sink m_sink;
    Clock m_clock;
    std::string m_prefix;
};

} // namespace brindlet
