#include "core/url/PercentEncoding.h"
#include "core/model/Utf8.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TEST(EncodeUriComponent, KeepsOnlyTheUnreservedCharacters)
{
    EXPECT_EQ(encodeUriComponent("AZaz09-_.!~*'()"), "AZaz09-_.!~*'()");
    EXPECT_EQ(encodeUriComponent(" \"#$%&+,/:;<=>?@[\\]^`{|}"),
        "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D");
    EXPECT_EQ(encodeUriComponent("é😀"), "%C3%A9%F0%9F%98%80");
    EXPECT_EQ(encodeUriComponent(std::string_view("\0\x7F", 2)), "%00%7F");
}

TEST(DecodeUriComponent, DecodesEveryEscapeIncludingReservedOnes)
{
    EXPECT_EQ(decodeUriComponent("a%20b%2F%3F%25%2B+"), "a b/?%++");
    EXPECT_EQ(decodeUriComponent("%C3%A9%f0%9f%98%80 é"), "é😀 é");
    EXPECT_EQ(decodeUriComponent(encodeUriComponent("k=v&w 😀/%")), "k=v&w 😀/%");
}

TEST(DecodeUriComponent, RefusesMalformedEscapesAndBadUtf8)
{
    for (const char* input : { "%", "%4", "%G0", "abc%", "%C3", "%C3%28", "%ED%A0%80", "%C0%AF",
             "%F4%90%80%80", "%FF", "%E2%82" }) {
        const auto decoded = decodeUriComponent(input);
        ASSERT_FALSE(decoded) << input;
        EXPECT_EQ(decoded.error().message, "URI malformed");
    }
}

TEST(PercentDecode, KeepsWhatIsNotAnEscape)
{
    EXPECT_EQ(percentDecode("%41%zz%4%"), "A%zz%4%");
    EXPECT_EQ(percentDecode("%FF"), "\xFF");
}

TEST(ToValidUtf8, ReplacesEachBadSequenceWithOneReplacementCharacter)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "plain é", "plain é" },
        { "\xC3", "\uFFFD" },
        { "\xE2\x82"
          "a",
            "\uFFFD"
            "a" }, // truncated sequence, then a fresh byte
        { "\xF0\x9F\x98", "\uFFFD" }, // truncated at the end
        { "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD" }, // a surrogate: the second byte cannot follow ED
        { "\xC0\xAF", "\uFFFD\uFFFD" }, // overlong
        { "\xFF\xFE", "\uFFFD\uFFFD" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(toValidUtf8(input), expected);
}

TEST(PercentEncode, FormSetWritesSpaceAsPlusAndKeepsOnlyStarDashDotUnderscore)
{
    EXPECT_EQ(percentEncode("a b*-._~!'()+&=", PercentEncodeSet::FormUrlencoded, true),
        "a+b*-._%7E%21%27%28%29%2B%26%3D");
    EXPECT_EQ(percentEncode("a b", PercentEncodeSet::Query), "a%20b");
    EXPECT_EQ(percentEncode("'", PercentEncodeSet::Query), "'");
    EXPECT_EQ(percentEncode("'", PercentEncodeSet::SpecialQuery), "%27");
}

} // namespace
} // namespace brindlet
