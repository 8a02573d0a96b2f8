/*
 * Checks how a RequestState manages its list of tabs: opening, focusing, closing, duplicating,
 * moving and repairing them, and deciding whether a tab counts as changed. Most tests call apply
 * on a bare state and read the order of tabs back through their draft URLs. The fixture instead
 * runs a full Store with a TabFollower, which keeps tabs in step when the collections they were
 * opened from change. Two rules run through the file: there is at least one tab, and activeTabId
 * names a tab in the list.
 */
#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "core/state/TabFollower.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace ops::request;

// Differs from an untouched new request only in its URL, which the tests then use as the label of
// the tab.
Request requestTo(std::string url)
{
    Request request = makeEmptyRequest();
    request.url = std::move(url);
    return request;
}

// requestId is read twice in the braced list, so it is copied where collectionId can be moved.
SourceInfo sourceOf(std::string requestId, std::string collectionId = "c")
{
    return { std::move(collectionId), requestId, "Item " + requestId, {} };
}

std::vector<std::string> urls(const RequestState& state)
{
    std::vector<std::string> out;
    for (const RequestTab& tab : state.tabs)
        out.push_back(tab.draft.url);
    return out;
}

// Tabs a, b, c (opened in that order from saved items), with `active` active.
RequestState threeTabs(std::size_t active = 2)
{
    // A fresh state already holds one blank tab. Loading "a" replaces it, and "b" and "c" each
    // open after the active tab, so the order is a, b, c before the requested one is activated.
    // The index must be 0 to 2, as it is used unchecked.
    RequestState state;
    for (const char* name : { "a", "b", "c" })
        apply(state, LoadRequestFromCollection { requestTo(name), sourceOf(name) }, {});
    apply(state, ActivateTab { state.tabs[active].id }, {});
    return state;
}

TEST(RequestTabs, OpeningAnItemFocusesItsTabOrOpensOneAfterTheActiveTab)
{
    RequestState state;
    const std::string blankId = state.activeTabId;
    apply(state, LoadRequestFromCollection { requestTo("a"), sourceOf("a") }, {});
    ASSERT_EQ(state.tabs.size(), 1u) << "an untouched new request makes way";
    EXPECT_NE(state.activeTabId, blankId);

    apply(state, LoadRequest { requestTo("history") }, {});
    // Going back to the first tab makes the place of the next one telling: after the active tab
    // gives a, b, history, while at the end would give a, history, b.
    apply(state, ActivateTab { state.tabs[0].id }, {});
    apply(state, LoadRequestFromCollection { requestTo("b"), sourceOf("b") }, {});
    EXPECT_EQ(urls(state), (std::vector<std::string> { "a", "b", "history" }));
    EXPECT_EQ(state.draft().url, "b");

    // The active tab is "b", so the edit lands in that draft despite its text. Opening "b" again
    // below must show this edit and not the stored URL "b".
    apply(state, SetUrl { "a edited" }, {});
    EXPECT_FALSE(apply(state, ActivateTab { "no such tab" }, {}));
    // Opening an item that is open brings its tab forward, edits and all.
    apply(state, LoadRequestFromCollection { requestTo("a"), sourceOf("a") }, {});
    EXPECT_EQ(state.draft().url, "a");
    EXPECT_EQ(state.tabs.size(), 3u);
    apply(state, LoadRequestFromCollection { requestTo("b"), sourceOf("b") }, {});
    EXPECT_EQ(state.draft().url, "a edited");
}

TEST(RequestTabs, ATabIsChangedWhileItsDraftDiffersFromTheSavedItem)
{
    RequestState state;
    EXPECT_FALSE(state.activeTab().changed()) << "a new empty request";
    // The method alone counts as content. This keeps the tab from being replaced by the item
    // opened next, so it stays at index 0 until the end of the test.
    apply(state, SetMethod { "POST" }, {});
    EXPECT_TRUE(state.activeTab().changed()) << "a new request with content";

    apply(state, LoadRequestFromCollection { requestTo("a"), sourceOf("a") }, {});
    EXPECT_EQ(state.tabs.size(), 2u) << "a new request with content is never replaced";
    EXPECT_FALSE(state.activeTab().changed());
    // Adding a header and taking it away again shows that changed() compares contents; a flag set
    // by the first edit would stay on.
    apply(state, AddHeader { { "X", "1", true, {} } }, {});
    EXPECT_TRUE(state.activeTab().changed());
    apply(state, RemoveHeader { 0 }, {});
    EXPECT_FALSE(state.activeTab().changed()) << "undoing an edit by hand is no change";
    apply(state, UpdateSourceName { "Renamed" }, {});
    EXPECT_FALSE(state.activeTab().changed()) << "where the draft comes from is not its content";

    apply(state, SetUrl { "a2" }, {});
    // Saving makes the current draft the new point of comparison, so the saved copy must now hold
    // "a2" and the tab is unchanged again.
    EXPECT_TRUE(apply(state, MarkTabSaved { state.activeTabId, sourceOf("a") }, {}));
    EXPECT_FALSE(state.activeTab().changed());
    EXPECT_EQ(state.activeTab().saved->url, "a2");

    // Saving a new request into an item ties the tab to it.
    apply(state, ActivateTab { state.tabs[0].id }, {});
    apply(state, MarkTabSaved { state.activeTabId, sourceOf("new") }, {});
    EXPECT_FALSE(state.activeTab().changed());
    EXPECT_EQ(state.draft().sourceInfo, sourceOf("new"));
    EXPECT_FALSE(apply(state, MarkTabSaved { "no such tab", sourceOf("x") }, {}));
}

TEST(RequestTabs, ClosingPicksTheNextTabAndNeverLeavesNone)
{
    // Both indexes refer to the order a, b, c that threeTabs sets up.
    struct Case {
        std::size_t active;
        std::size_t closed;
        std::vector<std::string> left;
        std::string activeUrl;
    };
    const std::vector<Case> cases = {
        { 1, 1, { "a", "c" }, "c" }, // the active one: the next takes over
        { 2, 2, { "a", "b" }, "b" }, // the last and active one: the one before
        { 2, 0, { "b", "c" }, "c" }, // another one: the active one stays
    };
    for (const Case& c : cases) {
        RequestState state = threeTabs(c.active);
        EXPECT_TRUE(apply(state, CloseTab { state.tabs[c.closed].id }, {}));
        EXPECT_EQ(urls(state), c.left) << c.closed;
        EXPECT_EQ(state.draft().url, c.activeUrl) << c.closed;
    }

    // Tab "a" is active while "b" is the one to keep, so closing the others must also move the
    // activation to "b".
    RequestState state = threeTabs(0);
    EXPECT_FALSE(apply(state, CloseTab { "no such tab" }, {}));
    EXPECT_TRUE(apply(state, CloseOtherTabs { state.tabs[1].id }, {}));
    EXPECT_EQ(urls(state), std::vector<std::string> { "b" });
    EXPECT_EQ(state.draft().url, "b");

    state = threeTabs();
    // Closing everything leaves a new blank tab, because draft() and activeTab() need a tab to
    // refer to.
    EXPECT_TRUE(apply(state, CloseAllTabs {}, {}));
    ASSERT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.activeTabId, state.tabs[0].id);
    EXPECT_FALSE(state.activeTab().changed());
    EXPECT_FALSE(state.draft().sourceInfo);
}

TEST(RequestTabs, DuplicateAndMove)
{
    RequestState state = threeTabs(0);
    apply(state, SetUrl { "a edited" }, {});
    EXPECT_TRUE(apply(state, DuplicateTab { state.tabs[0].id }, {}));
    EXPECT_EQ(urls(state), (std::vector<std::string> { "a edited", "a edited", "b", "c" }));
    // This reference points into state.tabs and holds only while that list is not changed, so the
    // move cases below work on states of their own.
    const RequestTab& copy = state.tabs[1];
    EXPECT_EQ(state.activeTabId, copy.id);
    EXPECT_NE(copy.id, state.tabs[0].id);
    EXPECT_NE(copy.draft.id, state.tabs[0].draft.id);
    EXPECT_FALSE(copy.draft.sourceInfo) << "a copy is a new request, saved nowhere yet";
    EXPECT_FALSE(copy.saved);

    struct Case {
        std::size_t from;
        std::size_t to;
        std::vector<std::string> order;
    };
    // The target is the position after the tab has been taken out: moving 0 to 2 takes "a" from a,
    // b, c, leaving b, c, and puts it back at index 2. An index past the end, such as 9, means the
    // last place.
    const std::vector<Case> cases = {
        { 0, 2, { "b", "c", "a" } },
        { 2, 0, { "c", "a", "b" } },
        { 1, 9, { "a", "c", "b" } },
    };
    for (const Case& c : cases) {
        RequestState moved = threeTabs();
        const std::string active = moved.activeTabId;
        EXPECT_TRUE(apply(moved, MoveTab { moved.tabs[c.from].id, c.to }, {}));
        EXPECT_EQ(urls(moved), c.order);
        EXPECT_EQ(moved.activeTabId, active);
    }
    RequestState unmoved = threeTabs();
    // Index 7 is clamped to the last place, where this tab already is, so nothing changes and the
    // answer is false.
    EXPECT_FALSE(apply(unmoved, MoveTab { unmoved.tabs[2].id, 7 }, {}));
    EXPECT_FALSE(apply(unmoved, DuplicateTab { "no such tab" }, {}));
}

// The collections and the tabs together in one store, as the program runs them.
struct TabsAndCollections : ::testing::Test {
    // Runs after all members exist, so the follower is in place for each dispatch. The first item
    // opened replaces the blank tab, which puts "kept" at index 0 and "edited" at index 1. The
    // latter is active when SetUrl runs, so it alone differs from its saved item.
    TabsAndCollections()
    {
        store.dispatch(ops::collection::AddCollection { "API", std::nullopt });
        store.dispatch(ops::collection::AddCollection { "Other", std::nullopt });
        api = store.state().collection.collections[0].id;
        other = store.state().collection.collections[1].id;
        for (const char* name : { "kept", "edited" })
            store.dispatch(ops::collection::AddRequest { api, std::nullopt, name, requestTo(name) });
        // The loop refers into the store's collection section while it dispatches, so the
        // operation inside must not reshape that section.
        for (const CollectionNode& node : store.state().collection.collections[0].items) {
            const RequestItem& item = node.requestItem();
            store.dispatch(
                LoadRequestFromCollection { item.request, SourceInfo { api, item.id, item.name, {} } });
        }
        store.dispatch(SetUrl { "edited and changed" });
    }

    const RequestTab& tab(std::size_t index) const { return store.state().request.tabs.at(index); }

    // The order of these members matters: the store takes the executor and the follower takes the
    // store, so each must be built after, and destroyed before, the one it uses.
    ManualExecutor executor;
    Store store { executor };
    TabFollower follower { store };
    std::string api;
    std::string other;
};

TEST_F(TabsAndCollections, TabsFollowTheirItemWhenRenamedOrMoved)
{
    // Copied, because the dispatches below change the very tab this id is read from. The executor
    // is never run here: the tab must be in step as soon as dispatch returns.
    const std::string itemId = tab(0).draft.sourceInfo->requestId;
    store.dispatch(ops::collection::UpdateRequest { api, itemId, "Renamed", tab(0).draft });
    EXPECT_EQ(tab(0).draft.sourceInfo->requestName, "Renamed");
    store.dispatch(ops::collection::MoveItemToCollection { api, itemId, other, std::nullopt });
    EXPECT_EQ(tab(0).draft.sourceInfo->collectionId, other);
    EXPECT_EQ(tab(1).draft.sourceInfo->collectionId, api);
}

TEST_F(TabsAndCollections, DeletingItemsClosesUnchangedTabsAndKeepsChangedOnesAsNewRequests)
{
    // Deletes both items at once. The tab on "kept" has nothing to lose and closes; the edited one
    // loses its link and saved copy, and then counts as changed because it is a new request with
    // content.
    store.dispatch(ops::collection::DeleteCollection { api });
    const RequestState& state = store.state().request;
    ASSERT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.draft().url, "edited and changed");
    EXPECT_FALSE(state.draft().sourceInfo);
    EXPECT_FALSE(state.activeTab().saved);
    EXPECT_TRUE(state.activeTab().changed());
}

TEST(RequestTabs, StoredTabsWithBrokenIdsAreRepairedNotDropped)
{
    // Two tabs share the id "t" and the active id names neither. The repair must give them
    // different ids, keep both drafts and activate the first.
    Request draft = requestTo("x");
    const Json stored = {
        { "tabs",
            Json::array({ { { "id", "t" }, { "draft", draft } }, { { "id", "t" }, { "draft", draft } } }) },
        { "activeTabId", "gone" }
    };
    RequestState state = stored.get<RequestState>();
    ASSERT_EQ(state.tabs.size(), 2u);
    EXPECT_NE(state.tabs[0].id, state.tabs[1].id);
    EXPECT_EQ(state.activeTabId, state.tabs[0].id);

    state = Json { { "tabs", Json::array() } }.get<RequestState>();
    EXPECT_EQ(state.tabs.size(), 1u);
    EXPECT_EQ(state.activeTabId, state.tabs[0].id);
}

} // namespace
} // namespace brindlet
