#include "WorkspaceTestSupport.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "core/workspace/WorkspaceWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>

namespace brindlet {
namespace {

using namespace test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace cops = ops::collection;
namespace eops = ops::environment;

class WorkspaceSyncTest : public ::testing::Test {
protected:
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
        do {
            while (!background.empty()) {
                auto task = std::move(background.front());
                background.pop_front();
                task();
            }
            executor.runPending();
        } while (!background.empty());
    }
    void advance(std::chrono::milliseconds by)
    {
        executor.advance(by);
        settle();
    }

    /// Writes the store into "<temp>/ws" and links it.
    void linkNew()
    {
        std::optional<WorkspaceLinkResult> linked;
        sync.linkWorkspaceFolder(
            temp.path().string(), { true, "ws" }, [&](WorkspaceLinkResult r) { linked = r; });
        settle();
        ASSERT_TRUE(linked && linked->success) << (linked ? linked->error.value_or("") : "no answer");
        writes.clear();
    }
    WorkspaceSaveResult saveNow()
    {
        std::optional<WorkspaceSaveResult> result;
        sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { result = r; });
        settle();
        return result.value();
    }
    WorkspaceSyncResult syncNow(bool skipIfUnchanged = false)
    {
        std::optional<WorkspaceSyncResult> result;
        sync.syncFromWorkspace(
            { SnapshotMode::Upsert, skipIfUnchanged }, [&](WorkspaceSyncResult r) { result = r; });
        settle();
        return result.value();
    }
    void editRequest(const std::string& url)
    {
        const RequestItem& item = collection(0).items.at(0).requestItem();
        store.dispatch(
            cops::UpdateRequest { collectionId(0), item.id, item.name, makeRequest("q1", "POST", url) });
    }
    /// Moves a file's modification time forward, as an outside edit a while later would.
    void touchLater(const std::string& relative)
    {
        const fs::path path = fs::path(ws()) / relative;
        fs::last_write_time(path, fs::last_write_time(path) + 60s);
    }

    const Collection& collection(std::size_t index) const
    {
        return store.state().collection.collections.at(index);
    }
    std::string collectionId(std::size_t index) const { return collection(index).id; }
    std::string ws() const { return temp.file("ws"); }
    fs::path at(const std::string& relative) const { return fs::path(ws()) / relative; }
    bool wrote(const std::string& relative) const
    {
        return std::ranges::find(writes, at(relative).string()) != writes.end();
    }

    TempDir temp;
    ManualExecutor executor;
    Store store { executor };
    std::deque<std::function<void()>> background;
    std::vector<std::string> writes;
    std::vector<std::string> logged;
    WorkspaceFiles recordingFiles = WorkspaceFiles([this](std::string_view name, const Json& args) {
        if (name == "write_file")
            writes.push_back(args["path"].get<std::string>());
        return forward(name, args);
    });
    static Result<Json> forward(std::string_view name, const Json& args)
    {
        static const HostCommands commands(std::nullopt);
        return commands.invoke(name, args);
    }
    WorkspaceSync sync { store, executor, recordingFiles,
        [this](std::function<void()> task) { background.push_back(std::move(task)); },
        [this](WorkspaceLogLevel, std::string_view line) { logged.emplace_back(line); } };
};

TEST_F(WorkspaceSyncTest, LinkingWithInitialisationWritesIntoTheSlugFolderAndLinksIt)
{
    std::optional<WorkspaceLinkResult> refused;
    sync.linkWorkspaceFolder(temp.path().string(), {}, [&](WorkspaceLinkResult r) { refused = r; });
    settle();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->success);
    EXPECT_TRUE(refused->needsInitialization);
    EXPECT_EQ(refused->error, "This folder is empty or not a Brindlet workspace.");

    std::optional<WorkspaceLinkResult> linked;
    sync.linkWorkspaceFolder(
        temp.path().string(), { true, "My WS!" }, [&](WorkspaceLinkResult r) { linked = r; });
    settle();
    ASSERT_TRUE(linked && linked->success);
    EXPECT_EQ(store.state().workspaceSync.linkedWorkspace->path, temp.file("my-ws"));
    EXPECT_TRUE(fs::exists(temp.path() / "my-ws/collections/api/get-users.json"));
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges()) << "everything was just written";

    std::optional<WorkspaceLinkResult> missing;
    sync.linkWorkspaceFolder(temp.file("nowhere"), {}, [&](WorkspaceLinkResult r) { missing = r; });
    settle();
    EXPECT_EQ(missing->error, "The selected folder does not exist or is inaccessible.");
}

TEST_F(WorkspaceSyncTest, LinkingAnExistingWorkspaceReadsItIn)
{
    const Collection shared = makeCollection("c-shared", "Shared", { requestNode("r1", "From Git") });
    ASSERT_TRUE(WorkspaceWriter(realFiles(), 1)
                    .writeWorkspaceFolder(temp.file("My Folder"), "Team", { shared }, {}, true)
                    .success);
    std::optional<WorkspaceLinkResult> linked;
    sync.linkWorkspaceFolder(temp.file("My Folder"), {}, [&](WorkspaceLinkResult r) { linked = r; });
    settle();
    ASSERT_TRUE(linked && linked->success);
    ASSERT_EQ(store.state().collection.collections.size(), 3u);
    EXPECT_EQ(collection(2).id, "c-shared");
    const WorkspaceSyncState& section = store.state().workspaceSync;
    EXPECT_EQ(section.linkedWorkspace->syncStatus, "idle");
    EXPECT_TRUE(section.linkedWorkspace->lastSyncTime);
    EXPECT_FALSE(section.syncInProgress);
    ASSERT_TRUE(section.lastApplyResult);
    EXPECT_EQ(section.lastApplyResult->added.size(), 2u) << "the collection and its request";
    EXPECT_EQ(section.linkedWorkspace->removedFromFolder.size(), 5u)
        << "two collections, two requests, one environment";

    // A deletion rewrites the whole folder, in the linked folder itself and under its own name.
    store.dispatch(cops::DeleteCollection { collectionId(1) });
    ASSERT_TRUE(saveNow().success);
    EXPECT_EQ(Json::parse(readText(temp.path() / "My Folder/workspace.json"))["name"], "My Folder");
    EXPECT_TRUE(fs::exists(temp.path() / "My Folder/collections/api/get-users.json"));
    EXPECT_FALSE(fs::exists(temp.path() / "My Folder/collections/other"));
}

TEST_F(WorkspaceSyncTest, EditsAreSavedOnceTwoSecondsAfterTheLastAndFiveAfterTheLastSave)
{
    linkNew();
    executor.advance(10s);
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
    EXPECT_EQ(std::ranges::count(writes, at("collections/api/get-users.json").string()), 1);
    EXPECT_EQ(Json::parse(readText(at("collections/api/get-users.json")))["request"]["url"], "edit2");
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    writes.clear();
    advance(100ms);
    editRequest("again");
    advance(4899ms);
    EXPECT_TRUE(writes.empty()) << "not before five seconds after the previous save";
    advance(1ms);
    EXPECT_TRUE(wrote("collections/api/get-users.json"));
}

TEST_F(WorkspaceSyncTest, DeletionsRewriteTheWholeFolderEvenWithAutosaveOff)
{
    linkNew();
    sync.setAutosaveEnabled(false);
    store.dispatch(cops::DeleteItem { collectionId(0), collection(0).items.at(0).id() });
    advance(10s);
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(fs::exists(at("collections/api/get-users.json")));
    EXPECT_TRUE(wrote("collections/other/ping.json")) << "a full save rewrites every collection";
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    writes.clear();
    store.dispatch(cops::UpdateCollection { collectionId(0), "API", "described" });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(wrote("collections/api/_collection.json"));
    EXPECT_FALSE(wrote("collections/other/ping.json")) << "the full-save flag was cleared";
}

TEST_F(WorkspaceSyncTest, WhatEachKindOfChangeWrites)
{
    linkNew();
    sync.setAutosaveEnabled(false);

    store.dispatch(cops::ToggleFavorite { collection(0).items.at(0).id() });
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(writes.empty()) << "a request's star names no collection";
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());

    store.dispatch(cops::ToggleFavorite { collectionId(1) });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(wrote("collections/other/_collection.json"));

    writes.clear();
    store.dispatch(cops::AddCollection { "Fresh", std::nullopt });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(fs::exists(at("collections/fresh/_collection.json")))
        << "a new collection reaches the folder";

    writes.clear();
    store.dispatch(
        cops::MoveItemToCollection { collectionId(0), collection(0).items.at(0).id(), collectionId(1), {} });
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(fs::exists(at("collections/api/get-users.json")));
    EXPECT_TRUE(fs::exists(at("collections/other/get-users.json")));

    store.dispatch(eops::AddEnvironment { "Stage", TextMap { { { "k", "v" } } } });
    ASSERT_TRUE(saveNow().success);
    EXPECT_EQ(readText(at("environments/stage.env")).substr(0, 31), "# Brindlet Environment: Stage\n#");
}

TEST_F(WorkspaceSyncTest, RenamingACollectionLeavesOneFolderForASyncToRead)
{
    linkNew();
    store.dispatch(cops::UpdateCollection { collectionId(0), "Renamed API", std::nullopt });
    ASSERT_TRUE(saveNow().success);
    EXPECT_FALSE(fs::exists(at("collections/api")));
    EXPECT_TRUE(fs::exists(at("collections/renamed-api/get-users.json")));
    ASSERT_TRUE(syncNow().success);
    EXPECT_EQ(store.state().collection.collections.size(), 2u);
}

TEST_F(WorkspaceSyncTest, FocusReadsOutsideChangesUnlessSomethingIsUnsaved)
{
    linkNew();
    ASSERT_TRUE(syncNow().success);
    Json file = Json::parse(readText(at("collections/api/get-users.json")));
    file["name"] = "Edited Elsewhere";
    writeText(at("collections/api/get-users.json"), file.dump(2));
    touchLater("collections/api/get-users.json");

    store.dispatch(cops::UpdateCollection { collectionId(1), "Other", "unsaved" });
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(collection(0).items.at(0).name(), "Get Users") << "unsaved changes keep the folder out";

    advance(10s);
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(collection(0).items.at(0).name(), "Edited Elsewhere");

    // A change to an environment file does not move the stamp: only a full sync reads it.
    writeText(at("environments/dev.env"), "a=changed");
    advance(2s);
    sync.onWindowFocus();
    settle();
    EXPECT_EQ(*store.state().environment.environments.at(0).variables.find("a"), "1");
    ASSERT_TRUE(syncNow().success);
    EXPECT_EQ(*store.state().environment.environments.at(0).variables.find("a"), "changed");
}

TEST_F(WorkspaceSyncTest, AnEditMadeWhileTheFocusCheckReadsIsKept)
{
    linkNew();
    touchLater("collections/api/_collection.json");
    Json file = Json::parse(readText(at("collections/api/_collection.json")));
    file["name"] = "From Folder";
    writeText(at("collections/api/_collection.json"), file.dump(2));
    touchLater("collections/api/_collection.json");

    sync.onWindowFocus();
    // The probe answers; the read is queued; the user edits before it answers.
    while (!background.empty()
        && !store.state().workspaceSync.linkedWorkspace->syncStatus.ends_with("syncing")) {
        auto task = std::move(background.front());
        background.pop_front();
        task();
        executor.runPending();
    }
    ASSERT_EQ(store.state().workspaceSync.linkedWorkspace->syncStatus, "syncing");
    ASSERT_EQ(background.size(), 1u) << "the read is queued";
    store.dispatch(cops::UpdateCollection { collectionId(0), "Local Name", std::nullopt });
    settle();
    EXPECT_EQ(collection(0).name, "Local Name");
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges());
}

TEST_F(WorkspaceSyncTest, AFolderDeletionOutsideKeepsTheCollectionAndTheNextFullSaveRestoresIt)
{
    linkNew();
    fs::remove_all(at("collections/other"));
    const WorkspaceSyncResult synced = syncNow();
    ASSERT_TRUE(synced.success);
    ASSERT_EQ(store.state().collection.collections.size(), 2u);
    const Json& removed = store.state().workspaceSync.linkedWorkspace->removedFromFolder;
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]["type"], "collection");
    EXPECT_EQ(removed[0]["path"], "Other");
    EXPECT_EQ(removed[1]["path"], "Other/Ping");

    store.dispatch(eops::DeleteEnvironment { store.state().environment.environments.at(0).id });
    ASSERT_TRUE(saveNow().success);
    EXPECT_TRUE(fs::exists(at("collections/other/ping.json")));
    EXPECT_EQ(Json::parse(readText(at("environments/_manifest.json")))["environments"].size(), 0u);
}

TEST_F(WorkspaceSyncTest, SyncFailuresCarryTheirCodes)
{
    EXPECT_EQ(syncNow().error, "No workspace linked");
    linkNew();

    sync.syncFromWorkspace({}, {});
    std::optional<WorkspaceSyncResult> second;
    sync.syncFromWorkspace({}, [&](WorkspaceSyncResult r) { second = r; });
    EXPECT_EQ(second->errorCode, "SYNC_IN_PROGRESS");
    std::optional<WorkspaceSaveResult> save;
    store.dispatch(cops::UpdateCollection { collectionId(0), "X", std::nullopt });
    sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { save = r; });
    ASSERT_TRUE(save);
    EXPECT_EQ(save->errors, std::vector<std::string> { "Sync in progress, skipping autosave" });
    settle();

    fs::remove_all(ws());
    const WorkspaceSyncResult missing = syncNow();
    EXPECT_EQ(missing.errorCode, "FOLDER_NOT_FOUND");
    EXPECT_EQ(
        missing.error, "The linked workspace folder no longer exists. It may have been moved or deleted.");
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
    EXPECT_EQ(background.size(), 1u) << "the sync has not queued its read";

    // Run only the save's writing, then edit before its answer arrives.
    auto task = std::move(background.front());
    background.pop_front();
    task();
    std::optional<WorkspaceSaveResult> refused;
    sync.saveWorkspaceChanges([&](WorkspaceSaveResult r) { refused = r; });
    EXPECT_EQ(refused->errors, std::vector<std::string> { "Save already in progress" });
    settle();
    ASSERT_TRUE(save && save->success);
    ASSERT_TRUE(synced && synced->success);
    EXPECT_EQ(Json::parse(readText(at("collections/api/get-users.json")))["request"]["url"], "first");

    editRequest("second");
    sync.saveWorkspaceNow([&](WorkspaceSaveResult r) { save = r; });
    task = std::move(background.front());
    background.pop_front();
    task();
    editRequest("third");
    settle();
    EXPECT_TRUE(sync.hasUnsavedWorkspaceChanges()) << "the edit made during the save is still recorded";
    advance(5s);
    EXPECT_FALSE(sync.hasUnsavedWorkspaceChanges());
    EXPECT_EQ(Json::parse(readText(at("collections/api/get-users.json")))["request"]["url"], "third");
}

TEST_F(WorkspaceSyncTest, UnlinkForgetsChangesAndAPendingSaveThenDoesNothing)
{
    linkNew();
    editRequest("pending");
    sync.unlinkWorkspaceFolder();
    EXPECT_FALSE(store.state().workspaceSync.linkedWorkspace);
    EXPECT_TRUE(sync.changeTracker().changes().empty());
    advance(10s);
    EXPECT_TRUE(writes.empty());

    std::optional<std::int64_t> stamp;
    sync.folderChangeStamp(temp.file("nowhere"), [&](std::int64_t s) { stamp = s; });
    settle();
    EXPECT_EQ(stamp, 0);
}

} // namespace
} // namespace brindlet
