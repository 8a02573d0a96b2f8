#pragma once

#include "core/model/Error.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brindlet {

/// Milliseconds since the Unix epoch as the ISO 8601 text of files: "2024-01-02T03:04:05.678Z".
/// Years outside 0000 to 9999 take the extended six-digit form with a sign ("+010000-…").
std::string isoTimestampUtc(std::int64_t ms);

/// Reads an ISO 8601 date-time back to milliseconds since the Unix epoch: "YYYY-MM-DDTHH:MM:SS",
/// an optional fraction (digits after the third are dropped), then "Z" or an offset "+HH:MM".
Result<std::int64_t> parseIsoTimestamp(std::string_view text);

} // namespace brindlet
