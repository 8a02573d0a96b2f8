#include "core/url/UrlSearchParams.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Entries = std::vector<UrlSearchParams::Entry>;

TEST(UrlSearchParams, ParsesPairsInOrder)
{
    const std::pair<std::string_view, Entries> cases[] = {
        { "a=1&b=2&a=3", { { "a", "1" }, { "b", "2" }, { "a", "3" } } },
        { "a=b=c", { { "a", "b=c" } } },
        { "&&a&=x&", { { "a", "" }, { "", "x" } } },
        { "a+b=c+d%2B%20", { { "a b", "c d+ " } } },
        { "%zz=%4", { { "%zz", "%4" } } },
        { "x=%FF%C3", { { "x", "\uFFFD\uFFFD" } } },
        { "?a=1", { { "?a", "1" } } }, // a URL's query: the "?" is already gone
        { "", {} },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(UrlSearchParams::parse(text).entries(), expected) << text;
}

TEST(UrlSearchParams, SerializesWithTheFormSet)
{
    const UrlSearchParams params(
        Entries { { "q", "a b&c=d" }, { "é", "*-._~" }, { "", "" }, { "k", "%+/" } });
    EXPECT_EQ(params.toString(), "q=a+b%26c%3Dd&%C3%A9=*-._%7E&=&k=%25%2B%2F");
    EXPECT_EQ(UrlSearchParams::parse(params.toString()), params);
    EXPECT_EQ(UrlSearchParams().toString(), "");
}

TEST(UrlSearchParams, EditsLikeTheWebObject)
{
    UrlSearchParams params = UrlSearchParams::parse("a=1&b=2&a=3&c=4&a=1");
    EXPECT_EQ(params.get("a"), "1");
    EXPECT_EQ(params.get("z"), std::nullopt);
    EXPECT_EQ(params.getAll("a"), (std::vector<std::string> { "1", "3", "1" }));
    EXPECT_TRUE(params.has("c"));

    params.set("a", "9");
    EXPECT_EQ(params.toString(), "a=9&b=2&c=4");
    params.set("d", "5");
    EXPECT_EQ(params.toString(), "a=9&b=2&c=4&d=5");

    params.append("b", "6");
    params.remove("b", "2");
    EXPECT_EQ(params.toString(), "a=9&c=4&d=5&b=6");
    params.remove("c");
    EXPECT_FALSE(params.has("c"));
    EXPECT_EQ(params.size(), 3u);
}

TEST(UrlSearchParams, SortsStablyByUtf16CodeUnits)
{
    UrlSearchParams params(
        Entries { { "z", "1" }, { "\uFFFD", "2" }, { "a", "3" }, { "😀", "4" }, { "z", "0" } });
    params.sort();
    // U+1F600 is a surrogate pair in UTF-16 and so sorts before U+FFFD, unlike its UTF-8 bytes.
    EXPECT_EQ(params.entries(),
        (Entries { { "a", "3" }, { "z", "1" }, { "z", "0" }, { "😀", "4" }, { "\uFFFD", "2" } }));
}

} // namespace
} // namespace brindlet
