/*
 * Checks which ids a tracker records when operations run through a store, and how two sets of
 * collections and environments are compared. A small fixture fills the store first and attaches
 * the tracker as an observer afterwards, so a test starts with nothing recorded. Tests then
 * dispatch operations and read the tracker's lists; the table test also asks what kind of save an
 * operation calls for. The comparison test uses no store: it passes plain vectors to
 * compareWorkspace and reads the JSON records it returns.
 */
#include "WorkspaceTestSupport.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceChangeTracker.h"
#include "core/workspace/WorkspaceComparison.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace test;
namespace cops = ops::collection;
namespace eops = ops::environment;

using Ids = std::vector<std::string>;

/// A store holding collections a (folder fa with request ra) and b, and environment e, with a tracker.
struct TrackedStore {
    TrackedStore()
    {
        store.dispatch(cops::ApplyCollectionsSnapshot {
            { makeCollection("a", "A", { folderNode("fa", "F", { requestNode("ra", "R") }) }),
                makeCollection("b", "B", {}) },
            SnapshotMode::Replace });
        store.dispatch(
            eops::ApplyEnvironmentsSnapshot { { makeEnvironment("e", "E") }, SnapshotMode::Replace });
        // Attached last, so that the two snapshots above are not among the operations the tracker
        // observes.
        store.addObserver(tracker);
    }

    // The store is built from the executor, so the executor has to be declared first.
    ManualExecutor executor;
    Store store { executor };
    WorkspaceChangeTracker tracker;
};

TEST(WorkspaceChangeTracker, RecordsTheIdsEachOperationTouches)
{
    // The id lists are compared with their order. The entry "<new>" stands for an id that the
    // operation itself brings in and the table cannot name beforehand.
    struct Case {
        const char* name;
        Operation operation;
        Ids changedCollections;
        Ids deletedCollections;
        Ids changedEnvironments;
        Ids deletedEnvironments;
        WorkspaceSaveTrigger trigger;
    };
    // Deleting an item counts as a change of its collection, even when the collection id is empty
    // and has to be found from "ra". A favourite records the id it was given, so a request's id
    // lands among the collections. ReplaceCollection is given the name "B", yet the deleted id is
    // "b".
    const Case cases[] = {
        { "update collection", makeOperation(cops::UpdateCollection { "a", "A2", std::nullopt }), { "a" }, {},
            {}, {}, WorkspaceSaveTrigger::Save },
        { "delete collection", makeOperation(cops::DeleteCollection { "b" }), {}, { "b" }, {}, {},
            WorkspaceSaveTrigger::FullSave },
        { "delete item by its collection", makeOperation(cops::DeleteItem { "a", "ra" }), { "a" }, {}, {}, {},
            WorkspaceSaveTrigger::FullSave },
        { "delete item found by its id", makeOperation(cops::DeleteItem { "", "ra" }), { "a" }, {}, {}, {},
            WorkspaceSaveTrigger::FullSave },
        { "favourite of a request", makeOperation(cops::ToggleFavorite { "ra" }), { "ra" }, {}, {}, {},
            WorkspaceSaveTrigger::None },
        { "move between collections",
            makeOperation(cops::MoveItemToCollection { "a", "ra", "b", std::nullopt }), { "a", "b" }, {}, {},
            {}, WorkspaceSaveTrigger::Save },
        { "copy into a collection",
            makeOperation(cops::CopyItemToCollection { "a", "ra", "b", std::nullopt }), { "b" }, {}, {}, {},
            WorkspaceSaveTrigger::Save },
        { "active collection", makeOperation(cops::SetActiveCollection { "a" }), {}, {}, {}, {},
            WorkspaceSaveTrigger::None },
        { "replace collection", makeOperation(cops::ReplaceCollection { "B", makeCollection("x", "B", {}) }),
            { "<new>" }, { "b" }, {}, {}, WorkspaceSaveTrigger::FullSave },
        { "add variable", makeOperation(eops::AddVariable { "e", "k", "v" }), {}, {}, { "e" }, {},
            WorkspaceSaveTrigger::Save },
        { "delete environment", makeOperation(eops::DeleteEnvironment { "e" }), {}, {}, {}, { "e" },
            WorkspaceSaveTrigger::FullSave },
        { "add environment", makeOperation(eops::AddEnvironment { "New", {} }), {}, {}, { "<new>" }, {},
            WorkspaceSaveTrigger::Save },
    };
    for (const Case& c : cases) {
        // A new store for each case, since recorded ids would otherwise pile up from one case to
        // the next.
        TrackedStore fresh;
        // Dispatches a copy, because the operation is needed again below for saveTriggerOf.
        fresh.store.dispatch(Operation(c.operation));
        const WorkspaceChanges& changes = fresh.tracker.changes();
        // Turns "<new>" into the id of an item the store did not hold before. With known ids a and
        // b and a store holding a and x, { "<new>" } becomes { "x" }. If nothing new turned up,
        // the marker stays and the comparison fails.
        const auto newIdsAs = [](Ids ids, const auto& items, const Ids& known) {
            for (std::string& id : ids) {
                if (id != "<new>")
                    continue;
                for (const auto& item : items)
                    if (std::ranges::find(known, item.id) == known.end())
                        id = item.id;
            }
            return ids;
        };
        const State& state = fresh.store.state();
        EXPECT_EQ(changes.changedCollections,
            newIdsAs(c.changedCollections, state.collection.collections, { "a", "b" }))
            << c.name;
        EXPECT_EQ(changes.deletedCollections, c.deletedCollections) << c.name;
        EXPECT_EQ(changes.changedEnvironments,
            newIdsAs(c.changedEnvironments, state.environment.environments, { "e" }))
            << c.name;
        EXPECT_EQ(changes.deletedEnvironments, c.deletedEnvironments) << c.name;
        EXPECT_EQ(saveTriggerOf(c.operation), c.trigger) << c.name;
    }
}

TEST(WorkspaceChangeTracker, SnapshotsClearTheirSectionAndDeletionLeavesTheChangedList)
{
    TrackedStore tracked;
    Store& store = tracked.store;
    const WorkspaceChangeTracker& tracker = tracked.tracker;
    store.dispatch(cops::UpdateCollection { "a", "A2", std::nullopt });
    // The update put a into the changed list; the deletion has to take it out again, or a save
    // would look for a collection that is gone.
    store.dispatch(cops::DeleteCollection { "a" });
    store.dispatch(eops::AddVariable { "e", "k", "v" });
    EXPECT_EQ(tracker.changes().changedCollections, Ids {});
    EXPECT_EQ(tracker.changes().deletedCollections, Ids { "a" });

    // Even a snapshot without records clears the collection lists, but the environment lists wait
    // for a snapshot of their own.
    store.dispatch(cops::ApplyCollectionsSnapshot { {}, SnapshotMode::Upsert });
    EXPECT_TRUE(tracker.changes().deletedCollections.empty());
    EXPECT_EQ(tracker.changes().changedEnvironments, Ids { "e" }) << "the other section is left alone";
    store.dispatch(eops::ApplyEnvironmentsSnapshot { {}, SnapshotMode::Upsert });
    EXPECT_TRUE(tracker.changes().empty());
}

TEST(WorkspaceComparison, SortsFolderRecordsIntoAddedUpdatedAndRemoved)
{
    const std::vector<Collection> local
        = { makeCollection("a", "A", { folderNode("f", "F", { requestNode("r", "R") }) }),
              makeCollection("gone", "Gone", {}) };
    const std::vector<Collection> folder = { makeCollection("a", "A", { folderNode("f", "F", {}) }),
        makeCollection("new", "New", { requestNode("n", "N") }) };
    // Records are matched by id: a, f and e exist on both sides and count as updated, although e
    // is identical in both. The ids new and n are in the folder alone, r and gone in the local
    // list alone. The 42 comes back as lastSeen.
    const WorkspaceApplyResult result = compareWorkspace(
        local, { makeEnvironment("e", "Dev") }, folder, { makeEnvironment("e", "Dev") }, 42);

    const auto ids = [](const Json& records) {
        Ids out;
        for (const Json& record : records)
            out.push_back(record["id"]);
        return out;
    };
    EXPECT_EQ(ids(result.updated), (Ids { "a", "f", "e" }));
    EXPECT_EQ(ids(result.added), (Ids { "new", "n" }));
    EXPECT_EQ(ids(result.removedFromFolder), (Ids { "r", "gone" }));
    // The path is made of names, not ids, from the collection down to the record.
    EXPECT_EQ(result.removedFromFolder[0],
        Json::parse(R"({"id":"r","type":"request","name":"R","path":"A/F/R","lastSeen":42})"));
    EXPECT_EQ(result.updated[2]["path"], "environments/Dev");
    // Records missing from the folder are reported as removed from it, not as local only.
    EXPECT_TRUE(result.localOnly.empty());
    EXPECT_TRUE(result.errors.empty());
}

} // namespace
} // namespace brindlet
