/*
 * Applies collection operations to a small in-memory tree and checks the resulting state and,
 * often, the returned flag. Most tests start from sample(), pass an operation struct to apply with
 * an empty context, and read the tree back through itemsOf, names and findNode. Where the flag is
 * checked, false means the operation was refused or changed nothing. The active collection and the
 * selected item are stored as ids beside the tree, so tests that delete, move or replace nodes
 * also check what those ids become.
 */
#include "core/state/CollectionSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace brindlet {
namespace {

using namespace ops::collection;

CollectionNode item(std::string id, std::string name)
{
    Request request;
    // Must come before the return, which moves id away. The prefix keeps the request's id distinct
    // from the node's id, so tests can tell which of the two an operation renewed.
    request.id = "req-" + id;
    return { RequestItem { std::move(id), std::move(name), std::move(request), {} } };
}

CollectionNode folder(std::string id, std::string name, std::vector<CollectionNode> items = {})
{
    return { Folder { std::move(id), std::move(name), std::nullopt, {}, std::move(items), {} } };
}

// c1 "API": f1 "Users" { r1 "List", f2 "Admin" { r2 "Ban" } }, r3 "Health"
// c2 "Other": r4 "Ping"
CollectionState sample()
{
    CollectionState state;
    state.collections.push_back({ "c1", "API", std::nullopt, {},
        { folder("f1", "Users", { item("r1", "List"), folder("f2", "Admin", { item("r2", "Ban") }) }),
            item("r3", "Health") },
        {} });
    state.collections.push_back({ "c2", "Other", std::nullopt, {}, { item("r4", "Ping") }, {} });
    // Set by hand because the collections are pushed directly, without an operation that would
    // choose the active one.
    state.activeCollectionId = "c1";
    return state;
}

std::vector<std::string> names(const std::vector<CollectionNode>& items)
{
    std::vector<std::string> out;
    for (const CollectionNode& node : items)
        out.push_back(node.name());
    return out;
}

// Returns a reference into the state, not a copy, so a later operation that changes these lists
// can invalidate it. An empty folderId selects the collection's top-level items. Both lookups are
// dereferenced unchecked: the collection must exist, and folderId must name a folder at some depth
// below it.
const std::vector<CollectionNode>& itemsOf(
    const CollectionState& state, std::string_view collection, std::string_view folderId = {})
{
    const Collection& c = *findCollection(state, collection);
    return folderId.empty() ? c.items : findNode(c.items, folderId)->folder().items;
}

TEST(CollectionSection, NameClashesIgnoreLetterCase)
{
    CollectionState state = sample();
    EXPECT_FALSE(apply(state, AddCollection { "api", std::nullopt }, {}));
    EXPECT_EQ(state.collections.size(), 2u);
    EXPECT_EQ(state.activeCollectionId, "c1");

    // Requests and folders share one set of names per list: "ADMIN" clashes with the folder
    // "Admin" inside f1.
    EXPECT_FALSE(apply(state, AddRequest { "c1", "f1", "ADMIN", Request {} }, {}))
        << "a folder of that name is a sibling";
    EXPECT_FALSE(apply(state, AddFolder { "c1", "", "health", std::nullopt }, {}));
    EXPECT_FALSE(apply(state, AddFolder { "c1", "r3", "Sub", std::nullopt }, {}))
        << "a request item is no parent";
    EXPECT_FALSE(apply(state, AddFolder { "c1", "missing", "Sub", std::nullopt }, {}));
    // A folder nested two levels down is a valid parent, and the new child goes to the end of its
    // list.
    EXPECT_TRUE(apply(state, AddFolder { "c1", "f2", "Sub", std::nullopt }, {}));
    EXPECT_EQ(names(itemsOf(state, "c1", "f2")), (std::vector<std::string> { "Ban", "Sub" }));

    // The case comparison has to fold letters beyond ASCII too: the next name differs from this
    // one only in the case of its letters, including Ü and ï.
    EXPECT_TRUE(apply(state, AddCollection { "Ünïcode", std::nullopt }, {}));
    EXPECT_FALSE(apply(state, AddCollection { "üNÏCODE", std::nullopt }, {}));
    // A collection that was added becomes the active one, whereas the refused "api" above left c1
    // active.
    EXPECT_EQ(state.activeCollectionId, state.collections.back().id);
}

TEST(CollectionSection, RenamesKeepOldCaseAndRefuseTakenNames)
{
    CollectionState state = sample();
    // "api" equals the collection's own name apart from case, so it is no clash with itself. The
    // stored spelling "API" stays, yet the description in the same operation is still applied.
    apply(state, UpdateCollection { "c1", "api", "described" }, {});
    EXPECT_EQ(state.collections[0].name, "API");
    EXPECT_EQ(state.collections[0].description, "described");
    EXPECT_FALSE(apply(state, UpdateCollection { "c1", "OTHER", std::nullopt }, {}));
    EXPECT_TRUE(apply(state, UpdateCollection { "c1", "Renamed", std::nullopt }, {}));
    EXPECT_EQ(state.collections[0].name, "Renamed");

    EXPECT_FALSE(apply(state, UpdateFolder { "c1", "f1", "HEALTH", std::nullopt }, {}));
    // Succeeds through the new description, while the name keeps its old capital as it does for
    // collections.
    EXPECT_TRUE(apply(state, UpdateFolder { "c1", "f1", "users", "d" }, {}));
    EXPECT_EQ(itemsOf(state, "c1")[0].folder().name, "Users");
    // The id exists but belongs to a request, so the folder update finds no target.
    EXPECT_FALSE(apply(state, UpdateFolder { "c1", "r3", "X", std::nullopt }, {}));
}

TEST(CollectionSection, StoredRequestsNeverCarrySourceInfo)
{
    CollectionState state = sample();
    Request draft;
    // The draft looks like one opened from a stored item. Both ways of storing it, adding and
    // updating, have to drop this link from the copy they keep.
    draft.sourceInfo = SourceInfo { "c1", "r3", "Health", {} };
    apply(state, AddRequest { "c1", std::nullopt, "New", draft }, {});
    apply(state, UpdateRequest { "c1", "r3", "Health", draft }, {});
    EXPECT_FALSE(itemsOf(state, "c1").back().requestItem().request.sourceInfo);
    EXPECT_FALSE(findNode(itemsOf(state, "c1"), "r3")->requestItem().request.sourceInfo);
}

TEST(CollectionSection, DeleteItemClearsOnlyItsOwnSelection)
{
    CollectionState state = sample();
    state.activeItemId = "r2";
    // A collection's own id is not an item within it, so this deletes nothing.
    EXPECT_FALSE(apply(state, DeleteItem { "c1", "c1" }, {}));
    apply(state, DeleteItem { "c1", "f1" }, {});
    EXPECT_EQ(names(itemsOf(state, "c1")), std::vector<std::string> { "Health" });
    EXPECT_EQ(state.activeItemId, "r2") << "a selection inside the removed folder stays";
    // Now the selected item is itself the one deleted, which does clear the selection.
    state.activeItemId = "r3";
    apply(state, DeleteItem { "c1", "r3" }, {});
    EXPECT_FALSE(state.activeItemId);
}

TEST(CollectionSection, DeletingTheActiveCollectionActivatesTheFirstRemaining)
{
    CollectionState state = sample();
    // r1 lies in c1, so the selection has to go together with its collection.
    state.activeItemId = "r1";
    apply(state, DeleteCollection { "c1" }, {});
    EXPECT_EQ(state.activeCollectionId, "c2");
    EXPECT_FALSE(state.activeItemId);
    // With no collection left there is nothing to fall back on, and the active id becomes empty.
    apply(state, DeleteCollection { "c2" }, {});
    EXPECT_FALSE(state.activeCollectionId);
}

TEST(CollectionSection, ImportTakesTheFirstFreeName)
{
    CollectionState state = sample();
    apply(state, ImportCollection { { "x", "API", std::nullopt, {}, { item("i", "I") }, {} } }, {});
    // The candidates are tried in order and compared without case: "api" clashes with "API", "api
    // (1)" with "API (1)", and "api (2)" is free. The result keeps the spelling of the imported
    // name.
    apply(state, ImportCollection { { "x", "api", std::nullopt, {}, {}, {} } }, {});
    ASSERT_EQ(state.collections.size(), 4u);
    EXPECT_EQ(state.collections[2].name, "API (1)");
    EXPECT_EQ(state.collections[3].name, "api (2)");
    // Both imports carry the id "x", so keeping it would leave two collections that cannot be told
    // apart by id.
    EXPECT_NE(state.collections[2].id, "x");
    EXPECT_NE(state.collections[2].id, state.collections[3].id);
    EXPECT_EQ(state.collections[2].items[0].id(), "i") << "inner ids stay";
    // Importing does not switch the active collection, unlike adding one.
    EXPECT_EQ(state.activeCollectionId, "c1");
}

TEST(CollectionSection, ReplaceKeepsThePositionWithANewId)
{
    CollectionState state = sample();
    // The target is looked up by name without regard to case, so "api" finds "API". Neither the
    // old id nor the one supplied with the replacement survives.
    apply(state, ReplaceCollection { "api", { "new", "API v2", std::nullopt, {}, {}, {} } }, {});
    EXPECT_EQ(state.collections[0].name, "API v2");
    EXPECT_NE(state.collections[0].id, "new");
    EXPECT_NE(state.collections[0].id, "c1");
    EXPECT_FALSE(apply(state, ReplaceCollection { "missing", {} }, {}));
}

TEST(CollectionSection, DuplicateAppendsCopiesWithoutComparingNames)
{
    CollectionState state = sample();
    // A missing name and an empty one both fall back to the original name plus " (Copy)". Doing
    // both yields two siblings with the same name, which this operation permits although adding a
    // request would refuse it.
    apply(state, DuplicateRequest { "c1", "r1", std::nullopt }, {});
    apply(state, DuplicateRequest { "c1", "r1", "" }, {});
    apply(state, DuplicateRequest { "c1", "r1", "Mine" }, {});
    // Fetched after the last duplication, since appending to the list could invalidate an earlier
    // reference. The copies sit at the end of the list that holds the original, not directly after
    // it.
    const auto& users = itemsOf(state, "c1", "f1");
    EXPECT_EQ(
        names(users), (std::vector<std::string> { "List", "Admin", "List (Copy)", "List (Copy)", "Mine" }));
    EXPECT_NE(users[2].id(), "r1");
    EXPECT_EQ(users[2].requestItem().request.id, "req-r1") << "the inner request keeps its id";
    // f2 is a folder, and only request items can be duplicated this way.
    EXPECT_FALSE(apply(state, DuplicateRequest { "c1", "f2", std::nullopt }, {}));
}

TEST(CollectionSection, CopyGivesEveryNodeAndRequestAFreshId)
{
    CollectionState state = sample();
    // Occupies the name in the target list, so the copied folder has to become "Users (1)".
    state.collections[1].items.push_back(folder("x", "Users"));
    ASSERT_TRUE(apply(state, CopyItemToCollection { "c1", "f1", "c2", std::nullopt }, {}));
    const CollectionNode& copy = itemsOf(state, "c2").back();
    EXPECT_EQ(copy.name(), "Users (1)");

    std::set<std::string> ids;
    // A std::function held in a named variable lets the lambda call itself for nested folders.
    std::function<void(const CollectionNode&)> collect = [&](const CollectionNode& node) {
        ids.insert(node.id());
        if (node.isFolder()) {
            for (const CollectionNode& child : node.folder().items)
                collect(child);
        } else {
            ids.insert(node.requestItem().request.id);
        }
    };
    collect(copy);
    // Four nodes (f1, r1, f2, r2) plus two inner requests make six. The set merges equal ids, so a
    // smaller number would mean that two of them share one.
    EXPECT_EQ(ids.size(), 6u);
    for (const char* old : { "f1", "r1", "f2", "r2", "req-r1", "req-r2" })
        EXPECT_FALSE(ids.contains(old)) << old;
    EXPECT_EQ(names(itemsOf(state, "c1")), (std::vector<std::string> { "Users", "Health" }))
        << "the source stays";
}

TEST(CollectionSection, CopyIntoTheCopiedFolderItselfWorksOnTheOriginal)
{
    CollectionState state = sample();
    // The source must be copied before the copy is appended to it. Otherwise the new "Users" would
    // contain itself, while the expected inner list holds just "List" and "Admin".
    ASSERT_TRUE(apply(state, CopyItemToCollection { "c1", "f1", "c1", "f1" }, {}));
    const auto& users = itemsOf(state, "c1", "f1");
    EXPECT_EQ(names(users), (std::vector<std::string> { "List", "Admin", "Users" }));
    EXPECT_EQ(names(users.back().folder().items), (std::vector<std::string> { "List", "Admin" }));
}

TEST(CollectionSection, MoveGuardsItsOwnSubtree)
{
    CollectionState state = sample();
    const CollectionState before = state;
    // Moving a folder into itself or into its descendant f2 would cut the subtree off from the
    // collection. Comparing with the saved state proves that a refused move does not first remove
    // the node.
    EXPECT_FALSE(apply(state, MoveItemToCollection { "c1", "f1", "c1", "f1" }, {}));
    EXPECT_FALSE(apply(state, MoveItemToCollection { "c1", "f1", "c1", "f2" }, {}));
    EXPECT_FALSE(apply(state, MoveItemToCollection { "c1", "f1", "c1", "r3" }, {}))
        << "a request is no target";
    EXPECT_EQ(state, before);
}

TEST(CollectionSection, MoveKeepsIdsAndPicksAFreeName)
{
    CollectionState state = sample();
    state.activeItemId = "r3";
    // Into the list that already holds it: to the end, name unchanged.
    apply(state, MoveItemToCollection { "c1", "f1", "c1", std::nullopt }, {});
    EXPECT_EQ(names(itemsOf(state, "c1")), (std::vector<std::string> { "Health", "Users" }));

    // The target folder sits after the moved node in the same list.
    state.collections[0].items.insert(state.collections[0].items.begin(), item("r5", "ban"));
    // The list is now r5, r3, f1, and f2 lies inside f1. Taking r5 out shifts f1 from index 2 to
    // index 1, so a position found before the removal would be stale. The name "ban" clashes with
    // "Ban" and becomes "ban (1)".
    apply(state, MoveItemToCollection { "c1", "r5", "c1", "f2" }, {});
    EXPECT_EQ(names(itemsOf(state, "c1", "f2")), (std::vector<std::string> { "Ban", "ban (1)" }));
    EXPECT_EQ(itemsOf(state, "c1", "f2").back().id(), "r5");

    // r3 is the selected item. It keeps its id in the other collection, but leaving its own
    // collection clears the selection.
    apply(state, MoveItemToCollection { "c1", "r3", "c2", std::nullopt }, {});
    EXPECT_EQ(itemsOf(state, "c2").back().id(), "r3");
    EXPECT_FALSE(state.activeItemId);
}

TEST(CollectionSection, SnapshotsReplaceOrUpsert)
{
    CollectionState state = sample();
    state.activeItemId = "r1";
    Collection changed { "c2", "Other v2", "d", {}, {}, Json { { "kept", true } } };
    // The incoming c2 carries a different value under the same key, which shows that the stored
    // extra data wins over the snapshot's.
    state.collections[1].extra = Json { { "kept", "mine" } };
    apply(state,
        ApplyCollectionsSnapshot {
            { changed, { "c3", "Third", std::nullopt, {}, {}, {} } }, SnapshotMode::Upsert },
        {});
    // c2 was updated in place at index 1 and the unknown c3 was appended, so two collections
    // became three.
    ASSERT_EQ(state.collections.size(), 3u);
    EXPECT_EQ(state.collections[1].name, "Other v2");
    EXPECT_EQ(state.collections[1].extra, (Json { { "kept", "mine" } })) << "other members stay";
    EXPECT_EQ(state.activeItemId, "r1");

    // Replace drops c1, which was active and held the selected r1. The active id moves to the
    // first collection of the snapshot and the selection is cleared.
    apply(state, ApplyCollectionsSnapshot { { changed }, SnapshotMode::Replace }, {});
    EXPECT_EQ(state.activeCollectionId, "c2");
    EXPECT_FALSE(state.activeItemId);
    apply(state, ApplyCollectionsSnapshot { {}, SnapshotMode::Replace }, {});
    EXPECT_FALSE(state.activeCollectionId);
}

TEST(CollectionSection, VariablesAreSetOnTheCollectionOrOneFolder)
{
    CollectionState state = sample();
    const TextMap variables { { { "base", "https://api.test" }, { "token", "t" } } };
    EXPECT_TRUE(apply(state, SetVariables { "c1", std::nullopt, variables }, {}));
    EXPECT_FALSE(apply(state, SetVariables { "c1", std::nullopt, variables }, {})) << "no change";
    EXPECT_EQ(state.collections[0].variables, variables);

    // An existing name is overwritten where it stands and a new one is appended, so the order
    // stays "base", "token", "extra".
    EXPECT_TRUE(apply(state, SetVariable { "c1", std::nullopt, "token", "new" }, {}));
    EXPECT_TRUE(apply(state, SetVariable { "c1", std::nullopt, "extra", "x" }, {}));
    EXPECT_EQ(state.collections[0].variables,
        (TextMap { { { "base", "https://api.test" }, { "token", "new" }, { "extra", "x" } } }));
    EXPECT_FALSE(apply(state, SetVariable { "c1", std::nullopt, "extra", "x" }, {})) << "no change";

    EXPECT_TRUE(apply(state, SetVariable { "c1", "f2", "page", "2" }, {}));
    // This reference is read again at the end of the test. The copy made before that goes into c2,
    // so the list holding this folder gains no element.
    const Folder& admin = findNode(state.collections[0].items, "f2")->folder();
    EXPECT_EQ(admin.variables, (TextMap { { { "page", "2" } } }));

    // Nothing to set: a missing collection or folder, a request's id, an empty name.
    const CollectionState before = state;
    EXPECT_FALSE(apply(state, SetVariable { "missing", std::nullopt, "a", "b" }, {}));
    EXPECT_FALSE(apply(state, SetVariable { "c1", "missing", "a", "b" }, {}));
    // r1 exists, but requests hold no variables of this kind, so its id is refused like an unknown
    // one.
    EXPECT_FALSE(apply(state, SetVariables { "c1", "r1", variables }, {}));
    EXPECT_FALSE(apply(state, SetVariable { "c1", std::nullopt, "", "b" }, {}));
    EXPECT_EQ(state, before);

    // A copied folder takes its variables along.
    EXPECT_TRUE(apply(state, CopyItemToCollection { "c1", "f2", "c2", std::nullopt }, {}));
    EXPECT_EQ(state.collections[1].items.back().folder().variables, admin.variables);
}

TEST(CollectionSection, FavoritesAreCreatedOnDemandAndToggle)
{
    CollectionState state;
    // Favorites are optional in the state; clearing them makes the first toggle create the list.
    state.favorites.reset();
    apply(state, ToggleFavorite { "r1" }, {});
    apply(state, ToggleFavorite { "r2" }, {});
    // The second toggle of r1 removes it again, which leaves r2 alone.
    apply(state, ToggleFavorite { "r1" }, {});
    EXPECT_EQ(state.favorites, std::vector<std::string> { "r2" });
}

TEST(CollectionSection, FreeNameCountsFromOne)
{
    const std::vector<CollectionNode> list = { item("a", "Name"), item("b", "name (1)"), item("c", "Other") };
    // "NAME" clashes with "Name" and "NAME (1)" with "name (1)", so 2 is the first free number.
    EXPECT_EQ(freeNodeName(list, "NAME"), "NAME (2)");
    EXPECT_EQ(freeNodeName(list, "Fresh"), "Fresh");
}

} // namespace
} // namespace brindlet
