#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TEST(Url, NormalisesWhatTheTransportReceives)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "HTTP://Example.COM:80", "http://example.com/" },
        { "https://example.com:443/a/./b/../c?x#y", "https://example.com/a/c?x#y" },
        { "http://0x7f.1/", "http://127.0.0.1/" },
        { "http://[0:0:0:0:0:0:0:1]:8080/", "http://[::1]:8080/" },
        { "  http://example.com/a b  ", "http://example.com/a%20b" },
        { "http://bücher.example/", "http://xn--bcher-kva.example/" },
        { "http://ＡＢＣ。Example．com/", "http://abc.example.com/" },
        // ASCII labels beside a Unicode one keep what libidn2 alone would refuse.
        { "http://ab--c.bücher.de/", "http://ab--c.xn--bcher-kva.de/" },
        { "http://user:p@ss@host/", "http://user:p%40ss@host/" },
    };
    for (const auto& [input, expected] : cases) {
        const auto url = parseUrl(input);
        ASSERT_TRUE(url) << input;
        EXPECT_EQ(url->href(), expected);
    }
}

TEST(Url, FailuresAreValuesWithAReason)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "example.com/path", "a relative URL needs a base URL" },
        { "http://exa mple.com", "forbidden character" },
        { "http://example.com:99999", "the port is out of range" },
        { "http://example.com:8o", "the port is not a number" },
        { "http://[::1", "IPv6" },
        { "http://1.2.3.256", "IPv4" },
        { "http://", "the host is missing" },
    };
    for (const auto& [input, reason] : cases) {
        const auto url = parseUrl(input);
        ASSERT_FALSE(url) << input;
        EXPECT_EQ(url.error().code, "invalid_url");
        EXPECT_NE(url.error().message.find(reason), std::string::npos) << url.error().message;
    }
}

TEST(Url, ResolvesAgainstABase)
{
    const auto base = parseUrl("https://api.example.com/v1/users/?page=2#top");
    ASSERT_TRUE(base);
    EXPECT_EQ(parseUrl("../orders", &*base)->href(), "https://api.example.com/v1/orders");
    EXPECT_EQ(parseUrl("?page=3", &*base)->href(), "https://api.example.com/v1/users/?page=3");
    EXPECT_EQ(parseUrl("//cdn.example.com/x", &*base)->href(), "https://cdn.example.com/x");
    EXPECT_EQ(parseUrl("", &*base)->href(), "https://api.example.com/v1/users/?page=2");
    EXPECT_FALSE(parseUrl("x", "not a url"));
}

TEST(Url, AppendsFormEncodedPairsThroughItsParameterList)
{
    auto url = parseUrl("https://example.com/search?q=a+b&x=%7E");
    ASSERT_TRUE(url);
    UrlSearchParams params = url->searchParams();
    params.append("name", "Jane Doe & co");
    url->setSearchParams(params);
    // The whole query is written again, so the existing "%7E" comes back as the form writer spells it.
    EXPECT_EQ(url->href(), "https://example.com/search?q=a+b&x=%7E&name=Jane+Doe+%26+co");

    url->setSearchParams(UrlSearchParams());
    EXPECT_EQ(url->href(), "https://example.com/search");
}

TEST(Url, QuerySetterEscapesOnlyWhatAQueryCannotHold)
{
    auto url = parseUrl("https://example.com/");
    ASSERT_TRUE(url);
    url->setSearch("a=1&b=x+y%2F&c=d e\"'<>é");
    EXPECT_EQ(url->search(), "?a=1&b=x+y%2F&c=d%20e%22%27%3C%3E%C3%A9");

    auto opaque = parseUrl("sc:x?y");
    ASSERT_TRUE(opaque);
    opaque->setSearch("'");
    EXPECT_EQ(opaque->search(), "?'"); // the apostrophe is escaped for special schemes only
}

TEST(Url, ExposesTheWebAccessors)
{
    const auto url = parseUrl("https://u:p@[2001:db8::1]:8443/p/q?s=1#h");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->protocol(), "https:");
    EXPECT_EQ(url->username(), "u");
    EXPECT_EQ(url->password(), "p");
    EXPECT_EQ(url->host(), "[2001:db8::1]:8443");
    EXPECT_EQ(url->hostname(), "[2001:db8::1]");
    EXPECT_EQ(url->port(), "8443");
    EXPECT_EQ(url->pathname(), "/p/q");
    EXPECT_EQ(url->search(), "?s=1");
    EXPECT_EQ(url->hash(), "#h");
    EXPECT_EQ(url->origin(), "https://[2001:db8::1]:8443");
    EXPECT_EQ(url->hrefWithoutFragment(), "https://u:p@[2001:db8::1]:8443/p/q?s=1");
}

} // namespace
} // namespace brindlet
