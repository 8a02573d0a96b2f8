#pragma once

#include "core/model/HistoryEntry.h"
#include "core/model/Response.h"

#include <optional>
#include <string>
#include <vector>

namespace brindlet {

/// The history entry (newest first in `entries`) a comparison of `current` starts from: the
/// answer before it to the same request (method and URL). The request is that of the entry
/// `current` was recorded as, or else `method` and `url`. None when there is no earlier answer.
std::optional<std::string> defaultBaseline(const std::vector<HistoryEntry>& entries, const Response& current,
    const std::string& method, const std::string& url);

} // namespace brindlet
