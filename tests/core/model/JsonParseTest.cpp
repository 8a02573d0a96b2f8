/*
 * Compares parseJson with the JSON library's own parser, then pins what it adds or must keep:
 * member order, the handling of repeated members, its error codes and a nesting limit. Texts that
 * parse are compared as values or as dumped text, where order shows; texts that fail are judged by
 * error code and message.
 */
#include "core/model/Json.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TEST(ParseJson, ReadsTheSameDocumentAsTheLibraryParserWithMemberOrderKept)
{
    // The long number is the largest unsigned 64-bit value, which a signed integer or a double
    // could not hold exactly.
    const char* texts[] = {
        R"({"zeta":1,"alpha":{"list":[1,2.5,-3,true,null,"x",{"b":{},"a":[]}],"empty":""},"mid":18446744073709551615})",
        R"([[],[[]],{"":{"":0}}])",
        R"("just a text")",
        "42",
    };
    for (const char* text : texts) {
        const Result<Json> parsed = parseJson(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, Json::parse(text)) << text;
        EXPECT_EQ(parsed->dump(), Json::parse(text).dump()) << "member order of " << text;
    }
}

TEST(ParseJson, ARepeatedMemberKeepsItsFirstPlaceAndItsLastValue)
{
    const Result<Json> parsed = parseJson(R"({"a":1,"b":{"deep":[1]},"a":{"x":2}})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dump(), R"({"a":{"x":2},"b":{"deep":[1]}})");
}

TEST(ParseJson, BrokenTextIsAnErrorWithoutTheLibraryTag)
{
    for (const char* text : { "", "{", R"({"a":})", "[1,]", "nul", R"({"a":1} trailing)" }) {
        const Result<Json> parsed = parseJson(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().code, "invalid_json");
        EXPECT_FALSE(parsed.error().message.starts_with("[json.exception")) << parsed.error().message;
    }
}

TEST(ParseJson, StopsAtTheNestingLimitWithoutRecursing)
{
    // Puts depth brackets on each side of the inner text: depth 2 with square brackets and no
    // inner text gives [[]].
    const auto nested = [](std::size_t depth, char open, char close, std::string_view inner = {}) {
        return std::string(depth, open) + std::string(inner) + std::string(depth, close);
    };
    // The limit itself is still accepted; one level more is refused.
    EXPECT_TRUE(parseJson(nested(kMaxJsonNesting, '[', ']')));
    for (const std::string& text : { nested(kMaxJsonNesting + 1, '[', ']'), nested(100'000, '[', ']'),
             "{\"a\":" + nested(100'000, '[', ']', "{}") + "}" }) {
        const Result<Json> parsed = parseJson(text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().code, "too_deep");
        EXPECT_EQ(parsed.error().message, "The document is nested deeper than 256 levels");
    }
}

TEST(ParseJson, AnObjectOfManyMembersKeepsTheirOrderAndItsLastRepeatedValues)
{
    // Names run from m80000 down to m1, so sorting them would show. The closing m1 repeats a name,
    // which replaces the value 1 and leaves the count at 80,000.
    std::string text = "{";
    for (int i = 80'000; i > 0; --i)
        text += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"m1\":\"last\"}";
    const Result<Json> parsed = parseJson(text);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 80'000u);
    const auto& members = parsed->get_ref<const Json::object_t&>();
    EXPECT_EQ(members.front().first, "m80000");
    EXPECT_EQ(members.back().first, "m1");
    EXPECT_EQ(members.back().second, "last");
}

} // namespace
} // namespace brindlet
