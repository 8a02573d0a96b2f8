/*
 * Converts between milliseconds since the Unix epoch and ISO 8601 text. Writing splits the count
 * into whole days and a time within the day, then turns the day number into a calendar date.
 * Reading walks the text once with a shared position that the small helpers advance, checks the
 * ranges, and combines the parts again. Both directions rely on division that rounds down, so
 * times before 1970 work too.
 */
#include "core/model/Time.h"

#include <cstdio>
#include <cstdlib>

namespace brindlet {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division rounds toward zero, so one is taken off when there is a remainder and the signs
    // differ: -1 ms over a day gives day -1, not 0.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year: 1 March gives 0, 1 April gives 31, 1 January gives 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For doe 1460, a 29 February, (1460 - 1) /
    // 365 gives year 3, where a plain division would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Here mp counts from March as 0, so 10 and 11 are January and February, and the return below
    // adds the year back for them.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return { static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d };
}

bool isLeap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(std::int64_t y, unsigned m)
{
    static constexpr unsigned kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `pos`, advancing it; -1 when they are not there.
std::int64_t digits(std::string_view text, std::size_t& pos, std::size_t count)
{
    // The position moves only once all digits are read, so a failed call leaves it where it was.
    if (pos + count > text.size())
        return -1;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

// Does not move on a mismatch, so callers can try one character after another at the same place.
bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string isoTimestampUtc(std::int64_t ms)
{
    const std::int64_t days = floorDiv(ms, kMsPerDay);
    // Lies in 0 to 86399999 even for negative input, since the day was rounded down: -1 ms becomes
    // 23:59:59.999 on 1969-12-31.
    const std::int64_t msOfDay = ms - days * kMsPerDay;
    const CivilDate date = civilFromDays(days);
    const auto hours = static_cast<int>(msOfDay / 3'600'000);
    const auto minutes = static_cast<int>(msOfDay / 60'000 % 60);
    const auto seconds = static_cast<int>(msOfDay / 1000 % 60);
    const auto millis = static_cast<int>(msOfDay % 1000);
    char year[24];
    if (date.year >= 0 && date.year <= 9999)
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
    else
        std::snprintf(year, sizeof year, "%c%06lld", date.year < 0 ? '-' : '+', std::llabs(date.year));
    char text[64];
    std::snprintf(text, sizeof text, "%s-%02u-%02uT%02d:%02d:%02d.%03dZ", year, date.month, date.day, hours,
        minutes, seconds, millis);
    return text;
}

Result<std::int64_t> parseIsoTimestamp(std::string_view text)
{
    const auto fail = [text] {
        return std::unexpected(
            Error::make("invalid_time", "Invalid date-time \"" + std::string(text) + "\""));
    };
    std::size_t pos = 0;
    std::int64_t year = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        const bool negative = text[0] == '-';
        ++pos;
        year = digits(text, pos, 6);
        if (year < 0)
            return fail();
        if (negative)
            year = -year;
    } else {
        year = digits(text, pos, 4);
        if (year < 0)
            return fail();
    }
    if (!expect(text, pos, '-'))
        return fail();
    const std::int64_t month = digits(text, pos, 2);
    if (!expect(text, pos, '-'))
        return fail();
    const std::int64_t day = digits(text, pos, 2);
    if (!expect(text, pos, 'T') && !expect(text, pos, 't'))
        return fail();
    const std::int64_t hour = digits(text, pos, 2);
    if (!expect(text, pos, ':'))
        return fail();
    const std::int64_t minute = digits(text, pos, 2);
    if (!expect(text, pos, ':'))
        return fail();
    const std::int64_t second = digits(text, pos, 2);
    // Also catches the -1 of a failed digit read, as for the month in "2024--02". The month is
    // tested before daysInMonth, which would index outside its table otherwise.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<unsigned>(month))
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return fail();

    std::int64_t millis = 0;
    if (expect(text, pos, '.')) {
        std::size_t count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Later digits are consumed but not added, so ".6789" gives 678 without rounding.
            if (count < 3)
                millis = millis * 10 + (text[pos] - '0');
            ++count;
            ++pos;
        }
        if (count == 0)
            return fail();
        // Scales short fractions up to milliseconds: ".5" goes from 5 to 50 to 500.
        for (; count < 3; ++count)
            millis *= 10;
    }

    std::int64_t offsetMinutes = 0;
    if (!expect(text, pos, 'Z') && !expect(text, pos, 'z')) {
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
            return fail();
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        const std::int64_t offsetHours = digits(text, pos, 2);
        if (!expect(text, pos, ':'))
            return fail();
        const std::int64_t offsetMins = digits(text, pos, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMins < 0 || offsetMins > 59)
            return fail();
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    }
    if (pos != text.size())
        return fail();

    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The offset is subtracted because local time runs ahead of UTC when it is positive. 00:30 at
    // +01:00 gives -30 minutes, which simply reaches into the previous day.
    return days * kMsPerDay + ((hour * 60 + minute - offsetMinutes) * 60 + second) * 1000 + millis;
}

} // namespace brindlet
