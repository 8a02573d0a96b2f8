/*
 * Checks which cookies of a jar go into the Cookie header for a URL, and which date formats count
 * as an expiry. One jar is tried against several URLs at a fixed time, so each expected header
 * shows what domain, path, scheme and expiry filter out, in jar order.
 */
#include "core/execution/CookieSelection.h"
#include "core/model/Cookie.h"
#include "core/model/Time.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

Cookie cookie(std::string name, std::string domain, std::string path = "/")
{
    Cookie c;
    c.name = std::move(name);
    c.value = "v";
    c.domain = std::move(domain);
    c.path = std::move(path);
    return c;
}

constexpr std::int64_t kNow = 1'700'000'000'000; // 2023-11-14T22:13:20Z

TEST(CookieSelection, MatchesDomainPathSchemeAndExpiry)
{
    Cookie secure = cookie("s", "api.test");
    secure.secure = true;
    Cookie expired = cookie("e", "api.test");
    expired.expires = "Wed, 21 Oct 2015 07:28:00 GMT";
    Cookie later = cookie("l", "api.test");
    later.expires = "2099-01-01T00:00:00.000Z";
    Cookie unreadable = cookie("u", "api.test");
    unreadable.expires = "someday";
    // An expiry that can't be read doesn't drop the cookie: "u" is sent wherever "l" is.
    const std::vector<Cookie> jar
        = { cookie("d", ".api.test"), cookie("p", "api.test", "/api"), cookie("q", "api.test", "/api/"),
              cookie("empty", "API.test", ""), secure, expired, later, unreadable };

    // "/api" covers "/api/users" but not "/apis", since the match must end at a slash. "s" needs
    // https, and "xapi.test" is no subdomain of "api.test".
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        { "http://a.api.test/", "d=v; empty=v; l=v; u=v" },
        { "https://api.test/api", "d=v; p=v; empty=v; s=v; l=v; u=v" },
        { "http://api.test/api/users", "d=v; p=v; q=v; empty=v; l=v; u=v" },
        { "http://api.test/apis", "d=v; empty=v; l=v; u=v" },
        { "http://xapi.test/", std::nullopt },
        { "  ", std::nullopt },
        { "no url", std::nullopt },
    };
    for (const auto& [url, header] : cases)
        EXPECT_EQ(cookieHeaderFor(jar, url, kNow), header) << url;
}

TEST(CookieSelection, ReadsHttpAndIsoDates)
{
    const std::int64_t expected = parseIsoTimestamp("2015-10-21T07:28:00Z").value();
    // Every form names the same instant: 09:28 at +02:00 is 07:28 UTC, and the two-digit year 15
    // means 2015.
    for (std::string_view text : { "Wed, 21 Oct 2015 07:28:00 GMT", "Wednesday, 21-Oct-15 07:28:00 GMT",
             "Wed Oct 21 07:28:00 2015", "Wed, 21-Oct-2015 07:28:00 GMT", "21 oct 2015 7:28:0",
             "2015-10-21T07:28:00.000Z", "2015-10-21T09:28:00+02:00" })
        EXPECT_EQ(parseCookieDate(text), expected) << text;
    EXPECT_EQ(parseCookieDate("2015-10-21"), parseIsoTimestamp("2015-10-21T00:00:00Z").value());
    // Impossible days and hours are refused, not rolled over.
    for (std::string_view text : { "", "tomorrow", "Wed, 31 Feb 2015 07:28:00 GMT",
             "Wed, 21 Oct 1600 07:28:00 GMT", "Wed, 21 Oct 2015 24:00:00 GMT", "21 Oct 2015" })
        EXPECT_EQ(parseCookieDate(text), std::nullopt) << text;
}

} // namespace
} // namespace brindlet
