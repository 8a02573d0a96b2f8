#pragma once

#include "core/model/Json.h"
#include "core/model/Response.h"
#include "ui/compare/ComparisonRules.h"
#include "ui/compare/JsonDiffMarks.h"
#include "ui/compare/LineDiff.h"
#include "ui/response/JsonLayout.h"

#include <memory>

namespace brindlet {

/// What the JSON tab can show for two bodies.
enum class JsonComparison { MissingBody, NotJson, TooLarge, ParseError, Ready };

/// Both bodies drawn as JSON, with what differs between them marked.
struct JsonSides {
    JsonLayout baselineLayout;
    JsonLayout comparedLayout;
    JsonDiffMarks marks;
};

/// Everything a comparison computes, ready to be shown: made on a worker thread, read on the
/// GUI thread.
struct ComparisonOutcome {
    ComparisonResult result;
    JsonComparison json = JsonComparison::MissingBody;
    std::shared_ptr<const JsonSides> jsonSides;
    /// Null when either body is empty.
    std::shared_ptr<const LineDiff> rawDiff;
};

/// The raw tab's diff of two bodies: JSON bodies re-indented first, then diffed by line.
std::shared_ptr<const LineDiff> rawBodyDiff(const std::string& baseline, const std::string& compared);

ComparisonOutcome runComparison(const Response& baseline, const Response& compared);

} // namespace brindlet
