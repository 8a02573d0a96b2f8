#pragma once

// What the history panel decides without drawing anything: which entries a filter lets
// through and in what order, how long ago a send was, and the request an entry reopens as.

#include "core/model/HistoryEntry.h"
#include "core/model/Request.h"
#include "core/state/ResponseBodyCacheSection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindlet {

/// The status filter's choices.
enum class StatusFilter { Any, ErrorsOnly, Success, Redirect, ClientError, ServerError };

/// Everything that narrows the history list; an empty member narrows nothing.
struct HistoryFilter {
    QString search;
    bool favoritesOnly = false;
    QString method;
    StatusFilter status = StatusFilter::Any;
    /// Inclusive bounds in ms since the epoch; the range applies only with both ends set.
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
    std::vector<std::string> tags;

    /// True when a filter the user set (search, method, status, tags, dates) or the
    /// favourites tab is in force, so an empty list means "nothing matches".
    bool narrows() const;
};

bool passesFilter(const HistoryEntry& entry, const HistoryFilter& filter);

/// The entries that pass `filter`, by time, newest first unless `oldestFirst`.
std::vector<const HistoryEntry*> filteredEntries(
    const std::vector<HistoryEntry>& entries, const HistoryFilter& filter, bool oldestFirst);

/// Every tag used by the entries, sorted, once each.
std::vector<std::string> usedTags(const std::vector<HistoryEntry>& entries);

/// "a few seconds ago", "3 hours ago", "in 2 days": how far `thenMs` is from `nowMs`.
QString relativeTime(std::int64_t thenMs, std::int64_t nowMs);

/// The request the editor gets back for an entry: a new id, the recorded method, URL, headers
/// and parameters, a JSON body when one was sent, and the auth read off the Authorization
/// header (which is not kept as a header row).
Request reopenedRequest(const HistoryEntry& entry);

/// The entry's response with its body from the cache (empty when not cached); none when the
/// send got no response.
std::optional<Response> responseWithCachedBody(
    const HistoryEntry& entry, const ResponseBodyCacheState& cache);

/// The note shown when a body of `bodySize` bytes is no longer cached: "Body was 2.0 KB. …".
QString evictedBodyNote(std::int64_t bodySize);

} // namespace brindlet
