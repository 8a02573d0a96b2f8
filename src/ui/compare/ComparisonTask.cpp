/*
 * Runs one comparison of two responses: the general result, the JSON sides with their marks, and
 * the raw line diff. runComparison() gathers the three in one ComparisonOutcome, and a part that
 * cannot be made stays null.
 */
#include "ui/compare/ComparisonTask.h"

namespace brindlet {

namespace {

// `sides` is written only on the Ready path, so a null pointer passed in stays null for the other
// results.
JsonComparison jsonComparison(
    const std::string& baseline, const std::string& compared, std::shared_ptr<const JsonSides>& sides)
{
    if (baseline.empty() || compared.empty())
        return JsonComparison::MissingBody;
    if (!looksLikeJsonText(baseline) || !looksLikeJsonText(compared))
        return JsonComparison::NotJson;
    // Tested before the layouts are built, so a large body is never laid out.
    if (isLargeBody(baseline) || isLargeBody(compared))
        return JsonComparison::TooLarge;
    auto left = layoutJson(baseline);
    auto right = layoutJson(compared);
    if (!left || !right)
        return JsonComparison::ParseError;
    // The marks are computed while both layouts are still in place; the next statement moves them
    // away.
    JsonDiffMarks marks = jsonDiffMarks(*left, *right);
    sides = std::make_shared<const JsonSides>(
        JsonSides { std::move(*left), std::move(*right), std::move(marks) });
    return JsonComparison::Ready;
}

} // namespace

std::shared_ptr<const LineDiff> rawBodyDiff(const std::string& baseline, const std::string& compared)
{
    return std::make_shared<const LineDiff>(computeLineDiff(
        QString::fromStdString(rawDiffText(baseline)), QString::fromStdString(rawDiffText(compared))));
}

ComparisonOutcome runComparison(const Response& baseline, const Response& compared)
{
    ComparisonOutcome outcome;
    outcome.result = compareResponses(baseline, compared);
    outcome.json = jsonComparison(baseline.body, compared.body, outcome.jsonSides);
    if (!baseline.body.empty() && !compared.body.empty())
        outcome.rawDiff = rawBodyDiff(baseline.body, compared.body);
    return outcome;
}

} // namespace brindlet
