#pragma once

// Response bodies of the latest history entries, in memory only, within a count and a byte budget.

#include "core/state/ApplyContext.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace brindlet {

/// The `responseBodyCache` section; it is not persisted.
struct ResponseBodyCacheState {
    std::unordered_map<std::string, std::string> cache;
    /// Most recently cached first.
    std::deque<std::string> cacheOrder;
    /// UTF-8 byte length of each cached body.
    std::unordered_map<std::string, std::int64_t> cacheSizes;
    int maxCachedBodies = 10;
    std::int64_t maxCacheBytes = 10'485'760;
    /// Sum of the sizes of the ids in `cacheOrder`.
    std::int64_t currentCacheBytes = 0;
    bool enabled = true;

    bool operator==(const ResponseBodyCacheState&) const = default;
};

namespace ops::responseBodyCache {

/// Caches a body at the front, then evicts oldest first; the newest body is never evicted.
struct CacheBody {
    static constexpr std::string_view type = "responseBodyCache/cacheBody";
    std::string entryId;
    std::string body;
};
struct RemoveBody {
    static constexpr std::string_view type = "responseBodyCache/removeBody";
    std::string entryId;
};
struct RemoveBodies {
    static constexpr std::string_view type = "responseBodyCache/removeBodies";
    std::vector<std::string> entryIds;
};
struct ClearCache {
    static constexpr std::string_view type = "responseBodyCache/clearCache";
};
struct SetMaxCachedBodies {
    static constexpr std::string_view type = "responseBodyCache/setMaxCachedBodies";
    int count;
};
struct SetMaxCacheBytes {
    static constexpr std::string_view type = "responseBodyCache/setMaxCacheBytes";
    std::int64_t bytes;
};
/// Turning the cache off also empties it.
struct SetEnabled {
    static constexpr std::string_view type = "responseBodyCache/setEnabled";
    bool enabled;
};

} // namespace ops::responseBodyCache

using ResponseBodyCacheOperation = std::variant<ops::responseBodyCache::CacheBody,
    ops::responseBodyCache::RemoveBody, ops::responseBodyCache::RemoveBodies,
    ops::responseBodyCache::ClearCache, ops::responseBodyCache::SetMaxCachedBodies,
    ops::responseBodyCache::SetMaxCacheBytes, ops::responseBodyCache::SetEnabled>;

/// Applies one operation; answers whether anything changed.
bool apply(
    ResponseBodyCacheState& state, const ResponseBodyCacheOperation& operation, const ApplyContext& context);

/// The cached body of a history entry, or null.
const std::string* cachedBody(const ResponseBodyCacheState& state, std::string_view entryId);

} // namespace brindlet
