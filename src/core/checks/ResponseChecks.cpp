/*
 * Turns an answer into a verdict and, for a failed one, a line of text. failureSummary reads the
 * outcome checkResponse built, so both treat an empty assertion list as "judged by status".
 */
#include "core/checks/ResponseChecks.h"

#include "core/model/Request.h"

#include <algorithm>

namespace brindlet {

CheckOutcome checkResponse(const Request& request, const Response& response, const VariableScope& scope)
{
    CheckOutcome outcome;
    if (request.assertions)
        outcome.assertions = evaluateAssertions(*request.assertions, response, scope);
    const int status = response.metadata.status;
    // Any evaluated assertion replaces the status rule: a 404 passes if its assertions do, while
    // without assertions 204 passes and 304 fails.
    outcome.passed
        = outcome.assertions.empty() ? status >= 200 && status <= 299 : allPassed(outcome.assertions);
    if (outcome.passed && request.captures)
        outcome.captures = takeCaptures(*request.captures, response);
    return outcome;
}

std::string failureSummary(const Response& response, const CheckOutcome& outcome)
{
    if (outcome.passed)
        return {};
    if (outcome.assertions.empty())
        return "status " + std::to_string(response.metadata.status) + " is not 2xx";
    const auto failed = std::count_if(outcome.assertions.begin(), outcome.assertions.end(),
        [](const AssertionResult& result) { return !result.passed; });
    const auto first = std::find_if(outcome.assertions.begin(), outcome.assertions.end(),
        [](const AssertionResult& result) { return !result.passed; });
    // A failed outcome with assertions holds at least one failed result, so `first` is not the end
    // iterator.
    std::string text = first->label + ": " + first->message;
    if (failed > 1)
        text += " (and " + std::to_string(failed - 1) + " more failed)";
    return text;
}

} // namespace brindlet
