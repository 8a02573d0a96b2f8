/*
 * Judges a response against a list of assertions and words the outcome for display.
 * evaluateAssertions filters the list and resolves placeholders, then hands each assertion to
 * evaluateAssertion, which looks up the value with responseValue and branches on the operator. Bad
 * patterns, failed lookups and unknown operators come back as failed results with a message, so
 * one broken assertion doesn't stop the others. The comparison helpers work on the value's text
 * and its JSON kind.
 */
#include "core/checks/Assertions.h"

#include "core/checks/Pattern.h"
#include "core/checks/ResponseValue.h"
#include "core/execution/Variables.h"
#include "core/model/Json.h"

#include <algorithm>
#include <charconv>

namespace brindlet {

namespace op = check_operator;

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here: with no first character to keep, the length computed below
    // would be meaningless.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole trimmed text has to be a number: " 42 " gives 42, while "42px" gives nothing.
// from_chars accepts a numeric prefix, so the end pointer is compared as well as the error.
std::optional<double> asNumber(std::string_view text)
{
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Objects are equal whatever the order of their members; everything else as JSON compares it.
bool sameJson(const Json& a, const Json& b)
{
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each member of a in b also proves that b has no extra ones.
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !sameJson(*it, *other))
                return false;
        }
        return true;
    }
    // Element order counts here, and arrays of different lengths differ. Passing sameJson keeps
    // objects inside arrays free of member order.
    if (a.is_array() && b.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameJson);
    return a == b;
}

// The kind of the actual value picks the comparison: a number 200 equals "200.0", and the object
// {"a":1,"b":2} equals {"b":2,"a":1}. Other kinds need identical text, including spaces and case.
bool equalValues(const ResponseValue& actual, std::string_view expected)
{
    switch (actual.kind) {
    case JsonKind::Number: {
        const auto a = asNumber(actual.text);
        const auto b = asNumber(expected);
        // An expected text that is no number falls back to comparing the texts.
        return a && b ? *a == *b : actual.text == expected;
    }
    case JsonKind::Object:
    case JsonKind::Array: {
        Result<Json> a = parseJson(actual.text);
        Result<Json> b = parseJson(expected);
        return a && b ? sameJson(*a, *b) : actual.text == expected;
    }
    default:
        return actual.text == expected;
    }
}

// An array contains a value when one whole element equals it, so [120] does not contain 12.
// Everything else, including an array that fails to parse, is searched as plain text, where "120"
// does contain "12".
bool containsValue(const ResponseValue& actual, std::string_view expected)
{
    if (actual.kind == JsonKind::Array) {
        if (Result<Json> elements = parseJson(actual.text)) {
            Result<Json> wanted = parseJson(expected);
            // Expected text that is not JSON counts as a string, so ["admin","dev"] contains admin
            // written without quotes.
            const Json target = wanted ? *wanted : Json(std::string(expected));
            return std::any_of(elements->begin(), elements->end(),
                [&](const Json& element) { return sameJson(element, target); });
        }
    }
    return actual.text.find(expected) != std::string::npos;
}

// Shortens text for display only; the comparisons use the full text. The limit counts bytes: 120
// pass unchanged, and from 121 on the first 120 are kept and an ellipsis is added.
std::string shown(std::string_view text)
{
    constexpr std::size_t kLimit = 120;
    return text.size() <= kLimit ? std::string(text) : std::string(text.substr(0, kLimit)) + "…";
}

// Takes the result by value so that a caller can pass on what it has filled in so far; the label
// and actual value survive into the failure.
AssertionResult failed(AssertionResult result, std::string message)
{
    result.passed = false;
    result.message = std::move(message);
    return result;
}

} // namespace

// Uses the expected value as it is written in the assertion, so a label keeps its placeholders
// even when the check ran on the resolved text.
std::string describeAssertion(const Assertion& assertion)
{
    if (!assertion.name.empty())
        return assertion.name;
    std::string subject = assertion.target;
    if (assertion.target == check_target::kHeader)
        subject = "header " + assertion.property;
    else if (assertion.target == check_target::kJsonPath)
        subject = assertion.property;
    else if (assertion.target == check_target::kResponseTime)
        subject = "response time";
    else if (assertion.target == check_target::kBodySize)
        subject = "body size";
    static const std::vector<std::pair<std::string_view, std::string_view>> kWords {
        { op::kEquals, "equals" }, { op::kNotEquals, "does not equal" }, { op::kContains, "contains" },
        { op::kNotContains, "does not contain" }, { op::kMatches, "matches" },
        { op::kLessThan, "is less than" }, { op::kGreaterThan, "is greater than" }, { op::kExists, "exists" },
        { op::kNotExists, "does not exist" }, { op::kIsType, "is of type" }
    };
    const auto word = std::find_if(
        kWords.begin(), kWords.end(), [&](const auto& pair) { return pair.first == assertion.op; });
    // An operator missing from the table appears under its raw name.
    std::string text = subject + " " + std::string(word != kWords.end() ? word->second : assertion.op);
    if (assertion.op != op::kExists && assertion.op != op::kNotExists)
        text += " " + assertion.expected;
    return text;
}

// The order of the branches matters: existence checks and not-equals accept an absent value, so
// they come before the point where absence is a failure. The label is set first so that each early
// return carries it.
AssertionResult evaluateAssertion(
    const Assertion& assertion, const Response& response, std::string_view expected)
{
    AssertionResult result;
    result.label = describeAssertion(assertion);
    Result<std::optional<ResponseValue>> found
        = responseValue(response, assertion.target, assertion.property);
    // A lookup error is kept apart from an empty result, which means that the response simply has
    // no such value.
    if (!found)
        return failed(std::move(result), found.error().message);
    const std::optional<ResponseValue>& actual = *found;
    if (actual)
        result.actual = shown(actual->text);

    const std::string_view name = assertion.op;
    if (name == op::kExists || name == op::kNotExists) {
        // With a value present this is true == true for exists and true == false for not-exists;
        // without one the two swap.
        result.passed = actual.has_value() == (name == op::kExists);
        if (!result.passed)
            result.message = actual ? "the value exists" : "no such value in the response";
        return result;
    }
    if (name == op::kNotEquals) {
        // An absent value differs from whatever was expected, so it passes. Not-contains, handled
        // further down, fails on an absent value instead.
        result.passed = !actual || !equalValues(*actual, expected);
        if (!result.passed)
            result.message = "expected a value other than " + shown(expected);
        return result;
    }
    // The branches below dereference actual without checking it again.
    if (!actual)
        return failed(std::move(result), "no such value in the response");

    if (name == op::kEquals) {
        result.passed = equalValues(*actual, expected);
        if (!result.passed)
            result.message = "expected " + shown(expected) + ", got " + shown(actual->text);
    } else if (name == op::kContains || name == op::kNotContains) {
        result.passed = containsValue(*actual, expected) == (name == op::kContains);
        if (!result.passed)
            result.message
                = std::string(name == op::kContains ? "does not contain " : "contains ") + shown(expected);
    } else if (name == op::kMatches) {
        Result<Pattern> pattern = Pattern::compile(expected);
        if (!pattern)
            return failed(std::move(result), pattern.error().message);
        // The pattern may match anywhere in the text, so 20 matches "200" unless it is anchored. A
        // match whose group is empty still passes, since only its presence is tested.
        Result<std::optional<std::string>> match = pattern->firstMatch(actual->text);
        if (!match)
            return failed(std::move(result), match.error().message);
        result.passed = match->has_value();
        if (!result.passed)
            result.message = "does not match " + shown(expected);
    } else if (name == op::kLessThan || name == op::kGreaterThan) {
        const auto a = asNumber(actual->text);
        const auto b = asNumber(expected);
        if (!a)
            return failed(std::move(result), shown(actual->text) + " is not a number");
        if (!b)
            return failed(std::move(result), "the expected value " + shown(expected) + " is not a number");
        // Both comparisons are strict: 200 is neither less than nor greater than 200.
        result.passed = name == op::kLessThan ? *a < *b : *a > *b;
        if (!result.passed)
            result.message = "expected " + std::string(name == op::kLessThan ? "less than " : "greater than ")
                + shown(expected) + ", got " + shown(actual->text);
    } else if (name == op::kIsType) {
        const std::string_view kind = jsonKindName(actual->kind);
        // The expected type has to be spelled as jsonKindName spells it, in lower case; only
        // surrounding blanks are forgiven.
        result.passed = kind == trimmed(expected);
        if (!result.passed)
            result.message = "expected " + shown(expected) + ", got " + std::string(kind);
    } else {
        return failed(std::move(result), "Unknown operator \"" + assertion.op + "\"");
    }
    return result;
}

std::vector<AssertionResult> evaluateAssertions(
    const std::vector<Assertion>& assertions, const Response& response, const VariableScope& scope)
{
    std::vector<AssertionResult> results;
    for (const Assertion& assertion : assertions) {
        // Disabled assertions leave no entry, so positions in the results need not line up with
        // positions in the list.
        if (!assertion.enabled)
            continue;
        // Checked before resolving, so that a comparison never runs on text with an unfilled
        // placeholder. Only the first missing name is reported.
        const std::vector<std::string> missing = findUnresolvedNames(assertion.expected, scope);
        if (!missing.empty()) {
            AssertionResult result;
            result.label = describeAssertion(assertion);
            results.push_back(failed(std::move(result), "{{" + missing.front() + "}} has no value"));
            continue;
        }
        results.push_back(evaluateAssertion(assertion, response, resolveText(assertion.expected, scope)));
    }
    return results;
}

bool allPassed(const std::vector<AssertionResult>& results)
{
    return std::all_of(results.begin(), results.end(), [](const AssertionResult& r) { return r.passed; });
}

} // namespace brindlet
