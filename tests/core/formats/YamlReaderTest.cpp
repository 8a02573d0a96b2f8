/*
 * Checks how YAML text becomes a JSON value. Unquoted scalars get their type from their spelling,
 * quoted and block texts stay texts, tags override both, and aliases are written out in full.
 * Documents that are malformed, refer to themselves, grow too large or nest too deeply must fail
 * with a message that says why. The last test covers parseJsonOrYaml, which accepts either format
 * and has to report the error of the one the text appears to be.
 */
#include "core/formats/YamlReader.h"

#include <gtest/gtest.h>

#include <string>

namespace brindlet {
namespace {

// Signed and unsigned integers compare equal in value; what matters here is integer, float or text.
std::string kindOf(const Json& value)
{
    // The JSON library compares numbers by value across kinds, so 3 equals 3.0 and equality alone
    // would miss a float read as an integer. type_name() is no help there, as it says "number" for
    // both.
    return value.is_number_float() ? "float" : value.is_number_integer() ? "integer" : value.type_name();
}

TEST(YamlReader, ResolvesPlainScalarsByTheCoreSchema)
{
    struct Case {
        const char* scalar;
        Json expected;
    };
    // Prefixes set the base: 0o17 is 1 * 8 + 7 = 15 and 0x1F is 16 + 15 = 31, while a bare 0x has
    // no digits and stays text. The words yes, no and on were booleans only in YAML 1.1. JSON has
    // no number for .inf and .nan, so they stay text. The last case is 2^64 - 1, the largest
    // unsigned 64-bit value, and must not turn into a float.
    const Case cases[] = {
        { "null", nullptr },
        { "~", nullptr },
        { "NULL", nullptr },
        { "true", true },
        { "False", false },
        { "42", 42 },
        { "-17", -17 },
        { "+5", 5 },
        { "007", 7 },
        { "0o17", 15 },
        { "0x1F", 31 },
        { "3.0", 3.0 },
        { "-.5", -0.5 },
        { "1e3", 1000.0 },
        { "2.5E-1", 0.25 },
        { "3.0.3", "3.0.3" },
        { "yes", "yes" },
        { "no", "no" },
        { "on", "on" },
        { "0x", "0x" },
        { ".inf", ".inf" },
        { ".nan", ".nan" },
        { "1_000", "1_000" },
        { "12:30", "12:30" },
        { "2024-01-01", "2024-01-01" },
        { "18446744073709551615", 18446744073709551615ULL },
    };
    for (const auto& c : cases) {
        const auto parsed = parseYaml(std::string("value: ") + c.scalar);
        ASSERT_TRUE(parsed) << c.scalar << ": " << parsed.error().message;
        EXPECT_EQ((*parsed)["value"], c.expected) << c.scalar;
        EXPECT_EQ(kindOf((*parsed)["value"]), kindOf(c.expected)) << c.scalar;
    }
}

TEST(YamlReader, KeepsQuotedBlockAndTaggedTextsAsTexts)
{
    // The tags work in both directions: !!str keeps 12 as text and !!int turns the quoted "12"
    // into a number. The key 200 becomes text because JSON member names are strings, and a key
    // with nothing after it gets null.
    const auto parsed = parseYaml("a: \"3.0\"\n"
                                  "b: 'true'\n"
                                  "c: !!str 12\n"
                                  "d: |\n  line one\n  line two\n"
                                  "e: \"null\"\n"
                                  "f: !!int \"12\"\n"
                                  "200: numeric key\n"
                                  "g:\n");
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(*parsed, Json::parse(R"({"a": "3.0", "b": "true", "c": "12", "d": "line one\nline two\n",
        "e": "null", "f": 12, "200": "numeric key", "g": null})"));
}

TEST(YamlReader, KeepsMemberOrderAndExpandsAliases)
{
    const auto parsed = parseYaml("zeta: 1\n"
                                  "alpha: &shared {type: object, required: [id]}\n"
                                  "mid: *shared\n"
                                  "list: [*shared, plain]\n");
    ASSERT_TRUE(parsed) << parsed.error().message;
    // Comparing the dumped text pins the order of the members as well: zeta stays first although
    // it sorts last.
    EXPECT_EQ(parsed->dump(),
        R"({"zeta":1,"alpha":{"type":"object","required":["id"]},)"
        R"("mid":{"type":"object","required":["id"]},)"
        R"("list":[{"type":"object","required":["id"]},"plain"]})");
}

TEST(YamlReader, RefusesBadDocumentsWithAClearMessage)
{
    std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Each level lists the one before it ten times, so level n stands for 10^(n+1) values and a11
    // for 10^12, from a text of only a few hundred characters. The refusal therefore has to come
    // before the aliases are fully expanded.
    for (int level = 1; level < 12; ++level) {
        const std::string prev = "*a" + std::to_string(level - 1);
        bomb += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [" + prev;
        for (int i = 0; i < 9; ++i)
            bomb += ", " + prev;
        bomb += "]\n";
    }
    struct Case {
        std::string text;
        std::string messagePart;
    };
    // The self-reference would expand without end, and 300 open brackets exceed the limit of 256
    // levels.
    const Case cases[] = {
        { "a: [1, 2\nb: 3", "Invalid YAML: line" },
        { "a: 1\n---\nb: 2\n", "more than one document" },
        { "? [complex, key]\n: value\n", "a map key must be a plain value" },
        { "a: &self [1, *self]\n", "an alias refers to a node that contains it" },
        { bomb, "values through its aliases" },
        { std::string(300, '[') + std::string(300, ']'), "nested deeper than 256 levels" },
    };
    for (const auto& c : cases) {
        const auto parsed = parseYaml(c.text);
        ASSERT_FALSE(parsed) << c.messagePart;
        EXPECT_NE(parsed.error().message.find(c.messagePart), std::string::npos) << parsed.error().message;
    }
}

TEST(YamlReader, EmptyTextIsNull)
{
    // Having no document is a success that holds null, not an error.
    const auto parsed = parseYaml("");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->is_null());
}

TEST(JsonOrYaml, TriesJsonFirstAndReportsTheFittingError)
{
    const auto json = parseJsonOrYaml(R"({"openapi": "3.0", "n": 1.0})");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["openapi"], "3.0");

    const auto yaml = parseJsonOrYaml("openapi: 3.0\n");
    ASSERT_TRUE(yaml);
    // Without quotes the version is a number here, unlike the quoted one in the JSON text above.
    EXPECT_EQ((*yaml)["openapi"], 3.0);

    // Neither format accepts this text; as it starts like JSON, the JSON error is the useful one.
    const auto brokenJson = parseJsonOrYaml("{\"openapi\": \"3.0\",\n \"paths\": {\"x\" 1}}");
    ASSERT_FALSE(brokenJson);
    EXPECT_TRUE(brokenJson.error().message.starts_with("Invalid JSON: ")) << brokenJson.error().message;

    // Recursing once per level could exhaust the stack at this depth, so the limit must stop the
    // reading early, with the same wording as for YAML.
    const auto deepJson = parseJsonOrYaml(std::string(100'000, '[') + std::string(100'000, ']'));
    ASSERT_FALSE(deepJson);
    EXPECT_NE(deepJson.error().message.find("nested deeper than 256 levels"), std::string::npos);
}

} // namespace
} // namespace brindlet
