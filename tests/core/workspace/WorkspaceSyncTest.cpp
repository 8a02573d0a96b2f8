/*
 * Checks how a store and a linked workspace folder are kept in step: linking, delayed and
 * immediate saves, reading changes made outside, and conflicts between the two. The fixture
 * replaces threads and clock with a queue of background tasks and a manual executor, so a test
 * decides when disk work runs, when its answer arrives and how much time passes. Writes made by
 * the sync go through a recording layer, while a test playing an outside editor writes to the disk
 * beneath it. A second fixture adds helpers for such outside edits and for answering a conflict.
 */
#include "WorkspaceTestSupport.h"

#include "core/host/MemoryFileSystem.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "core/workspace/WorkspaceWriter.h"

#include <gtest/gtest.h>

#include <deque>

namespace brindlet {
namespace {

using namespace test;
using namespace std::chrono_literals;
namespace cops = ops::collection;
namespace eops = ops::environment;

class WorkspaceSyncTest : public ::testing::Test {
protected:
    // Leaves collection 0 "API" with the request "Get Users", collection 1 "Other" with "Ping",
    // and the environment "Dev" with a=1. The collections are added one by one because the
    // requests need the ids the store gave them.
    WorkspaceSyncTest()
    {
        store.dispatch(cops::AddCollection { "API", std::nullopt });
        store.dispatch(
            cops::AddRequest { collectionId(0), std::nullopt, "Get Users", makeRequest("q1", "GET", "u1") });
        store.dispatch(cops::AddCollection { "Other", std::nullopt });
        store.dispatch(
            cops::AddRequest { collectionId(1), std::nullopt, "Ping", makeRequest("q2", "GET", "u2") });
        store.dispatch(eops::AddEnvironment { "Dev", TextMap { { { "a", "1" } } } });
    }

    /// Runs background tasks and posted answers until nothing is left, without moving the clock.
    void settle()
    {
        // A task may post an answer to the executor, and that answer may queue another task, so
        // both are drained in turn until neither leaves work.
        do {
            while (!background.empty()) {
                // The task leaves the queue before it runs, so the queue's size counts just the
                // work that has not begun.
                auto task = std::move(background.front());
                background.pop_front();
                task();
            }
            executor.runPending();
        } while (!background.empty());
    }
    // Moves the clock and then finishes the work that came due. Calling executor.advance alone
    // moves the clock but leaves background tasks queued.
    void advance(std::chrono::milliseconds by)
    {
        executor.advance(by);
        settle();
    }

    /// Writes the store into the empty folder "ws" and links it.
    void linkNew()
    {
        ASSERT_TRUE(disk.createDir(ws()));
        std::optional<WorkspaceLinkResult> linked;
        sync.linkWorkspaceFolder(ws(), {}, [&](WorkspaceLinkResult r) { linked = r; });
        settle();
        // A failed ASSERT here returns from this helper, not from the test that called it.
        ASSERT_TRUE(linked && linked->success) << (linked ? linked->error.value_or("") : "no answer");
        // Forgets the files written while linking, so that tests see just what comes later.
        writes.clear();
    }
    WorkspaceSaveResult saveNow()
    {
        std::optional<WorkspaceSaveResult> result;
        sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { result = r; });
        settle();
        // Throws if no answer came even after everything was settled, which ends the test instead
        // of comparing an empty result.
        return result.value();
    }
    // Reads the folder even if it looks unchanged, unless the caller asks otherwise.
    WorkspaceSyncResult syncNow(bool skipIfUnchanged = false)
    {
        std::optional<WorkspaceSyncResult> result;
        sync.syncFromWorkspace(
            { SnapshotMode::Upsert, skipIfUnchanged }, [&](WorkspaceSyncResult r) { result = r; });
        settle();
        return result.value();
    }
    // Changes the method and URL but keeps the item's id and name. An outside rename and a local
    // edit can therefore be told apart in the same request.
    void editRequest(const std::string& url)
    {
        const RequestItem& item = collection(0).items.at(0).requestItem();
        store.dispatch(
            cops::UpdateRequest { collectionId(0), item.id, item.name, makeRequest("q1", "POST", url) });
    }
    const Collection& collection(std::size_t index) const
    {
        return store.state().collection.collections.at(index);
    }
    std::string collectionId(std::size_t index) const { return collection(index).id; }
    static std::string ws() { return "/home/me/ws"; }
    static std::string at(const std::string& relative) { return ws() + "/" + relative; }
    // Reads from the disk itself, past the recording layer.
    std::string textAt(const std::string& relative) const { return disk.readFile(at(relative)).value(); }
    bool wrote(const std::string& relative) const
    {
        return std::ranges::find(writes, at(relative)) != writes.end();
    }

    ManualExecutor executor;
    Store store { executor };
    std::deque<std::function<void()>> background;
    std::vector<std::string> logged;
    // Tests change this disk directly to act as another program; such writes do not appear in the
    // recorded list.
    MemoryFileSystem disk;
    RecordingFileSystem recordingFiles { disk };
    std::vector<std::string>& writes = recordingFiles.writes();
    // Declared last, because it is built from the members above. Its background callback queues
    // the task instead of running it, which lets a test step in between the disk work and its
    // answer.
    WorkspaceSync sync { store, executor, recordingFiles,
        [this](std::function<void()> task) { background.push_back(std::move(task)); },
        [this](WorkspaceLogLevel, std::string_view line) { logged.emplace_back(line); } };
};

TEST_F(WorkspaceSyncTest, LinkingWritesANewWorkspaceIntoTheChosenFolderAskingFirstWhenItHoldsFiles)
{
    const auto link = [&](const std::string& path, WorkspaceLinkOptions options) {
        std::optional<WorkspaceLinkResult> result;
        sync.linkWorkspaceFolder(path, options, [&](WorkspaceLinkResult r) { result = r; });
        settle();
        return result.value();
    };
    ASSERT_TRUE(disk.createDir("/notes"));
    ASSERT_TRUE(disk.writeFile("/notes/todo.txt", "keep me"));
    // The folder holds a file but no workspace, so linking stops and asks.
    const WorkspaceLinkResult refused = link("/notes", {});
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.needsInitialization);
    EXPECT_EQ(refused.error, "This folder is not a Brindlet workspace.");
    EXPECT_FALSE(disk.exists("/notes/workspace.json")) << "nothing is written before the user agrees";

    // The option set to true is the user's consent to set up a workspace among the files already
    // there.
    const WorkspaceLinkResult agreed = link("/notes", { true });
    ASSERT_TRUE(agreed.success) << agreed.error.value_or("");
    EXPECT_TRUE(agreed.created);
    EXPECT_EQ(store.state().workspaceSync.linkedWorkspace->path, "/notes") << "no folder of its own inside";
    EXPECT_TRUE(disk.exists("/notes/collections/api/get-users.json"));
    EXPECT_EQ(disk.readFile("/notes/todo.txt"), "keep me");
    // A new workspace takes the name of its folder.
    EXPECT_EQ(Json::parse(disk.readFile("/notes/workspace.json").value())["name"], "notes");
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges()) << "everything was just written";
    EXPECT_EQ(store.state().workspaceSync.linkedWorkspace->lastSyncTime, executor.nowMs())
        << "the folder and the program agree from the start";

    // Unlinked first, so the next link starts without a linked folder.
    sync.unlinkWorkspaceFolder();
    ASSERT_TRUE(disk.createDir("/empty"));
    EXPECT_TRUE(link("/empty", {}).success) << "an empty folder needs no question";
    EXPECT_TRUE(disk.exists("/empty/workspace.json"));

    EXPECT_EQ(link("/nowhere", {}).error, "The selected folder does not exist or is inaccessible.");
}

TEST_F(WorkspaceSyncTest, LinkingAnExistingWorkspaceReadsItIn)
{
    const Collection shared = makeCollection("c-shared", "Shared", { requestNode("r1", "From Git") });
    // Written through the disk and not the sync, as if the workspace had come from somebody else.
    ASSERT_TRUE(WorkspaceWriter(disk, 1)
                    .writeWorkspaceFolder("/home/me/My Folder", "Team", { shared }, {}, true)
                    .success);
    std::optional<WorkspaceLinkResult> linked;
    sync.linkWorkspaceFolder("/home/me/My Folder", {}, [&](WorkspaceLinkResult r) { linked = r; });
    settle();
    ASSERT_TRUE(linked && linked->success);
    // The store's own two collections stay, and the folder's one is added behind them.
    ASSERT_EQ(store.state().collection.collections.size(), 3u);
    EXPECT_EQ(collection(2).id, "c-shared");
    const WorkspaceSyncState& section = store.state().workspaceSync;
    EXPECT_EQ(section.linkedWorkspace->syncStatus, "idle");
    EXPECT_TRUE(section.linkedWorkspace->lastSyncTime);
    EXPECT_FALSE(section.syncInProgress);
    ASSERT_TRUE(section.lastApplyResult);
    EXPECT_EQ(section.lastApplyResult->added.size(), 2u) << "the collection and its request";
    // Nothing the store held before is in this folder, so all of it is listed: API, Get Users,
    // Other, Ping and Dev.
    EXPECT_EQ(section.linkedWorkspace->removedFromFolder.size(), 5u)
        << "two collections, two requests, one environment";

    // A deletion rewrites the whole folder, in the linked folder itself and under its own name.
    store.dispatch(cops::DeleteCollection { collectionId(1) });
    ASSERT_TRUE(saveNow().success);
    // The workspace was called "Team" before; a full save names it after the folder.
    EXPECT_EQ(Json::parse(disk.readFile("/home/me/My Folder/workspace.json").value())["name"], "My Folder");
    EXPECT_TRUE(disk.exists("/home/me/My Folder/collections/api/get-users.json"));
    EXPECT_FALSE(disk.exists("/home/me/My Folder/collections/other"));
}

TEST_F(WorkspaceSyncTest, EditsAreSavedOnceTwoSecondsAfterTheLastAndFiveAfterTheLastSave)
{
    linkNew();
    // Leaves the write made by linking more than five seconds behind, so the two-second wait alone
    // decides what follows.
    executor.advance(10s);
    // The edits fall at 0, 300 and 600 ms. Each restarts the wait, so the save is due 2000 ms
    // after the third; counted from the first it would come after 1400 ms and fail the check
    // below.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            advance(300ms);
        editRequest("edit" + std::to_string(i));
    }
    advance(1999ms);
    EXPECT_TRUE(writes.empty());
    advance(1ms);
    EXPECT_TRUE(wrote("collections/api/get-users.json"));
    EXPECT_FALSE(wrote("collections/other/ping.json")) << "only the changed collection";
    EXPECT_EQ(std::ranges::count(writes, at("collections/api/get-users.json")), 1);
    // The one write carries the last of the three edits.
    EXPECT_EQ(Json::parse(textAt("collections/api/get-users.json"))["request"]["url"], "edit2");
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    writes.clear();
    // The edit comes 100 ms after the save. Two seconds later would be 2100 ms, but the
    // five-second gap rules: 100 + 4899 is one millisecond short, and the next one completes 5000.
    advance(100ms);
    editRequest("again");
    advance(4899ms);
    EXPECT_TRUE(writes.empty()) << "not before five seconds after the previous save";
    advance(1ms);
    EXPECT_TRUE(wrote("collections/api/get-users.json"));
}

TEST_F(WorkspaceSyncTest, SavingTwiceWithOneRequestEditedChangesExactlyThatFile)
{
    // Puts a second request into the collection being edited, so that rewriting the collection's
    // other files would be noticed.
    store.dispatch(
        cops::AddRequest { collectionId(0), std::nullopt, "Get Orders", makeRequest("q3", "GET", "u3") });
    linkNew();
    const auto before = disk.snapshot();
    // Moves the clock so that a rewritten file gets a later time than in the first snapshot.
    executor.advance(1min);
    editRequest("edited");
    ASSERT_TRUE(saveNow().success);
    const auto after = disk.snapshot();

    std::vector<std::string> changed;
    for (const auto& [path, node] : after) {
        // Folders are skipped, and a file missing from the first snapshot counts as changed.
        if (!node.isDir && (!before.contains(path) || before.at(path) != node))
            changed.push_back(path);
    }
    EXPECT_EQ(changed, std::vector<std::string> { at("collections/api/get-users.json") });
    // The snapshots compare results, this compares actions: one file was written, once.
    EXPECT_EQ(writes, std::vector<std::string> { at("collections/api/get-users.json") });
    EXPECT_GT(after.at(at("collections/api/get-users.json")).mtimeMs,
        before.at(at("collections/api/get-users.json")).mtimeMs);
}

TEST_F(WorkspaceSyncTest, ASaveIsASyncAsTheUserSeesItAndItsOwnFilesAreNotReadBack)
{
    linkNew();
    executor.advance(1min);
    editRequest("edited");
    ASSERT_TRUE(saveNow().success);
    const LinkedWorkspace& linked = *store.state().workspaceSync.linkedWorkspace;
    EXPECT_EQ(linked.lastSyncTime, executor.nowMs());
    // The save records the newer of the two folders' times as they stand after its own writing, so
    // a later check does not take that writing for an outside change.
    EXPECT_EQ(linked.lastFolderMtime,
        std::max(disk.folderMtime(at("collections")).value(), disk.folderMtime(at("environments")).value()));
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    // A change made outside before a save began is still read by the next check.
    ASSERT_TRUE(disk.writeFile(at("collections/other/ping.json"),
        R"({"id":")" + collection(1).items.at(0).id()
            + R"(","name":"Pong","request":{"method":"GET","url":"u2"}})"));
    // Touches the first collection, so the save has no reason to overwrite the outside edit in the
    // second. It also must not mark that edit as already seen.
    store.dispatch(cops::UpdateCollection { collectionId(0), "API", "described" });
    ASSERT_TRUE(saveNow().success);
    executor.advance(2s);
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(collection(1).items.at(0).name(), "Pong");
}

TEST_F(WorkspaceSyncTest, DeletionsRewriteTheWholeFolderEvenWithAutosaveOff)
{
    linkNew();
    sync.setAutosaveEnabled(false);
    store.dispatch(cops::DeleteItem { collectionId(0), collection(0).items.at(0).id() });
    // Well past both the two-second and the five-second wait, so an autosave would have run by
    // now.
    advance(10s);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
    // An explicit save works with autosave off.
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(disk.exists(at("collections/api/get-users.json")));
    EXPECT_TRUE(wrote("collections/api/_collection.json")) << "its order changed";
    EXPECT_FALSE(wrote("collections/other/ping.json")) << "a full save leaves unchanged files alone";
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    // Only a full save clears out folders that belong to no collection.
    ASSERT_TRUE(disk.createDir(at("collections/stray")));
    writes.clear();
    // Updating a collection asks for an ordinary save. If the earlier request for a full save were
    // still set, the stray folder would be removed here.
    store.dispatch(cops::UpdateCollection { collectionId(0), "API", "described" });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(wrote("collections/api/_collection.json"));
    EXPECT_TRUE(disk.exists(at("collections/stray"))) << "the full-save flag was cleared";
}

TEST_F(WorkspaceSyncTest, WhatEachKindOfChangeWrites)
{
    linkNew();
    sync.setAutosaveEnabled(false);

    // The tracker records the request's own id in its list of changed collections. That counts as
    // unsaved, but the save finds no collection with that id, writes nothing and clears the entry.
    store.dispatch(cops::ToggleFavorite { collection(0).items.at(0).id() });
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(writes.empty()) << "a request's star names no collection";
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    // Here the id does belong to a collection, but its files come out with the same text and are
    // not written again.
    store.dispatch(cops::ToggleFavorite { collectionId(1) });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(writes.empty()) << "the star does not reach the collection's file";

    writes.clear();
    store.dispatch(cops::AddCollection { "Fresh", std::nullopt });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(disk.exists(at("collections/fresh/_collection.json")))
        << "a new collection reaches the folder";

    writes.clear();
    // A move changes two collections: the file has to vanish from one folder and appear in the
    // other.
    store.dispatch(
        cops::MoveItemToCollection { collectionId(0), collection(0).items.at(0).id(), collectionId(1), {} });
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(disk.exists(at("collections/api/get-users.json")));
    EXPECT_TRUE(disk.exists(at("collections/other/get-users.json")));

    store.dispatch(eops::AddEnvironment { "Stage", TextMap { { { "k", "v" } } } });
    ASSERT_TRUE(saveNow().success);
    // The 31 characters are the first header line, its line break and the hash that opens the next
    // line. What follows in the header is not compared.
    EXPECT_EQ(textAt("environments/stage.env").substr(0, 31), "# Brindlet Environment: Stage\n#");
}

TEST_F(WorkspaceSyncTest, RenamingACollectionLeavesOneFolderForASyncToRead)
{
    linkNew();
    // The folder is named after the collection, so renaming moves the files. Were the old folder
    // left behind, a sync would find the same collection twice.
    store.dispatch(cops::UpdateCollection { collectionId(0), "Renamed API", std::nullopt });
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(disk.exists(at("collections/api")));
    EXPECT_TRUE(disk.exists(at("collections/renamed-api/get-users.json")));
    ASSERT_TRUE(syncNow().success);
    EXPECT_EQ(store.state().collection.collections.size(), 2u);
}

TEST_F(WorkspaceSyncTest, FocusReadsOutsideChangesUnlessSomethingIsUnsaved)
{
    linkNew();
    ASSERT_TRUE(syncNow().success);
    Json file = Json::parse(textAt("collections/api/get-users.json"));
    file["name"] = "Edited Elsewhere";
    disk.writeFile(at("collections/api/get-users.json"), file.dump(2));

    // The unsaved change is in the other collection, yet the focus check still leaves the whole
    // folder unread. A reported folder change is handled more finely, collection by collection.
    store.dispatch(cops::UpdateCollection { collectionId(1), "Other", "unsaved" });
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(collection(0).items.at(0).name(), "Get Users") << "unsaved changes keep the folder out";

    // Gives the autosave time to write the description. Nothing is unsaved after that, so the next
    // focus reads the folder, and the save has not hidden the outside rename.
    advance(10s);
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(collection(0).items.at(0).name(), "Edited Elsewhere");

    // An environment file counts as much as a collection's.
    disk.writeFile(at("environments/dev.env"), "a=changed");
    advance(2s);
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(*store.state().environment.environments.at(0).variables.find("a"), "changed");
}

// The folder's version of the first request of "API" or "Other", renamed, as a `git pull` leaves it.
class FolderChangeTest : public WorkspaceSyncTest {
protected:
    // Rewrites one field of the parsed file and keeps the rest, so the folder's version differs in
    // name alone. It knows two files: index 0 is API's, another index means Other's.
    void renameOutside(std::size_t collectionIndex, const std::string& name)
    {
        const std::string file
            = collectionIndex == 0 ? "collections/api/get-users.json" : "collections/other/ping.json";
        Json json = Json::parse(textAt(file));
        json["name"] = name;
        ASSERT_TRUE(disk.writeFile(at(file), json.dump(2)));
    }
    // Reports a change as a folder watcher would and finishes the reading that follows.
    void folderChanged()
    {
        sync.onFolderChanged();
        settle();
    }
    /// What an editor leaves in an environment's ".env" file.
    void setValuesOutside(const std::string& file, const std::string& text)
    {
        ASSERT_TRUE(disk.writeFile(at("environments/" + file), text));
    }
    const Environment& environment(std::size_t index) const
    {
        return store.state().environment.environments.at(index);
    }
    // Dereferences the lookup directly, so the environment must have a variable named a.
    std::string valueOf(std::size_t index) const { return *environment(index).variables.find("a"); }
    void editValue(std::size_t index, const std::string& value)
    {
        store.dispatch(eops::UpdateVariable { environment(index).id, "a", "a", value });
    }
    // Answers a pending conflict: true keeps the program's version, false takes the folder's.
    // Throws if no answer arrives.
    WorkspaceSaveResult resolve(bool keepLocal)
    {
        std::optional<WorkspaceSaveResult> resolved;
        sync.resolveConflict(keepLocal, [&](WorkspaceSaveResult r) { resolved = r; });
        settle();
        return resolved.value();
    }

    // One entry for each time the listener is called, holding the names it was given. Its size
    // shows how often the user would be asked.
    std::vector<std::vector<std::string>> conflicts;
};

TEST_F(FolderChangeTest, OutsideChangesAreTakenAtOnceAndUnsavedEditsOfOtherCollectionsStay)
{
    sync.setConflictListener([this](const std::vector<std::string>& names) { conflicts.push_back(names); });
    linkNew();
    renameOutside(1, "Pulled");
    folderChanged();
    EXPECT_EQ(collection(1).items.at(0).name(), "Pulled") << "no focus event needed";

    // The local edit is in API and the outside one in Other. No collection has changed on both
    // sides, so the folder's version is taken without a question and the local edit stays recorded
    // as unsaved.
    editRequest("local edit");
    renameOutside(1, "Pulled Again");
    folderChanged();
    EXPECT_EQ(collection(1).items.at(0).name(), "Pulled Again");
    EXPECT_EQ(collection(0).items.at(0).requestItem().request.url, "local edit");
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
    EXPECT_EQ(
        sync.changeTracker().changes().changedCollections, std::vector<std::string> { collectionId(0) });
    EXPECT_TRUE(conflicts.empty());

    // The kept edit is still saved, and only it.
    writes.clear();
    ASSERT_TRUE(saveNow().success);
    EXPECT_EQ(writes, std::vector<std::string> { at("collections/api/get-users.json") });
    EXPECT_EQ(Json::parse(textAt("collections/other/ping.json"))["name"], "Pulled Again");

    // No outside change happened since the save, so reporting one must not bring older text back.
    folderChanged();
    EXPECT_EQ(collection(0).items.at(0).requestItem().request.url, "local edit")
        << "its own save is not read back";
}

TEST_F(FolderChangeTest, ChangesOnBothSidesWaitForTheUsersChoice)
{
    sync.setConflictListener([this](const std::vector<std::string>& names) { conflicts.push_back(names); });
    for (const bool keepLocal : { true, false }) {
        SCOPED_TRACE(keepLocal ? "keep local" : "take the folder's");
        // The second pass removes the folder left by the first, since linkNew needs an empty one.
        if (store.state().workspaceSync.linkedWorkspace) {
            ASSERT_TRUE(disk.removeDir(ws()));
        }
        sync.unlinkWorkspaceFolder();
        conflicts.clear();
        linkNew();
        // The store keeps its state between passes, so each pass uses its own names and URLs.
        // Repeating the first pass's values would not be a real change.
        const std::string outsideName = keepLocal ? "Renamed Again" : "Renamed In Git";
        const std::string localUrl = keepLocal ? "local edit" : "another local edit";
        // Remembers the file as linking wrote it. The outside edit changes the name alone, so this
        // is the URL expected back when the folder's version wins.
        const Json linkedFile = Json::parse(textAt("collections/api/get-users.json"));
        editRequest(localUrl);
        renameOutside(0, outsideName);
        renameOutside(1, "Pulled");
        folderChanged();
        // Asked once, about API alone: Other changed just in the folder and is not part of the
        // conflict.
        ASSERT_EQ(conflicts, std::vector<std::vector<std::string>> { { "API" } });
        EXPECT_TRUE(sync.conflictPending());
        EXPECT_NE(collection(0).items.at(0).name(), outsideName) << "nothing is taken before the choice";
        // Long enough for an autosave to run, which would have overwritten the outside version
        // before the user chose.
        advance(10s);
        EXPECT_EQ(Json::parse(textAt("collections/api/get-users.json"))["name"], outsideName)
            << "the autosave does not overwrite the folder meanwhile";

        std::optional<WorkspaceSaveResult> resolved;
        sync.resolveConflict(keepLocal, [&](WorkspaceSaveResult r) { resolved = r; });
        settle();
        ASSERT_TRUE(resolved && resolved->success);
        EXPECT_FALSE(sync.conflictPending());
        const Json onDisk = Json::parse(textAt("collections/api/get-users.json"));
        if (keepLocal) {
            // The local version wins whole: the outside name is replaced too, not merged with the
            // local URL.
            EXPECT_EQ(onDisk["name"], collection(0).items.at(0).name());
            EXPECT_EQ(onDisk["request"]["url"], localUrl);
        } else {
            EXPECT_EQ(collection(0).items.at(0).name(), outsideName);
            EXPECT_EQ(collection(0).items.at(0).requestItem().request.url, linkedFile["request"]["url"]);
            EXPECT_EQ(collection(1).items.at(0).name(), "Pulled");
        }
        EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());
    }
}

TEST_F(FolderChangeTest, AnEnvironmentChangedOnlyInTheFolderIsTakenAndLocalEditsOfOthersStay)
{
    sync.setConflictListener([this](const std::vector<std::string>& names) { conflicts.push_back(names); });
    // Added before linking, so both environments have a file in the folder. Dev is index 0 and
    // Stage index 1.
    store.dispatch(eops::AddEnvironment { "Stage", TextMap { { { "a", "s" } } } });
    linkNew();
    setValuesOutside("dev.env", "a=pulled");
    folderChanged();
    EXPECT_EQ(valueOf(0), "pulled") << "no focus event needed";

    editRequest("local edit");
    editValue(1, "local stage");
    setValuesOutside("dev.env", "a=pulled again");
    folderChanged();
    EXPECT_EQ(valueOf(0), "pulled again");
    EXPECT_EQ(valueOf(1), "local stage") << "an edit of another environment is no conflict";
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(
        sync.changeTracker().changes().changedEnvironments, std::vector<std::string> { environment(1).id });

    writes.clear();
    ASSERT_TRUE(saveNow().success);
    // Local edits are written in one save, the collection's file before the environment's. The
    // file dev.env is absent because its values came from the folder.
    EXPECT_EQ(writes,
        (std::vector<std::string> { at("collections/api/get-users.json"), at("environments/stage.env") }));
    EXPECT_EQ(textAt("environments/dev.env"), "a=pulled again");

    // Its own save is not read back as a change of the folder's.
    editValue(1, "saved stage");
    ASSERT_TRUE(saveNow().success);
    // Stage was just saved and is now edited again. If the save's own stage.env counted as an
    // outside change, this edit would look like a change on both sides and raise a conflict.
    editValue(1, "unsaved stage");
    setValuesOutside("dev.env", "a=third");
    folderChanged();
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(valueOf(0), "third");
    EXPECT_EQ(valueOf(1), "unsaved stage");
}

TEST_F(FolderChangeTest, AnEnvironmentChangedOnBothSidesWaitsForTheUsersChoice)
{
    sync.setConflictListener([this](const std::vector<std::string>& names) { conflicts.push_back(names); });
    for (const bool keepLocal : { true, false }) {
        SCOPED_TRACE(keepLocal ? "keep local" : "take the folder's");
        if (store.state().workspaceSync.linkedWorkspace) {
            ASSERT_TRUE(disk.removeDir(ws()));
        }
        sync.unlinkWorkspaceFolder();
        conflicts.clear();
        linkNew();
        const std::string mine = keepLocal ? "mine" : "also mine";
        editValue(0, mine);
        // An edit outside the conflict. It must be saved in the end whichever side the user picks
        // for the environment.
        editRequest(keepLocal ? "kept edit" : "other edit");
        setValuesOutside("dev.env", "a=theirs");
        folderChanged();
        ASSERT_EQ(conflicts, std::vector<std::vector<std::string>> { { "Dev" } });
        EXPECT_EQ(valueOf(0), mine) << "nothing is taken before the choice";
        advance(10s);
        EXPECT_EQ(textAt("environments/dev.env"), "a=theirs") << "the autosave does not overwrite the folder";

        ASSERT_TRUE(resolve(keepLocal).success);
        if (keepLocal) {
            // Compares the end of the file, because a written environment starts with header
            // lines.
            EXPECT_TRUE(textAt("environments/dev.env").ends_with("\na=" + mine));
            EXPECT_EQ(valueOf(0), mine);
        } else {
            EXPECT_EQ(valueOf(0), "theirs");
            // Still the outside text exactly, without a header, which shows that taking the
            // folder's version does not write the file.
            EXPECT_EQ(textAt("environments/dev.env"), "a=theirs");
            EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges()) << "the request edit stays";
            // The edits that waited for the choice are saved without another edit.
            advance(5s);
        }
        EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());
        EXPECT_EQ(Json::parse(textAt("collections/api/get-users.json"))["request"]["url"],
            keepLocal ? "kept edit" : "other edit");
    }
}

TEST_F(FolderChangeTest, DeletedHereAndChangedThereIsAConflictToo)
{
    sync.setConflictListener([this](const std::vector<std::string>& names) { conflicts.push_back(names); });
    linkNew();
    // Deleting removes both from the store, but the tracker still holds their ids, which is enough
    // to notice that the folder's copies have changed.
    store.dispatch(cops::DeleteCollection { collectionId(1) });
    store.dispatch(eops::DeleteEnvironment { environment(0).id });
    renameOutside(1, "Pulled");
    setValuesOutside("dev.env", "a=theirs");
    folderChanged();
    // One question covers a collection and an environment together, and both are named although
    // the store no longer has them.
    ASSERT_EQ(conflicts, (std::vector<std::vector<std::string>> { { "Other", "Dev" } }));
    advance(10s);
    EXPECT_TRUE(disk.exists(at("collections/other/ping.json"))) << "the deletion waits for the choice";

    // Taking the folder's side undoes both deletions and brings in the outside changes with them.
    ASSERT_TRUE(resolve(false).success);
    ASSERT_EQ(store.state().collection.collections.size(), 2u);
    EXPECT_EQ(collection(1).items.at(0).name(), "Pulled");
    ASSERT_EQ(store.state().environment.environments.size(), 1u);
    EXPECT_EQ(valueOf(0), "theirs");
}

TEST_F(WorkspaceSyncTest, AnEditMadeWhileTheFocusCheckReadsIsKept)
{
    linkNew();
    Json file = Json::parse(textAt("collections/api/_collection.json"));
    file["name"] = "From Folder";
    disk.writeFile(at("collections/api/_collection.json"), file.dump(2));

    sync.onWindowFocus();
    // The probe answers; the read is queued; the user edits before it answers.
    while (!background.empty()
        && !store.state().workspaceSync.linkedWorkspace->syncStatus.ends_with("syncing")) {
        // Runs one task and its answer at a time and stops as soon as the status says "syncing".
        // Calling settle would run the read as well and leave no moment for the edit.
        auto task = std::move(background.front());
        background.pop_front();
        task();
        executor.runPending();
    }
    ASSERT_EQ(store.state().workspaceSync.linkedWorkspace->syncStatus, "syncing");
    ASSERT_EQ(background.size(), 1u) << "the read is queued";
    // Changes the same name the folder's version changed, so applying the read blindly would lose
    // this edit.
    store.dispatch(cops::UpdateCollection { collectionId(0), "Local Name", std::nullopt });
    settle();
    EXPECT_EQ(collection(0).name, "Local Name");
    // The edit is also still recorded, so a later save can write it.
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
}

TEST_F(WorkspaceSyncTest, AFolderDeletionOutsideKeepsTheCollectionAndTheNextFullSaveRestoresIt)
{
    linkNew();
    ASSERT_TRUE(disk.removeDir(at("collections/other")));
    const WorkspaceSyncResult synced = syncNow();
    ASSERT_TRUE(synced.success);
    ASSERT_EQ(store.state().collection.collections.size(), 2u);
    const Json& removed = store.state().workspaceSync.linkedWorkspace->removedFromFolder;
    // The collection and the request in it are listed separately, with paths made of names.
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]["type"], "collection");
    EXPECT_EQ(removed[0]["path"], "Other");
    EXPECT_EQ(removed[1]["path"], "Other/Ping");

    // Deleting an environment asks for a full save. It writes the collections too, which brings
    // back the folder the store still has a collection for.
    store.dispatch(eops::DeleteEnvironment { store.state().environment.environments.at(0).id });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(disk.exists(at("collections/other/ping.json")));
    // The manifest stays with an empty list after its last environment is gone.
    EXPECT_EQ(Json::parse(textAt("environments/_manifest.json"))["environments"].size(), 0u);
}

TEST_F(WorkspaceSyncTest, SyncFailuresCarryTheirCodes)
{
    EXPECT_EQ(syncNow().error, "No workspace linked");
    linkNew();

    // Started but not settled, so this sync is still running for the checks that follow.
    sync.syncFromWorkspace({}, {});
    std::optional<WorkspaceSyncResult> second;
    sync.syncFromWorkspace({}, [&](WorkspaceSyncResult r) { second = r; });
    // Read before settle, so the refusal has to be given at once and not through the queue.
    EXPECT_EQ(second->errorCode, "SYNC_IN_PROGRESS");
    std::optional<WorkspaceSaveResult> save;
    // Gives the save something to write, so that its refusal comes from the running sync and not
    // from having no changes.
    store.dispatch(cops::UpdateCollection { collectionId(0), "X", std::nullopt });
    sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { save = r; });
    ASSERT_TRUE(save);
    EXPECT_EQ(save->errors, std::vector<std::string> { "Sync in progress, skipping autosave" });
    settle();

    ASSERT_TRUE(disk.removeDir(ws()));
    const WorkspaceSyncResult missing = syncNow();
    EXPECT_EQ(missing.errorCode, "FOLDER_NOT_FOUND");
    EXPECT_EQ(
        missing.error, "The linked workspace folder no longer exists. It may have been moved or deleted.");
    // A failure is shown in the link's status, and the progress flag is cleared, since a flag left
    // set would block later syncs.
    EXPECT_EQ(store.state().workspaceSync.linkedWorkspace->syncStatus, "error");
    EXPECT_FALSE(store.state().workspaceSync.syncInProgress);
}

TEST_F(WorkspaceSyncTest, ASyncWaitsForTheRunningSaveAndEditsDuringASaveAreSavedAfterIt)
{
    linkNew();
    editRequest("first");
    std::optional<WorkspaceSaveResult> save;
    sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { save = r; });
    std::optional<WorkspaceSyncResult> synced;
    sync.syncFromWorkspace({ SnapshotMode::Upsert, false }, [&](WorkspaceSyncResult r) { synced = r; });
    // One task means the save's writing alone. Reading the folder while it is being written could
    // pick up a mixture of old and new files.
    EXPECT_EQ(background.size(), 1u) << "the sync has not queued its read";

    // Run only the save's writing, then edit before its answer arrives.
    auto task = std::move(background.front());
    background.pop_front();
    task();
    std::optional<WorkspaceSaveResult> refused;
    // The files are written but the answer has not been handled, so the save still counts as
    // running and a second one is refused.
    sync.saveWorkspaceChanges([&](WorkspaceSaveResult r) { refused = r; });
    EXPECT_EQ(refused->errors, std::vector<std::string> { "Save already in progress" });
    settle();
    ASSERT_TRUE(save && save->success);
    ASSERT_TRUE(synced && synced->success);
    // The sync read the folder after the save finished, so it found the edit there and did not
    // bring back the older text.
    EXPECT_EQ(Json::parse(textAt("collections/api/get-users.json"))["request"]["url"], "first");

    editRequest("second");
    sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { save = r; });
    task = std::move(background.front());
    background.pop_front();
    task();
    // Made after the files were written but before the answer. The disk now holds "second", so if
    // the answer cleared every recorded change, "third" would never be saved.
    editRequest("third");
    settle();
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges()) << "the edit made during the save is still recorded";
    advance(5s);
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());
    EXPECT_EQ(Json::parse(textAt("collections/api/get-users.json"))["request"]["url"], "third");
}

TEST_F(WorkspaceSyncTest, UnlinkForgetsChangesAndAPendingSaveThenDoesNothing)
{
    linkNew();
    // Starts the wait for an autosave; unlinking comes before it is over.
    editRequest("pending");
    sync.unlinkWorkspaceFolder();
    EXPECT_FALSE(store.state().workspaceSync.linkedWorkspace);
    EXPECT_TRUE(sync.changeTracker().changes().empty());
    // The time for the save passes with no folder linked, and nothing may be written to the old
    // one.
    advance(10s);
    EXPECT_TRUE(writes.empty());

    std::optional<std::int64_t> stamp;
    sync.folderChangeStamp("/nowhere", [&](std::int64_t s) { stamp = s; });
    settle();
    // A folder that does not exist answers with the stamp 0 instead of an error.
    EXPECT_EQ(stamp, 0);
}

} // namespace
} // namespace brindlet
