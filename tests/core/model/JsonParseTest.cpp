#include "core/model/Json.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TEST(ParseJson, ReadsTheSameDocumentAsTheLibraryParserWithMemberOrderKept)
{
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

} // namespace
} // namespace brindlet
