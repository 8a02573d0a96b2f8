/*
 * Applies operations to a cache of response bodies that is bounded by count and bytes. The bodies,
 * their sizes, the order and the byte total describe the same entries, so the helpers update them
 * together. Caching puts a body at the front and eviction takes from the back; lookups leave the
 * order alone, so age counts from caching, not from last use.
 */
#include "core/state/ResponseBodyCacheSection.h"

#include "core/model/Utf8.h"
#include "core/state/Overloaded.h"

#include <algorithm>

namespace brindlet {

using namespace ops::responseBodyCache;

namespace {

bool removeBody(ResponseBodyCacheState& state, const std::string& id)
{
    bool removed = false;
    if (const auto it = std::ranges::find(state.cacheOrder, id); it != state.cacheOrder.end()) {
        state.cacheOrder.erase(it);
        const auto size = state.cacheSizes.find(id);
        // Needs the recorded size, so it must come before the sizes entry is erased below.
        state.currentCacheBytes -= size == state.cacheSizes.end() ? 0 : size->second;
        removed = true;
    }
    // Unlike ||, |= always evaluates its right side, so both maps are cleaned.
    removed |= state.cache.erase(id) > 0;
    removed |= state.cacheSizes.erase(id) > 0;
    return removed;
}

void evict(ResponseBodyCacheState& state)
{
    // Keeping one entry lets a body larger than the whole byte budget stay, alone. A negative
    // count is raised to 0 before the cast, which would otherwise turn it into a huge limit; 0
    // still leaves one body.
    while (state.cacheOrder.size() > 1
        && (state.cacheOrder.size() > static_cast<std::size_t>(std::max(state.maxCachedBodies, 0))
            || state.currentCacheBytes > state.maxCacheBytes)) {
        // The copy is needed: removeBody erases the deque element and then still uses the id for
        // the maps.
        removeBody(state, std::string(state.cacheOrder.back()));
    }
}

bool clear(ResponseBodyCacheState& state)
{
    const bool had = !state.cache.empty() || !state.cacheOrder.empty();
    state.cache.clear();
    state.cacheOrder.clear();
    state.cacheSizes.clear();
    state.currentCacheBytes = 0;
    return had;
}

} // namespace

bool apply(ResponseBodyCacheState& state, const ResponseBodyCacheOperation& operation, const ApplyContext&)
{
    return std::visit(Overloaded {
                          [&](const CacheBody& op) {
                              if (!state.enabled)
                                  return false;
                              const auto size = static_cast<std::int64_t>(utf8ByteLength(op.body));
                              // Dropping the old entry first keeps the id once in the order and
                              // its old size out of the total: replacing 300 bytes with 500 adds
                              // 200.
                              removeBody(state, op.entryId);
                              state.cacheOrder.push_front(op.entryId);
                              state.cache[op.entryId] = op.body;
                              state.cacheSizes[op.entryId] = size;
                              state.currentCacheBytes += size;
                              evict(state);
                              return true;
                          },
                          [&](const RemoveBody& op) { return removeBody(state, op.entryId); },
                          [&](const RemoveBodies& op) {
                              // Ids that are not cached are skipped; one removal is enough to
                              // answer true.
                              bool removed = false;
                              for (const std::string& id : op.entryIds)
                                  removed |= removeBody(state, id);
                              return removed;
                          },
                          [&](const ClearCache&) { return clear(state); },
                          [&](const SetMaxCachedBodies& op) {
                              // A lower limit takes effect at once, and the answer is true even if
                              // the value is the same.
                              state.maxCachedBodies = op.count;
                              evict(state);
                              return true;
                          },
                          [&](const SetMaxCacheBytes& op) {
                              state.maxCacheBytes = op.bytes;
                              evict(state);
                              return true;
                          },
                          [&](const SetEnabled& op) {
                              state.enabled = op.enabled;
                              if (!op.enabled)
                                  clear(state);
                              return true;
                          },
                      },
        operation);
}

const std::string* cachedBody(const ResponseBodyCacheState& state, std::string_view entryId)
{
    // The pointer refers into the map, so it ends with the entry, including when the same id is
    // cached again.
    const auto it = state.cache.find(std::string(entryId));
    return it == state.cache.end() ? nullptr : &it->second;
}

} // namespace brindlet
