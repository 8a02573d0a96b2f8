/*
 * Feeds Set-Cookie style header strings into a cookie jar and checks what is stored. jarWith
 * builds a jar by applying (header, host) pairs in order, so later headers can replace cookies set
 * by earlier ones. The host supplies the domain when a header gives none and decides whether a
 * given domain is acceptable.
 */
#include "core/state/CookieJarSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using ops::cookieJar::AddCookiesFromHeader;

CookieJarState jarWith(std::initializer_list<std::pair<std::string, std::string>> headers)
{
    CookieJarState jar;
    // The fixed time 1000 becomes createdAt, which lets the tests compare it exactly.
    for (const auto& [header, host] : headers)
        apply(jar, AddCookiesFromHeader { header, host }, { 1000 });
    return jar;
}

TEST(CookieJar, ParsesTheAttributes)
{
    struct Case {
        std::string header;
        std::string name, value, domain, path;
        bool httpOnly = false, secure = false;
        std::optional<std::string> sameSite {}, expires {};
    };
    // A missing or empty Path gives "/", and a missing or empty Domain gives the host. The value
    // runs from the first "=" to the semicolon, so "YWJj==" keeps its padding. Attribute names
    // ignore case, but the SameSite value does not: "lax" is not stored and "Lax" is.
    const std::vector<Case> cases = {
        { "sid=abc; Path=/api; HttpOnly", "sid", "abc", "api.test", "/api", true },
        { "t=YWJj==; secure", "t", "YWJj==", "api.test", "/", false, true },
        { " flag ; path= ; domain=", "flag", "", "api.test", "/" },
        { "s=1; SameSite=lax", "s", "1", "api.test", "/" },
        { "s=1; samesite=Lax; EXPIRES=Wed, 21 Oct 2037 07:28:00 GMT; Max-Age=5", "s", "1", "api.test", "/",
            false, false, "Lax", "Wed, 21 Oct 2037 07:28:00 GMT" },
        { "p=1; Domain=.TEST", "p", "1", ".TEST", "/" },
        { "p=1; Domain=api.test", "p", "1", "api.test", "/" },
    };
    for (const Case& c : cases) {
        const CookieJarState jar = jarWith({ { c.header, "api.test" } });
        ASSERT_EQ(jar.cookies.size(), 1u) << c.header;
        const Cookie& cookie = jar.cookies[0];
        EXPECT_EQ(cookie.name, c.name) << c.header;
        EXPECT_EQ(cookie.value, c.value) << c.header;
        EXPECT_EQ(cookie.domain, c.domain) << c.header;
        EXPECT_EQ(cookie.path, c.path) << c.header;
        EXPECT_EQ(cookie.httpOnly, c.httpOnly) << c.header;
        EXPECT_EQ(cookie.secure, c.secure) << c.header;
        EXPECT_EQ(cookie.sameSite, c.sameSite) << c.header;
        EXPECT_EQ(cookie.expires, c.expires) << c.header;
        EXPECT_EQ(cookie.createdAt, 1000);
    }
}

TEST(CookieJar, RefusesWhatItCannotStore)
{
    // The first three have no cookie name. The last shows that "pi.test" being a plain suffix of
    // "api.test" is not enough.
    for (const char* header : { "", "=value", " ; Path=/", "a=1; Domain=other.test", "a=1; Domain=pi.test" })
        EXPECT_TRUE(jarWith({ { header, "api.test" } }).cookies.empty()) << header;
}

TEST(CookieJar, SameTripleReplacesInPlace)
{
    // Name, domain and path together identify a cookie. Of five headers only "a=2" repeats a
    // triple, so it takes over slot 0 and four cookies remain.
    const CookieJarState jar = jarWith({ { "a=1", "h.test" }, { "b=1", "h.test" }, { "a=2", "h.test" },
        { "a=3; Path=/x", "h.test" }, { "a=4", "g.test" } });
    ASSERT_EQ(jar.cookies.size(), 4u);
    EXPECT_EQ(jar.cookies[0].value, "2");
    EXPECT_EQ(jar.cookies[1].name, "b");
    EXPECT_EQ(jar.cookies[2].path, "/x");
    // The domain list holds h.test once and is sorted: g.test arrived last but comes first.
    EXPECT_EQ(jar.domains, (std::vector<std::string> { "g.test", "h.test" }));
}

TEST(CookieJar, DomainMatch)
{
    // A parent domain must match at a dot, so "xtest" does not belong to "test". One leading dot
    // is ignored, a second is not.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        { "api.test", "api.test", true },
        { "api.test", ".test", true },
        { "API.Test", "api.TEST", true },
        { "api.test", "pi.test", false },
        { "test", ".api.test", false },
        { "a.b.test", "b.test", true },
        { "xtest", "test", false },
        { "api.test", "..test", false },
    };
    for (const auto& [host, domain, matches] : cases)
        EXPECT_EQ(domainMatches(host, domain), matches) << host << " / " << domain;
}

} // namespace
} // namespace brindlet
