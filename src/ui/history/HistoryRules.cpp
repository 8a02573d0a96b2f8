/*
 * Decides which history entries are listed and in what order, words their age, and turns an entry
 * back into an editable request or a viewable response. `filteredEntries` runs each entry through
 * `passesFilter`, whose conditions must all hold, and sorts what is left. `relativeTime` picks
 * past or future and leaves the amount to a table of thresholds. The functions work from their
 * arguments and keep no state of their own between calls.
 */
#include "ui/history/HistoryRules.h"

#include "core/model/Id.h"
#include "ui/history/TagLists.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace brindlet {

namespace {

// The context must equal the one in the `QT_TRANSLATE_NOOP` entries below, which only mark their
// text for extraction. With another context the lookup would miss and return the source text.
QString translate(const char* text)
{
    return QCoreApplication::translate("HistoryPanel", text);
}

// Only the haystack is lowered here, so the needle must arrive in lower case or it will not match.
bool containsText(const std::string& haystack, const QString& lowerNeedle)
{
    return QString::fromStdString(haystack).toLower().contains(lowerNeedle);
}

bool matchesSearch(const HistoryEntry& entry, const QString& search)
{
    const QString term = search.toLower();
    if (containsText(entry.request.method, term) || containsText(entry.request.url, term))
        return true;
    // The status is compared as decimal digits, so a partial term works: "40" finds 401 and 404.
    if (entry.status && QString::number(*entry.status).contains(term))
        return true;
    if (entry.tags
        && std::ranges::any_of(*entry.tags, [&](const std::string& tag) { return containsText(tag, term); }))
        return true;
    return entry.notes && containsText(*entry.notes, term);
}

// An entry without a status counts as an error under `ErrorsOnly` but falls in none of the
// hundreds.
bool matchesStatus(const std::optional<int>& status, StatusFilter filter)
{
    if (filter == StatusFilter::Any)
        return true;
    if (filter == StatusFilter::ErrorsOnly)
        return !status || *status >= 400;
    if (!status)
        return false;
    // Relies on the enumerators from `Success` on being consecutive and in order of their
    // hundreds. The one after `Success` gives 200 + 100 * 1 = 300, hence 300 to 399; reordering
    // the enum would shift the ranges.
    const int hundred = 200 + 100 * (static_cast<int>(filter) - static_cast<int>(StatusFilter::Success));
    return *status >= hundred && *status <= hundred + 99;
}

// One shared tag is enough, and the comparison is exact, unlike the search. No chosen tags admits
// every entry, while an untagged entry fails as soon as one is chosen.
bool matchesTags(const HistoryEntry& entry, const std::vector<std::string>& tags)
{
    if (tags.empty())
        return true;
    if (!entry.tags)
        return false;
    return std::ranges::any_of(
        *entry.tags, [&](const std::string& tag) { return std::ranges::find(tags, tag) != tags.end(); });
}

/// One row of the relative-time table: up to `limit` whole `unitMs`, the fixed text, or the
/// count followed by `counted` when there is one.
struct TimeRow {
    double unitMs;
    // The limit is inclusive and is compared with the rounded count.
    std::int64_t limit;
    const char* text;
    const char* counted;
};

// The units are doubles so that dividing by them keeps the fraction that `relativePhrase` rounds.
constexpr double kSecond = 1000.0;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;
// The Gregorian calendar's mean month and year.
constexpr double kMonth = kDay * 146097.0 / 4800.0;
// Twelve mean months of 30.436875 days make 365.2425 days.
constexpr double kYear = 12 * kMonth;

// Order matters, since the first row whose limit holds is used. Each counted row must directly
// follow a fixed-text row, because `relativePhrase` borrows that text for a count of one.
constexpr std::array<TimeRow, 10> kTimeRows { {
    { kSecond, 44, QT_TRANSLATE_NOOP("HistoryPanel", "a few seconds"), nullptr },
    { kSecond, 89, QT_TRANSLATE_NOOP("HistoryPanel", "a minute"), nullptr },
    { kMinute, 44, nullptr, QT_TRANSLATE_NOOP("HistoryPanel", "%1 minutes") },
    { kMinute, 89, QT_TRANSLATE_NOOP("HistoryPanel", "an hour"), nullptr },
    { kHour, 21, nullptr, QT_TRANSLATE_NOOP("HistoryPanel", "%1 hours") },
    { kHour, 35, QT_TRANSLATE_NOOP("HistoryPanel", "a day"), nullptr },
    { kDay, 25, nullptr, QT_TRANSLATE_NOOP("HistoryPanel", "%1 days") },
    { kDay, 45, QT_TRANSLATE_NOOP("HistoryPanel", "a month"), nullptr },
    { kMonth, 10, nullptr, QT_TRANSLATE_NOOP("HistoryPanel", "%1 months") },
    { kMonth, 17, QT_TRANSLATE_NOOP("HistoryPanel", "a year"), nullptr },
} };

// Expects a non-negative duration. For 100 seconds the count exceeds 44 and then 89; in minutes it
// is 1.67, rounded to 2, giving "2 minutes".
QString relativePhrase(double elapsedMs)
{
    for (std::size_t i = 0; i < kTimeRows.size(); ++i) {
        const TimeRow& row = kTimeRows[i];
        const auto count = static_cast<std::int64_t>(std::llround(elapsedMs / row.unitMs));
        if (count > row.limit)
            continue;
        if (row.text)
            return translate(row.text);
        // A single unit reads as the fixed text of the row above ("a minute", not "1 minutes").
        if (count <= 1)
            return translate(kTimeRows[i - 1].text);
        return translate(row.counted).arg(count);
    }
    // Reached beyond 17 rounded months. 17.6 months is 1.47 years and still reads "a year", while
    // 20 months is 1.67 and reads "2 years".
    const auto years = static_cast<std::int64_t>(std::llround(elapsedMs / kYear));
    if (years <= 1)
        return translate(kTimeRows.back().text);
    return translate("%1 years").arg(years);
}

std::optional<std::string> header(const TextMap& headers, std::string_view name)
{
    if (const std::string* value = headers.find(name))
        return *value;
    return std::nullopt;
}

AuthConfig authFromHeader(const std::optional<std::string>& value)
{
    AuthConfig auth;
    if (!value)
        return auth;
    // The prefix is seven characters with its space, so "Bearer abc" yields the token "abc". The
    // match is case-sensitive, and a missing header or another scheme leaves the default
    // `AuthConfig`.
    if (value->starts_with("Bearer ")) {
        auth.type = "bearer";
        auth.bearerToken = value->substr(7);
    } else if (value->starts_with("Basic ")) {
        auth.type = "basic";
        auth.basicAuth = BasicAuth {};
    }
    return auth;
}

} // namespace

// Must stay in step with `passesFilter`: a condition added there belongs here too. A date range
// counts only when both ends are set, as it does there.
bool HistoryFilter::narrows() const
{
    return !search.isEmpty() || favoritesOnly || !method.isEmpty() || status != StatusFilter::Any
        || !tags.empty() || (from && to);
}

bool passesFilter(const HistoryEntry& entry, const HistoryFilter& filter)
{
    if (!filter.search.isEmpty() && !matchesSearch(entry, filter.search))
        return false;
    if (filter.favoritesOnly && !entry.isFavorite.value_or(false))
        return false;
    if (!filter.method.isEmpty() && QString::fromStdString(entry.request.method) != filter.method)
        return false;
    if (!matchesStatus(entry.status, filter.status))
        return false;
    // Both ends are inclusive, so an entry stamped exactly at `from` or `to` passes.
    if (filter.from && filter.to && (entry.timestamp < *filter.from || entry.timestamp > *filter.to))
        return false;
    return matchesTags(entry, filter.tags);
}

// The result points into `entries`, so it is valid only until that vector is changed or destroyed.
std::vector<const HistoryEntry*> filteredEntries(
    const std::vector<HistoryEntry>& entries, const HistoryFilter& filter, bool oldestFirst)
{
    std::vector<const HistoryEntry*> listed;
    for (const HistoryEntry& entry : entries) {
        if (passesFilter(entry, filter))
            listed.push_back(&entry);
    }
    // Stable, so entries with equal timestamps keep their stored order in either direction.
    std::ranges::stable_sort(listed, [oldestFirst](const HistoryEntry* a, const HistoryEntry* b) {
        return oldestFirst ? a->timestamp < b->timestamp : a->timestamp > b->timestamp;
    });
    return listed;
}

std::vector<std::string> usedTags(const std::vector<HistoryEntry>& entries)
{
    return tagUnion(entries, [](const HistoryEntry& entry) { return entry.tags ? &*entry.tags : nullptr; });
}

// Equal times read "a few seconds ago". A timestamp ahead of `nowMs` is negated first, so five
// minutes ahead becomes "in 5 minutes".
QString relativeTime(std::int64_t thenMs, std::int64_t nowMs)
{
    const auto elapsed = static_cast<double>(nowMs - thenMs);
    if (elapsed < 0)
        return translate("in %1").arg(relativePhrase(-elapsed));
    return translate("%1 ago").arg(relativePhrase(elapsed));
}

Request reopenedRequest(const HistoryEntry& entry)
{
    // The request as composed, when the entry kept it, sends again exactly what was sent.
    if (entry.request.composed) {
        Request request = *entry.request.composed;
        // The copy needs its own id so that it is not confused with the request it was composed
        // from.
        request.id = newIdOrThrow();
        request.sourceInfo.reset();
        return request;
    }
    Request request;
    request.id = newIdOrThrow();
    request.method = entry.request.method;
    request.url = entry.request.url;
    for (const auto& [name, value] : entry.request.headers) {
        // Authorization is skipped in any letter case because it is carried by `request.auth`
        // below, not as a header row.
        if (QString::fromStdString(name).compare(QLatin1String("authorization"), Qt::CaseInsensitive) != 0)
            request.headers.push_back(
                KeyValueRow { .key = name, .value = value, .enabled = true, .extra = {} });
    }
    for (auto& [name, value] : historyParams(entry.request))
        request.params.push_back(KeyValueRow { .key = name, .value = value, .enabled = true, .extra = {} });
    // A present but empty body counts as no body. The type is then "none", though the JSON field
    // still gets its default text. A recorded body fills both the JSON and the raw field.
    const bool hasBody = entry.request.body && !entry.request.body->empty();
    request.bodyType = hasBody ? "json" : "none";
    request.body.json = hasBody ? *entry.request.body : std::string(RequestBody::kDefaultJson);
    request.body.raw = hasBody ? *entry.request.body : std::string();
    request.body.formData.emplace();
    request.body.urlencoded.emplace();
    request.body.binaryPath = std::string();
    auto authorization = header(entry.request.headers, "Authorization");
    if (!authorization)
        authorization = header(entry.request.headers, "authorization");
    request.auth = authFromHeader(authorization);
    return request;
}

// No value means the entry recorded no response; a response whose body is not in the cache comes
// back with an empty body instead. The body always comes from the cache, replacing whatever the
// entry's copy held.
std::optional<Response> responseWithCachedBody(const HistoryEntry& entry, const ResponseBodyCacheState& cache)
{
    if (!entry.response)
        return std::nullopt;
    Response response = *entry.response;
    const std::string* body = cachedBody(cache, entry.id);
    response.body = body ? *body : std::string();
    return response;
}

QString evictedBodyNote(std::int64_t bodySize)
{
    // Divides by 1024 and keeps one decimal, so 1536 bytes reads "1.5 KB".
    return translate("Body was %1 KB. Re-send the request to view the response.")
        .arg(static_cast<double>(bodySize) / 1024.0, 0, 'f', 1);
}

} // namespace brindlet
