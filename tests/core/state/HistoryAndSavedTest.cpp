/*
 * Exercises the bounded lists behind history, cached response bodies, saved requests and recent
 * items. The tests apply operations in sequence and check which entry is kept, dropped, merged or
 * moved. History, the body cache and recents put the newest entry first, whereas saved requests
 * and their stars are appended. Where times matter, a small fixed number is passed as the context.
 */
#include "core/state/FavoritesSection.h"
#include "core/state/HistorySection.h"
#include "core/state/RecentsSection.h"
#include "core/state/ResponseBodyCacheSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

HistoryEntry entry(std::string id, std::string body)
{
    HistoryEntry e;
    e.id = std::move(id);
    e.response = Response {};
    e.response->body = std::move(body);
    return e;
}

std::vector<std::string> order(const ResponseBodyCacheState& cache)
{
    return { cache.cacheOrder.begin(), cache.cacheOrder.end() };
}

TEST(HistorySection, EntriesKeepNoBodyAndStopAtTheLimit)
{
    HistoryState history;
    apply(history, ops::history::AddHistoryEntry { entry("first", "a€") }, {});
    // The size is counted in UTF-8 bytes, not characters: "a" takes one and "€" three. It is taken
    // before the body is cleared, since nothing could be measured afterwards.
    EXPECT_EQ(history.entries[0].bodySize, 4);
    EXPECT_EQ(history.entries[0].response->body, "");

    // This entry has no response at all, so its size must come out as 0 without reading a body.
    HistoryEntry failed;
    failed.id = "failed";
    apply(history, ops::history::AddHistoryEntry { failed }, {});
    EXPECT_EQ(history.entries[0].bodySize, 0);

    // With the two entries above this makes 51 against a limit of 50, so exactly one entry,
    // "first", falls off the end.
    for (int i = 0; i < 49; ++i)
        apply(history, ops::history::AddHistoryEntry { entry(std::to_string(i), "") }, {});
    ASSERT_EQ(history.entries.size(), 50u);
    EXPECT_EQ(history.entries.front().id, "48");
    EXPECT_EQ(history.entries.back().id, "failed") << "the oldest entry was dropped";
}

TEST(HistorySection, FavoritesNotesAndDeletion)
{
    HistoryState history;
    for (const char* id : { "a", "b", "c" })
        apply(history, ops::history::AddHistoryEntry { entry(id, "") }, {});
    apply(history, ops::history::ToggleFavorite { "b" }, {});
    // Entries are newest first, here c, b, a, so "b" sits at index 1.
    EXPECT_EQ(history.entries[1].isFavorite, true);
    apply(history, ops::history::UpdateEntryNotes { "b", "note" }, {});
    EXPECT_EQ(history.entries[1].notes, "note");
    EXPECT_FALSE(apply(history, ops::history::ToggleFavorite { "zz" }, {}));
    // The unknown id "zz" is skipped and does not stop the other deletions.
    apply(history, ops::history::BulkDeleteEntries { { "a", "c", "zz" } }, {});
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.entries[0].id, "b");
}

TEST(ResponseBodyCache, EvictsOldestFirstButNeverTheNewest)
{
    using namespace ops::responseBodyCache;
    ResponseBodyCacheState cache;
    // Eleven bodies against a limit of ten, so just "0" has to go.
    for (int i = 0; i < 11; ++i)
        apply(cache, CacheBody { std::to_string(i), "x" }, {});
    EXPECT_EQ(cache.cacheOrder.size(), 10u);
    EXPECT_FALSE(cachedBody(cache, "0")) << "the first cached body went first";

    cache = {};
    cache.maxCacheBytes = 10;
    // 25 bytes exceed the budget of 10, but evicting the only body would make caching it
    // pointless. It goes as soon as "small" arrives, because by then it is no longer the newest.
    apply(cache, CacheBody { "big", std::string(25, 'b') }, {});
    EXPECT_TRUE(cachedBody(cache, "big")) << "the newest body stays even over budget";
    apply(cache, CacheBody { "small", "s" }, {});
    EXPECT_EQ(order(cache), std::vector<std::string> { "small" });
    EXPECT_EQ(cache.currentCacheBytes, 1);

    apply(cache, CacheBody { "other", "oo" }, {});
    // Caching "small" again moves it to the front and replaces its size: 3 bytes plus 2 for
    // "other" give 5. Without subtracting its old byte the total would be 6.
    apply(cache, CacheBody { "small", "sss" }, {});
    EXPECT_EQ(order(cache), (std::vector<std::string> { "small", "other" }));
    EXPECT_EQ(cache.currentCacheBytes, 5) << "a body cached again counts once";

    // Lowering the limit evicts at once, without waiting for the next body.
    apply(cache, SetMaxCachedBodies { 1 }, {});
    EXPECT_EQ(order(cache), std::vector<std::string> { "small" });
}

TEST(ResponseBodyCache, DisablingEmptiesAndStopsCaching)
{
    using namespace ops::responseBodyCache;
    ResponseBodyCacheState cache;
    apply(cache, CacheBody { "a", "body" }, {});
    apply(cache, SetEnabled { false }, {});
    EXPECT_TRUE(cache.cache.empty());
    EXPECT_EQ(cache.currentCacheBytes, 0);
    // While disabled, caching is refused. Enabling it again starts from an empty cache.
    EXPECT_FALSE(apply(cache, CacheBody { "b", "body" }, {}));
    apply(cache, SetEnabled { true }, {});
    apply(cache, CacheBody { "b", "body" }, {});
    apply(cache, RemoveBodies { { "b", "unknown" } }, {});
    // The sizes are kept apart from the bodies, so removal has to clear both as well as the total.
    EXPECT_TRUE(cache.cacheSizes.empty());
    EXPECT_EQ(cache.currentCacheBytes, 0);
}

TEST(FavoritesSection, SavingUnderAKnownNameOverwritesIt)
{
    using namespace ops::favorites;
    FavoritesState saved;
    Request request;
    request.url = "one";
    request.sourceInfo = SourceInfo { "c", "i", "n", {} };
    apply(saved, SaveRequest { "Login", "", request, true, { "a" } }, { 100 });
    // Copied, so the comparison below does not depend on the entry it came from.
    const std::string id = saved.savedRequests[0].id;
    EXPECT_FALSE(saved.savedRequests[0].request.sourceInfo);
    EXPECT_EQ(saved.favorites, std::vector<std::string> { id });

    request.url = "two";
    // "LOGIN" matches "Login" without regard to case. The entry keeps its id, spelling and
    // creation time, while request, tags and last use are replaced. The flag is false this time,
    // so the star is removed too.
    apply(saved, SaveRequest { "LOGIN", "d", request, false, { "b" } }, { 200 });
    ASSERT_EQ(saved.savedRequests.size(), 1u);
    const SavedRequest& overwritten = saved.savedRequests[0];
    EXPECT_EQ(overwritten.name, "Login");
    EXPECT_EQ(overwritten.id, id);
    EXPECT_EQ(overwritten.createdAt, 100);
    EXPECT_EQ(overwritten.lastUsed, 200);
    EXPECT_EQ(overwritten.tags, std::vector<std::string> { "b" });
    EXPECT_EQ(overwritten.request.url, "two");
    EXPECT_TRUE(saved.favorites.empty());
}

TEST(FavoritesSection, StarsStayInStepWithTheFlag)
{
    using namespace ops::favorites;
    FavoritesState saved;
    apply(saved, SaveRequest { "A", "", Request {}, false, {} }, {});
    apply(saved, SaveRequest { "B", "", Request {}, true, {} }, {});
    const std::string a = saved.savedRequests[0].id;
    const std::string b = saved.savedRequests[1].id;
    apply(saved, ToggleFavorite { a }, {});
    // Stars follow the order in which they were given, not the order of the requests: "B" was
    // starred when saved, "A" later.
    EXPECT_EQ(saved.favorites, (std::vector<std::string> { b, a }));
    apply(saved, ToggleFavorite { b }, {});
    // Unstarring and starring again puts b at the end, behind a.
    apply(saved, ToggleFavorite { b }, {});
    EXPECT_EQ(saved.favorites, (std::vector<std::string> { a, b }));
    // Deleting a request also removes its star, so no id is left pointing at nothing. B then moves
    // to index 0.
    apply(saved, DeleteSavedRequest { a }, {});
    EXPECT_EQ(saved.favorites, std::vector<std::string> { b });
    apply(saved, MarkRequestUsed { b }, { 555 });
    EXPECT_EQ(saved.savedRequests[0].lastUsed, 555);
}

TEST(RecentsSection, ReopenedItemsMoveToTheFront)
{
    RecentsState recents;
    recents.maxItems = 3;
    // Leaves the order c, b, a, which fills the limit of three.
    for (const char* id : { "a", "b", "c" })
        apply(recents, ops::recents::AddRecentItem { id, "request", id, std::nullopt }, { 1 });
    apply(recents, ops::recents::AddRecentItem { "a", "collection", "A", std::nullopt }, { 2 });
    // Reopening a gives a, c, b, and reopening b gives b, a, c. Each reopened entry shows the
    // newly given name, type and time.
    apply(recents, ops::recents::AddRecentItem { "b", "request", "B", "sub" }, { 3 });
    ASSERT_EQ(recents.items.size(), 3u);
    EXPECT_EQ(recents.items[0].name, "B");
    EXPECT_EQ(recents.items[0].timestamp, 3);
    EXPECT_EQ(recents.items[1].type, "collection");
    EXPECT_EQ(recents.items[2].id, "c");
}

} // namespace
} // namespace brindlet
