#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace brindlet {

class Executor;

/// The variables every request can use without defining them: `$timestamp` (Unix seconds),
/// `$isoTimestamp`, `$uuid` (also `$guid`, a new identifier each time) and `$randomInt` (0 to
/// 1000). A variable of the same name in the active environment takes precedence.
class BuiltInVariables {
public:
    /// Times come from `clock`, which must outlive this object.
    explicit BuiltInVariables(const Executor& clock);

    /// True for the names above.
    static bool isBuiltIn(std::string_view name);

    /// A fresh value for `name`; none for other names (or a `$uuid` when the system has no
    /// secure random source, which leaves the placeholder as typed).
    std::optional<std::string> value(std::string_view name) const;

private:
    const Executor& m_clock;
    mutable std::minstd_rand m_random;
};

} // namespace brindlet
