/*
 * Produces the `$` variables on demand from the executor's clock, the identifier source and a
 * random generator seeded once per object.
 */
#include "core/execution/BuiltInVariables.h"

#include "core/model/Id.h"
#include "core/model/Time.h"
#include "core/runtime/Executor.h"

namespace brindlet {

namespace {

constexpr int kRandomIntMax = 1000;

// Rounds towards negative infinity where `/` rounds towards zero, so times before 1970 land in the
// right second: -1 ms gives 0 - 1 = -1, and -1000 ms gives -1 with no correction.
std::int64_t floorDivide(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

} // namespace

BuiltInVariables::BuiltInVariables(const Executor& clock)
    : m_clock(clock)
    , m_random(std::random_device {}())
{
}

bool BuiltInVariables::isBuiltIn(std::string_view name)
{
    return name == "$timestamp" || name == "$isoTimestamp" || name == "$uuid" || name == "$guid"
        || name == "$randomInt";
}

std::optional<std::string> BuiltInVariables::value(std::string_view name) const
{
    if (name == "$timestamp")
        return std::to_string(floorDivide(m_clock.nowMs(), 1000));
    if (name == "$isoTimestamp")
        return isoTimestampUtc(m_clock.nowMs());
    if (name == "$uuid" || name == "$guid") {
        if (auto id = newId())
            return std::move(*id);
        return std::nullopt;
    }
    // Both bounds are included.
    if (name == "$randomInt")
        return std::to_string(std::uniform_int_distribution<int>(0, kRandomIntMax)(m_random));
    return std::nullopt;
}

} // namespace brindlet
