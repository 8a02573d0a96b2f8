/*
 * Decides which cookies of a jar go with a request and joins them into one header value. The
 * request URL is parsed once, then each cookie is tested for domain, path, secure flag and expiry,
 * cheapest to explain first and stopping at the first test that fails. Expiry texts are tried as
 * an ISO timestamp, then as a bare ISO date, then as a loosely ordered HTTP date split into
 * tokens. All times are milliseconds since the Unix epoch in UTC, and the caller supplies the
 * current time.
 */
#include "core/execution/CookieSelection.h"

#include "core/model/Cookie.h"
#include "core/model/Time.h"
#include "core/state/CookieJarSection.h"
#include "core/url/Url.h"

#include <array>
#include <chrono>

namespace brindlet {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// RFC 6265's delimiters of a cookie date.
bool isDateDelimiter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // The colon (0x3A) lies between these ranges, so "08:49:37" stays one token, while "-" splits
    // "06-Nov-94" into three.
    return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) || (u >= 0x5B && u <= 0x60)
        || (u >= 0x7B && u <= 0x7E);
}

// Reads `minDigits` to `maxDigits` digits at the start of `token`, not followed by another digit,
// and moves past them.
std::optional<int> readNumber(std::string_view& token, std::size_t minDigits, std::size_t maxDigits)
{
    std::size_t n = 0;
    while (n < token.size() && isDigit(token[n]))
        ++n;
    // On failure `token` is left as it was. With limits 1 and 2, "12:30" gives 12 and leaves
    // ":30", while "123" gives nothing. The callers' limit of four digits also keeps `value` far
    // from overflow.
    if (n < minDigits || n > maxDigits)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value = value * 10 + (token[i] - '0');
    token.remove_prefix(n);
    return value;
}

// Works on its own copy of the view, so the caller's token is not shortened; text after the digits
// is ignored, and "09th" reads as 9.
std::optional<int> leadingNumber(std::string_view token, std::size_t minDigits, std::size_t maxDigits)
{
    return readNumber(token, minDigits, maxDigits);
}

struct TimeOfDay {
    int hour, minute, second;
};

// Checks the shape only: "8:05:09" gives 8, 5, 9, and "99:99:99" passes too, so the caller has to
// check the ranges.
std::optional<TimeOfDay> readTime(std::string_view token)
{
    const auto hour = readNumber(token, 1, 2);
    if (!hour || !token.starts_with(':'))
        return std::nullopt;
    token.remove_prefix(1);
    const auto minute = readNumber(token, 1, 2);
    if (!minute || !token.starts_with(':'))
        return std::nullopt;
    token.remove_prefix(1);
    const auto second = readNumber(token, 1, 2);
    if (!second)
        return std::nullopt;
    return TimeOfDay { *hour, *minute, *second };
}

std::optional<int> readMonth(std::string_view token)
{
    static constexpr std::array<std::string_view, 12> kMonths
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    if (token.size() < 3)
        return std::nullopt;
    // Three letters decide, in either case, so "Nov", "NOV" and "November" all give 11.
    std::string prefix(token.substr(0, 3));
    for (char& c : prefix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (prefix == kMonths[i])
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Adds the time of day to the midnight that starts the date: 2 January 1970, 00:00:01 gives
// 86401000.
std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second)
{
    using namespace std::chrono;
    const sys_days date = std::chrono::year { year } / std::chrono::month { static_cast<unsigned>(month) }
        / std::chrono::day { static_cast<unsigned>(day) };
    return (duration_cast<milliseconds>(date.time_since_epoch()) + hours { hour } + minutes { minute }
        + seconds { second })
        .count();
}

// RFC 6265, section 5.1.1: reads the three forms of HTTP dates and the variants servers send.
std::optional<std::int64_t> parseHttpDate(std::string_view text)
{
    std::optional<TimeOfDay> time;
    std::optional<int> day, month, year;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isDateDelimiter(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isDateDelimiter(text[pos]))
            ++pos;
        // In "Sun, 06 Nov 1994 08:49:37 GMT", "Sun" fits nothing, then come day 6, month 11, year
        // 1994 and the time, and "GMT" is ignored. Time has to be tried before day, because
        // "08:49:37" would also read as day 8.
        const std::string_view token = text.substr(start, pos - start);
        if (token.empty())
            continue;
        // Each token fills the first part still missing that it fits, in this order.
        if (!time && (time = readTime(token)))
            continue;
        if (!day && (day = leadingNumber(token, 1, 2)))
            continue;
        if (!month && (month = readMonth(token)))
            continue;
        if (!year)
            year = leadingNumber(token, 2, 4);
    }
    if (!time || !day || !month || !year)
        return std::nullopt;
    // Two-digit years are widened around 70: 94 becomes 1994 and 37 becomes 2037. Three-digit
    // years stay as they are and fail the 1601 limit below.
    int fullYear = *year;
    if (fullYear >= 70 && fullYear <= 99)
        fullYear += 1900;
    else if (fullYear >= 0 && fullYear <= 69)
        fullYear += 2000;
    static constexpr std::array<int, 12> kDays = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const int monthDays
        = *month == 2 && isLeapYear(fullYear) ? 29 : kDays[static_cast<std::size_t>(*month - 1)];
    if (*day < 1 || *day > monthDays || fullYear < 1601 || time->hour > 23 || time->minute > 59
        || time->second > 59)
        return std::nullopt;
    return utcMs(fullYear, *month, *day, time->hour, time->minute, time->second);
}

// "YYYY-MM-DD", which the ISO reader of the model does not take without a time.
std::optional<std::int64_t> parseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = leadingNumber(text.substr(0, 4), 4, 4);
    const auto month = leadingNumber(text.substr(5, 2), 2, 2);
    const auto day = leadingNumber(text.substr(8, 2), 2, 2);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    // A date without a time means midnight UTC at the start of that day.
    return utcMs(*year, *month, *day, 0, 0, 0);
}

bool pathMatches(std::string_view requestPath, std::string_view cookiePath)
{
    if (cookiePath.empty())
        cookiePath = "/";
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.starts_with(cookiePath))
        return false;
    // The prefix must end at a path boundary: "/docs" covers "/docs/a" but not "/docsets". The
    // index is in range because equal paths have returned already, so the request path is longer
    // here.
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

} // namespace

std::optional<std::int64_t> parseCookieDate(std::string_view text)
{
    if (const Result<std::int64_t> iso = parseIsoTimestamp(text))
        return *iso;
    if (const auto date = parseIsoDate(text))
        return date;
    return parseHttpDate(text);
}

bool cookieMatches(const Cookie& cookie, const Url& url, std::int64_t nowMs)
{
    if (!domainMatches(url.hostname(), cookie.domain))
        return false;
    if (!pathMatches(url.pathname(), cookie.path))
        return false;
    if (cookie.secure && url.scheme() != "https")
        return false;
    if (cookie.expires) {
        // An expiry text that cannot be read does not exclude the cookie, and one that expires
        // exactly at `nowMs` is still sent.
        if (const auto expires = parseCookieDate(*cookie.expires); expires && *expires < nowMs)
            return false;
    }
    return true;
}

std::optional<std::string> cookieHeaderFor(
    const std::vector<Cookie>& jar, std::string_view url, std::int64_t nowMs)
{
    if (jar.empty() || url.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos)
        return std::nullopt;
    const Result<Url> parsed = parseUrl(url);
    if (!parsed)
        return std::nullopt;
    std::string header;
    for (const Cookie& cookie : jar) {
        if (!cookieMatches(cookie, *parsed, nowMs))
            continue;
        // The "=" added for each cookie makes the header non-empty after the first one, even if
        // its name and value are empty, so this test places separators correctly: "a=1; b=2".
        if (!header.empty())
            header += "; ";
        header += cookie.name;
        header += '=';
        header += cookie.value;
    }
    if (header.empty())
        return std::nullopt;
    return header;
}

} // namespace brindlet
