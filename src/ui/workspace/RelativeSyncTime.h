#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace brindlet {

/// How long ago a sync was, as the workspace indicator words it: "Never", "Just now" under a
/// minute, whole minutes ("5m ago") under an hour, whole hours ("3h ago") under a day, else the
/// date in the user's locale.
QString relativeSyncTime(std::optional<std::int64_t> thenMs, std::int64_t nowMs);

} // namespace brindlet
