#pragma once

// Evaluating a request's assertions on the response it got.

#include "core/model/Checks.h"
#include "core/model/Response.h"

#include <optional>
#include <string>
#include <vector>

namespace brindlet {

struct VariableScope;

struct AssertionResult {
    /// The assertion's name, or a description of it ("status equals 200").
    std::string label;
    bool passed = false;
    /// What the response held; nothing when it held no such value.
    std::optional<std::string> actual;
    /// Why it failed ("expected 200, got 404"); empty when it passed.
    std::string message;
};

/// "status equals 200", "header Content-Type contains json", "$.id exists".
std::string describeAssertion(const Assertion& assertion);

/// One assertion, its expected value already resolved.
AssertionResult evaluateAssertion(
    const Assertion& assertion, const Response& response, std::string_view expected);

/// The enabled assertions, in order, with placeholders of the expected values resolved in
/// `scope`; an expected value with a placeholder that has no value fails its assertion.
std::vector<AssertionResult> evaluateAssertions(
    const std::vector<Assertion>& assertions, const Response& response, const VariableScope& scope);

/// Whether every result passed (true for none).
bool allPassed(const std::vector<AssertionResult>& results);

} // namespace brindlet
