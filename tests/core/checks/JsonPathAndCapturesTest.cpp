/*
 * Checks lookups by path in JSON text, regular expressions, and captures that take values from a
 * response by path, header or pattern. A path is parsed first and then located in the document,
 * which yields the value's text just as written, with quotes and escapes kept. Bad input has to
 * give an error, kept apart from a value that is simply absent.
 */
#include "core/checks/Captures.h"
#include "core/checks/JsonPath.h"
#include "core/checks/Pattern.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// Turns an absent value into nullopt and reports an error as a test failure, so callers compare
// only text or absence.
std::optional<std::string> valueAt(std::string_view document, std::string_view path)
{
    auto parsed = parseJsonPath(path);
    EXPECT_TRUE(parsed) << path;
    auto found = locateJsonValue(document, *parsed);
    EXPECT_TRUE(found) << path << ": " << (found ? "" : found.error().message);
    if (!found || !*found)
        return std::nullopt;
    return std::string((*found)->text);
}

TEST(JsonPathTest, FindsValuesAsTheDocumentWritesThem)
{
    // The key holds an escaped quote and one string holds "]}", which must not close the array
    // around it. Paths name the key in its decoded form.
    const std::string_view document = R"( { "a" : { "b\"c" : [ 1 , {"d": "x]}"} , [2, 3] ] },
        "e": -1.5e3, "u": "\u00e9", "t": true } )";
    // A member of a number, an index into an object and an index past the end are all absent
    // values, not errors.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        { "$.a['b\"c'][0]", "1" },
        { "a['b\"c'][1].d", "\"x]}\"" },
        { "$.a['b\"c'][2][1]", "3" },
        { "$.e", "-1.5e3" },
        { "$.t", "true" },
        { "$.u", R"("\u00e9")" },
        { "$.a['b\"c'][3]", std::nullopt },
        { "$.missing", std::nullopt },
        { "$.e.f", std::nullopt },
        { "$.a[0]", std::nullopt },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(valueAt(document, path), expected) << path;
    EXPECT_EQ(valueAt("[1,2]", "$"), "[1,2]");
}

TEST(JsonPathTest, RejectsBadPathsAndBadDocuments)
{
    for (const char* bad : { "$.a[", "$.a[x]", "$..a", "a.", "$.a[-1]", "$.a b" })
        EXPECT_FALSE(parseJsonPath(bad)) << bad;
    for (const char* bad : { "", "{\"a\" 1}", "{\"a\":\"open", "{\"x\":[1,2", "{\"a\":nope}" })
        EXPECT_FALSE(locateJsonValue(bad, *parseJsonPath("$.a"))) << bad;
}

TEST(JsonPathTest, DeepAndLargeDocumentsCostNoRecursion)
{
    // One call per bracket would go 200,000 levels deep. The wanted member comes last, so the
    // whole nest has to be skipped first.
    std::string deep(200'000, '[');
    deep += std::string(200'000, ']');
    const std::string document = "{\"skip\":" + deep + ",\"v\":1}";
    EXPECT_EQ(valueAt(document, "$.v"), "1");
}

TEST(PatternTest, GroupOrWholeMatchAndRunawayPatternsStop)
{
    EXPECT_EQ(*Pattern::compile("token=(\\w+)")->firstMatch("a token=abc1 b"), "abc1");
    EXPECT_EQ(*Pattern::compile("\\d+")->firstMatch("ab 42"), "42");
    // An optional group that took no part gives empty text and not the whole match "x".
    EXPECT_EQ(*Pattern::compile("x(y)?")->firstMatch("x"), "");
    EXPECT_EQ(*Pattern::compile("z")->firstMatch("abc"), std::nullopt);
    EXPECT_EQ(*Pattern::compile("é+")->firstMatch("\xff caf\xc3\xa9"), "\xc3\xa9"); // not UTF-8 around it
    EXPECT_FALSE(Pattern::compile("(a"));
    const std::string body = std::string(5000, 'a') + "!";
    // Finding no match is a success that holds nullopt, as with "z" above; giving up is an error.
    EXPECT_FALSE(Pattern::compile("^(a|a?)+$")->firstMatch(body)); // endless backtracking gives up
}

TEST(CapturesTest, TakesJsonHeaderAndPatternValues)
{
    Response response;
    response.body = R"({"auth":{"token":"t-123","expires":3600}})";
    response.metadata.headers = Json::object({ { "x-request-id", "r-9" } });
    const std::vector<Capture> captures {
        { "token", "jsonPath", "$.auth.token", "environment", true, {} },
        { "ttl", "jsonPath", "auth.expires", "collection", true, {} },
        { "requestId", "header", "X-Request-ID", "environment", true, {} },
        { "prefix", "regex", "\"token\":\"(\\w)-", "environment", true, {} },
        { "off", "jsonPath", "$.auth.token", "environment", false, {} },
        { "absent", "jsonPath", "$.auth.refresh", "environment", true, {} },
        { "bad", "regex", "(", "environment", true, {} },
    };
    // Strings lose their quotes here, numbers become text, and header names match in any case. The
    // disabled capture leaves neither a value nor a problem, and the absent one does not stop the
    // next from being tried.
    const CaptureOutcome outcome = takeCaptures(captures, response);
    const std::vector<CapturedValue> expected { { "token", "t-123", "environment" },
        { "ttl", "3600", "collection" }, { "requestId", "r-9", "environment" },
        { "prefix", "t", "environment" } };
    EXPECT_EQ(outcome.values, expected);
    ASSERT_EQ(outcome.problems.size(), 2u);
    EXPECT_EQ(outcome.problems[0], "absent: no such value in the response");
    EXPECT_TRUE(outcome.problems[1].starts_with("bad: Invalid regular expression")) << outcome.problems[1];
}

} // namespace
} // namespace brindlet
