#pragma once

// The part of a response an assertion looks at or a capture takes: the status, a header, the
// time, the size, the body text, or a value inside a JSON body.

#include "core/checks/JsonPath.h"
#include "core/model/Error.h"
#include "core/model/Response.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

struct ResponseValue {
    /// Strings decoded, every other kind as the body writes it (so `1.10` stays `1.10`).
    std::string text;
    JsonKind kind = JsonKind::String;
};

/// The value `target` names (one of `check_target`; `property` is the header name or the JSON
/// path). Nothing when the response has no such value; an error for an unknown target, a bad
/// path or a body that is not JSON.
Result<std::optional<ResponseValue>> responseValue(
    const Response& response, std::string_view target, std::string_view property);

} // namespace brindlet
