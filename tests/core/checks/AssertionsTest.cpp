/*
 * Checks how assertions are judged against a response, first one at a time and then as a list. A
 * single evaluation gets the expected text as a separate argument, already resolved, while the
 * list form fills in placeholders from a variable scope first. The tests share one sample response
 * whose values are picked for their edge cases. A failure has to explain itself, so messages,
 * labels and actual values are checked along with the verdict.
 */
#include "core/checks/Assertions.h"
#include "core/execution/Variables.h"
#include "core/model/Environment.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

Response sampleResponse()
{
    Response response;
    // The price keeps a trailing zero, the nested object lists b before a, and one key holds a
    // space, so that number comparison, key order and bracket paths all get tested.
    response.body = R"({"data":[{"id":7,"name":"say \"hi\"","price":1.10,"tags":["a","b"]}],
        "ok":true,"none":null,"nested":{"b":2,"a":1},"odd key":"x"})";
    response.metadata.status = 201;
    response.metadata.time_ms = 85;
    // Taken from the real body, so bodySize stays right when the body above is edited.
    response.metadata.size_bytes = static_cast<std::int64_t>(response.body.size());
    response.metadata.headers = Json::object({ { "content-type", "application/json; charset=utf-8" },
        { "set-cookie", Json::array({ "a=1", "b=2" }) } });
    return response;
}

struct Case {
    const char* target;
    const char* property;
    const char* op;
    const char* expected;
    bool passes;
};

TEST(AssertionsTest, EachTargetAndOperatorAgainstOneResponse)
{
    // What cannot be judged fails: the bound "soon", an unclosed pattern, a malformed path, an
    // unknown operator or target. JSON numbers compare by value, so 7 equals "7.0" and 1.10 equals
    // "1.1", and objects compare without regard to key order. A header with two values reads as
    // "a=1, b=2". A missing header passes notExists and notEquals but fails contains, while a JSON
    // null still counts as existing. Limits are strict: 201 is not greater than 201.
    const Case cases[] = {
        { "status", "", "equals", "201", true },
        { "status", "", "equals", "200", false },
        { "status", "", "notEquals", "200", true },
        { "status", "", "lessThan", "300", true },
        { "status", "", "greaterThan", "201", false },
        { "status", "", "isType", "number", true },
        { "responseTime", "", "lessThan", "100", true },
        { "responseTime", "", "greaterThan", "soon", false },
        { "bodySize", "", "greaterThan", "10", true },
        { "header", "Content-Type", "contains", "json", true },
        { "header", "content-type", "matches", "^application/(json|xml)", true },
        { "header", "Set-Cookie", "equals", "a=1, b=2", true },
        { "header", "X-Missing", "exists", "", false },
        { "header", "X-Missing", "notExists", "", true },
        { "header", "X-Missing", "notEquals", "x", true },
        { "header", "X-Missing", "contains", "x", false },
        { "body", "", "contains", "\"ok\":true", true },
        { "body", "", "notContains", "error", true },
        { "body", "", "matches", "\"id\":\\s*(\\d+)", true },
        { "body", "", "matches", "[unclosed", false },
        { "jsonPath", "$.data[0].id", "equals", "7", true },
        { "jsonPath", "data[0].id", "equals", "7.0", true },
        { "jsonPath", "$.data[0].price", "equals", "1.1", true },
        { "jsonPath", "$.data[0].name", "equals", "say \"hi\"", true },
        { "jsonPath", "$.data[0].tags", "contains", "b", true },
        { "jsonPath", "$.data[0].tags", "contains", "c", false },
        { "jsonPath", "$.data[0].tags", "isType", "array", true },
        { "jsonPath", "$.nested", "equals", R"({"a":1,"b":2})", true },
        { "jsonPath", "$.nested", "isType", "object", true },
        { "jsonPath", "$.ok", "equals", "true", true },
        { "jsonPath", "$.ok", "isType", "boolean", true },
        { "jsonPath", "$.none", "isType", "null", true },
        { "jsonPath", "$.none", "exists", "", true },
        { "jsonPath", "$['odd key']", "equals", "x", true },
        { "jsonPath", "$.data[3].id", "exists", "", false },
        { "jsonPath", "$.data[3].id", "notExists", "", true },
        { "jsonPath", "$.ok.deeper", "notExists", "", true },
        { "jsonPath", "$.data[x]", "exists", "", false },
        { "status", "", "sortOf", "201", false },
        { "cookies", "", "exists", "", false },
    };
    const Response response = sampleResponse();
    for (const Case& c : cases) {
        Assertion assertion;
        assertion.target = c.target;
        assertion.property = c.property;
        assertion.op = c.op;
        assertion.expected = c.expected;
        const AssertionResult result = evaluateAssertion(assertion, response, c.expected);
        EXPECT_EQ(result.passed, c.passes)
            << c.target << " " << c.property << " " << c.op << " " << c.expected << " → " << result.message;
        // A message is present exactly when the assertion failed.
        EXPECT_EQ(result.message.empty(), result.passed) << result.label;
    }
}

TEST(AssertionsTest, ShowsTheActualValueAndWhyItFailed)
{
    // The target is left unset; the label below shows that it defaults to status.
    Assertion assertion;
    assertion.op = "equals";
    assertion.expected = "200";
    const AssertionResult result = evaluateAssertion(assertion, sampleResponse(), "200");
    EXPECT_EQ(result.label, "status equals 200");
    EXPECT_EQ(result.actual, "201");
    EXPECT_EQ(result.message, "expected 200, got 201");

    assertion.target = "jsonPath";
    assertion.property = "$.data[0].price";
    EXPECT_EQ(evaluateAssertion(assertion, sampleResponse(), "1").actual, "1.10"); // as the body wrote it

    Response notJson;
    // A body that is not JSON fails a path assertion with its own message, so it does not look
    // like a missing value.
    notJson.body = "<html>";
    const AssertionResult broken = evaluateAssertion(assertion, notJson, "1");
    EXPECT_FALSE(broken.passed);
    EXPECT_NE(broken.message.find("not valid JSON"), std::string::npos) << broken.message;
}

TEST(AssertionsTest, ResolvesPlaceholdersAndFailsOnesWithoutValue)
{
    Environment environment;
    environment.variables.set("expectedId", "7");
    const VariableScope scope { &environment, nullptr };
    Assertion known;
    known.target = "jsonPath";
    known.property = "$.data[0].id";
    known.expected = "{{expectedId}}";
    // Each copy differs from the passing assertion in one field, so that field alone accounts for
    // its outcome.
    Assertion unknown = known;
    unknown.expected = "{{missing}}";
    Assertion disabled = known;
    disabled.enabled = false;

    const auto results = evaluateAssertions({ known, unknown, disabled }, sampleResponse(), scope);
    // The disabled assertion gives no result at all, neither passed nor failed: three go in, two
    // come out, in the order given.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].passed);
    EXPECT_FALSE(results[1].passed);
    EXPECT_EQ(results[1].message, "{{missing}} has no value");
    EXPECT_FALSE(allPassed(results));
}

} // namespace
} // namespace brindlet
