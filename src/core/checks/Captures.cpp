/*
 * Turns parts of a response into named values. takeCaptures asks capturedText for each capture's
 * text and files the outcome under values or problems, carrying on after a failure. The text comes
 * either from a pattern run on the raw body or from responseValue.
 */
#include "core/checks/Captures.h"

#include "core/checks/Pattern.h"
#include "core/checks/ResponseValue.h"

namespace brindlet {

namespace {

Result<std::optional<std::string>> capturedText(const Capture& capture, const Response& response)
{
    if (capture.source == capture_source::kBodyPattern) {
        Result<Pattern> pattern = Pattern::compile(capture.property);
        if (!pattern)
            return std::unexpected(pattern.error());
        return pattern->firstMatch(response.body);
    }
    // responseValue also serves assertion targets such as the response time, so other sources are
    // refused before it is called.
    if (capture.source != capture_source::kJsonPath && capture.source != capture_source::kHeader)
        return std::unexpected(Error::make("unknown_source", "Unknown source \"" + capture.source + "\""));
    Result<std::optional<ResponseValue>> value = responseValue(response, capture.source, capture.property);
    if (!value)
        return std::unexpected(value.error());
    // The outer result tells of an error, the inner optional of a value that isn't there.
    if (!*value)
        return std::optional<std::string>();
    return std::optional((*value)->text);
}

} // namespace

CaptureOutcome takeCaptures(const std::vector<Capture>& captures, const Response& response)
{
    CaptureOutcome outcome;
    for (const Capture& capture : captures) {
        // Skipped without a problem line.
        if (!capture.enabled || capture.variable.empty())
            continue;
        Result<std::optional<std::string>> text = capturedText(capture, response);
        if (!text)
            outcome.problems.push_back(capture.variable + ": " + text.error().message);
        else if (!*text)
            outcome.problems.push_back(capture.variable + ": no such value in the response");
        else
            outcome.values.push_back({ capture.variable, std::move(**text), capture.scope });
    }
    return outcome;
}

} // namespace brindlet
