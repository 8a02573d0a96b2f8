#pragma once

// Taking variables from a response: a JSON value by path, a header, or a group of a regular
// expression run on the body.

#include "core/model/Checks.h"
#include "core/model/Response.h"

#include <string>
#include <vector>

namespace brindlet {

struct CapturedValue {
    std::string variable;
    std::string value;
    /// One of `capture_scope`.
    std::string scope;

    bool operator==(const CapturedValue&) const = default;
};

struct CaptureOutcome {
    std::vector<CapturedValue> values;
    /// One line per enabled capture that found nothing ("token: no such value in the response").
    std::vector<std::string> problems;
};

/// The enabled captures with a variable name, in order. A capture that finds nothing sets
/// nothing: the variable keeps the value it had.
CaptureOutcome takeCaptures(const std::vector<Capture>& captures, const Response& response);

} // namespace brindlet
