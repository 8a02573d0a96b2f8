#pragma once

// What a request checks in its response and what it takes from it. Kept in the request record,
// so they travel with the request through collections, native files and the workspace folder.
// Targets, operators and sources are kept as the texts below; a text this version does not know
// is kept as it is and reported when evaluated, so a newer file loses nothing here.

#include "core/model/Json.h"

#include <string>
#include <string_view>

namespace brindlet {

namespace check_target {
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kHeader = "header"; // `property` names the header
inline constexpr std::string_view kResponseTime = "responseTime"; // milliseconds
inline constexpr std::string_view kBodySize = "bodySize"; // bytes
inline constexpr std::string_view kBody = "body"; // the body as text
inline constexpr std::string_view kJsonPath = "jsonPath"; // `property` is the path
} // namespace check_target

namespace check_operator {
inline constexpr std::string_view kEquals = "equals";
inline constexpr std::string_view kNotEquals = "notEquals";
inline constexpr std::string_view kContains = "contains";
inline constexpr std::string_view kNotContains = "notContains";
inline constexpr std::string_view kMatches = "matches";
inline constexpr std::string_view kLessThan = "lessThan";
inline constexpr std::string_view kGreaterThan = "greaterThan";
inline constexpr std::string_view kExists = "exists";
inline constexpr std::string_view kNotExists = "notExists";
/// `expected` is "string", "number", "boolean", "array", "object" or "null".
inline constexpr std::string_view kIsType = "isType";
} // namespace check_operator

namespace capture_source {
inline constexpr std::string_view kJsonPath = "jsonPath";
inline constexpr std::string_view kHeader = "header";
/// `property` is a regular expression; the value is its first group (or the whole match).
inline constexpr std::string_view kBodyPattern = "regex";
} // namespace capture_source

namespace capture_scope {
inline constexpr std::string_view kEnvironment = "environment";
inline constexpr std::string_view kCollection = "collection";
} // namespace capture_scope

/// One row of a request's tests. `expected` may hold placeholders.
struct Assertion {
    std::string name;
    std::string target = std::string(check_target::kStatus);
    std::string property;
    std::string op = std::string(check_operator::kEquals); // JSON key "operator"
    std::string expected;
    bool enabled = true;
    Json extra;

    bool operator==(const Assertion&) const = default;
};

/// One variable set from a response after a successful send.
struct Capture {
    std::string variable;
    std::string source = std::string(capture_source::kJsonPath);
    std::string property;
    std::string scope = std::string(capture_scope::kEnvironment);
    bool enabled = true;
    Json extra;

    bool operator==(const Capture&) const = default;
};

void to_json(Json& json, const Assertion& assertion);
void from_json(const Json& json, Assertion& assertion);
void to_json(Json& json, const Capture& capture);
void from_json(const Json& json, Capture& capture);

} // namespace brindlet
