/*
 * Builds one line of text per error and passes it to the sink given at construction.
 */
#include "core/state/Logger.h"

#include "core/model/Time.h"

namespace brindlet {

Logger::Logger(Sink sink, Clock clock, std::string prefix)
    : m_sink(std::move(sink))
    , m_clock(std::move(clock))
    , m_prefix(std::move(prefix))
{
}

void Logger::error(std::string_view message, std::initializer_list<std::string_view> extras) const
{
    // Calling an empty std::function would throw, so without a sink the message is dropped.
    if (!m_sink)
        return;
    // Without a clock the line carries the timestamp for 0.
    std::string line = isoTimestampUtc(m_clock ? m_clock() : 0);
    line += ' ';
    line += m_prefix;
    line += " [ERROR] ";
    line += message;
    for (std::string_view extra : extras) {
        line += ' ';
        line += extra;
    }
    m_sink(line);
}

} // namespace brindlet
