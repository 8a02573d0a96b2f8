#pragma once

// Everything a request checks and takes after one answer, and whether it passed.

#include "core/checks/Assertions.h"
#include "core/checks/Captures.h"

namespace brindlet {

struct Request;
struct VariableScope;

struct CheckOutcome {
    /// One per enabled assertion.
    std::vector<AssertionResult> assertions;
    /// Taken only from an answer that passed.
    CaptureOutcome captures;
    bool passed = false;
};

/// Evaluates `request`'s assertions on `response`. With enabled assertions, the answer passes
/// when all of them pass; without, when its status is 2xx. Captures are taken when it passed.
CheckOutcome checkResponse(const Request& request, const Response& response, const VariableScope& scope);

/// The reason a checked answer failed, for one line of a report: the first failed assertion and
/// how many more failed, or the status.
std::string failureSummary(const Response& response, const CheckOutcome& outcome);

} // namespace brindlet
