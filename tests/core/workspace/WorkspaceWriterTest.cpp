/*
 * Checks the folder layout that WorkspaceWriter produces, and what it keeps, rewrites or removes
 * when it writes over an earlier result. Each test gets a fresh in-memory disk and a writer with a
 * fixed clock, so file texts and time stamps can be compared exactly. The usual path is to build a
 * model, write it, change the model or the disk, write again and read the files back. Failures are
 * planted on the disk beforehand, and the results, counts and log lines are then compared with
 * what was reached.
 */
#include "WorkspaceTestSupport.h"

#include "core/host/MemoryFileSystem.h"
#include "core/host/OsError.h"
#include "core/workspace/WorkspaceWriter.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace brindlet {
namespace {

using namespace test;

// Milliseconds since the Unix epoch: 1'700'000'000 seconds is 2023-11-14T22:13:20Z and the last
// three digits give .123, which is the stamp expected throughout the tests.
constexpr std::int64_t kNow = 1'700'000'000'123;

class WorkspaceWriterTest : public ::testing::Test {
protected:
    WorkspaceExportResult writeAll(const std::vector<Collection>& collections,
        const std::vector<Environment>& environments, bool includeValues = true)
    {
        return writer.writeWorkspaceFolder(root(), "My WS", collections, environments, includeValues);
    }
    static std::string root() { return "/home/me/ws"; }
    static std::string at(const std::string& relative) { return root() + "/" + relative; }
    // A missing file reads as empty text here, so tests about absence ask exists instead.
    std::string readText(const std::string& relative) const { return textOf(disk, at(relative)); }
    Json jsonAt(const std::string& relative) const { return Json::parse(readText(relative)); }
    bool exists(const std::string& relative) const { return disk.exists(at(relative)); }

    // The disk and the log are declared before the writer because members are built in this order:
    // the writer is given the disk, and its callback appends to the log through this.
    MemoryFileSystem disk;
    std::vector<std::pair<WorkspaceLogLevel, std::string>> logged;
    WorkspaceWriter writer { disk, kNow,
        [this](WorkspaceLogLevel level, std::string_view line) { logged.emplace_back(level, line); } };
};

TEST_F(WorkspaceWriterTest, WritesTheLayoutWithExactContents)
{
    // One folder with two requests beside a request at the top level, so the request count of 3
    // below shows that nested requests are included.
    const Collection api = makeCollection("c1", "Users API",
        { folderNode("f1", "Auth", { requestNode("r1", "Login"), requestNode("r2", "Logout") }),
            requestNode("r3", "List Users") });
    const Environment dev = makeEnvironment("e1", "Dev", TextMap { { { "host", "a b" }, { "token", "x" } } });

    const WorkspaceExportResult result = writeAll({ api }, { dev });
    ASSERT_TRUE(result.success) << result.error.value_or("");
    EXPECT_EQ(result.path, root());
    EXPECT_EQ(result.stats, (WorkspaceStats { 1, 3, 1, 1 }));

    EXPECT_EQ(readText("workspace.json"),
        "{\n  \"version\": \"1.0\",\n  \"type\": \"brindlet_workspace\",\n  \"name\": \"My WS\",\n"
        "  \"description\": \"Exported from Brindlet\",\n  \"created\": \"2023-11-14T22:13:20.123Z\",\n"
        "  \"exported\": \"2023-11-14T22:13:20.123Z\"\n}");
    EXPECT_EQ(readText(".gitignore"),
        "# Brindlet Workspace - Auto-generated\n# DO NOT commit secrets!\n\n"
        "# Environment files contain sensitive values\nenvironments/*.env\n\n# OS files\n.DS_Store\n"
        "Thumbs.db\n*.swp\n*~\n\n# Editor directories\n.idea/\n.vscode/\n");
    // The order array follows the items' order in the model, with a trailing slash marking a
    // folder. Comparing parsed JSON leaves the spacing out of this check.
    EXPECT_EQ(jsonAt("collections/users-api/_collection.json"),
        Json::parse(R"({"id":"c1","name":"Users API","description":"","created":"2023-11-14T22:13:20.123Z",
            "modified":"2023-11-14T22:13:20.123Z","order":["auth/","list-users.json"]})"));
    // Compared as raw text, which also pins the two-space indent, the key order and the absence of
    // a final newline.
    EXPECT_EQ(readText("collections/users-api/auth/_folder.json"),
        "{\n  \"id\": \"f1\",\n  \"name\": \"Auth\",\n  \"description\": \"\",\n  \"order\": [\n"
        "    \"login.json\",\n    \"logout.json\"\n  ]\n}");
    const Json login = jsonAt("collections/users-api/auth/login.json");
    EXPECT_EQ(login["id"], "r1");
    EXPECT_EQ(login["name"], "Login");
    EXPECT_EQ(login["request"]["url"], "https://example.com");
    EXPECT_EQ(jsonAt("environments/_manifest.json"),
        Json::parse(
            R"({"version":"1.0","environments":[{"id":"e1","name":"Dev","file":"dev.env","description":""}],
            "default":"e1"})"));
    // The value "a b" is quoted because of its space, while x stays bare.
    EXPECT_EQ(readText("environments/dev.env"),
        "# Brindlet Environment: Dev\n# Generated: 2023-11-14T22:13:20.123Z\n\nhost=\"a b\"\ntoken=x");
}

TEST_F(WorkspaceWriterTest, KeepsClashingAndReservedNamesApart)
{
    // Both "Get Users" and "get-users" give get-users, so the second becomes get-users-2. Requests
    // whose names start with an underscore gain "request-", which keeps "_collection" off the
    // collection's own metadata file. Files and folders share one set of names: the folder x.json
    // takes that name first, so request X ends up as x-2.json.
    const Collection clash = makeCollection("c1", "Clash",
        { requestNode("r1", "Get Users"), requestNode("r2", "get-users"), requestNode("r3", "_collection"),
            requestNode("r4", "_private"), folderNode("f1", "_folder.json", {}), requestNode("r5", "???"),
            folderNode("f2", "x.json", {}), requestNode("r6", "X") });
    // "A&B" and "AandB" both come out as aandb, and "Dev!" and "dev" both as dev, so the later one
    // of each pair gets the suffix -2.
    ASSERT_TRUE(writeAll({ clash, makeCollection("c2", "A&B", {}), makeCollection("c3", "AandB", {}) },
        { makeEnvironment("e1", "Dev!"), makeEnvironment("e2", "dev") })
                    .success);

    EXPECT_EQ(jsonAt("collections/clash/_collection.json")["order"],
        Json::parse(
            R"(["get-users.json","get-users-2.json","request-_collection.json","request-_private.json",
            "_folder.json-2/","unnamed.json","x.json/","x-2.json"])"));
    EXPECT_EQ(jsonAt("collections/clash/get-users-2.json")["id"], "r2");
    // The id is still the collection's c1, so request r3, named "_collection", did not overwrite
    // the metadata.
    EXPECT_EQ(jsonAt("collections/clash/_collection.json")["id"], "c1");
    EXPECT_EQ(jsonAt("collections/aandb-2/_collection.json")["id"], "c3");
    EXPECT_EQ(jsonAt("environments/_manifest.json")["environments"][1]["file"], "dev-2.env");
    EXPECT_TRUE(exists("environments/dev-2.env"));
}

TEST_F(WorkspaceWriterTest, RemovesWhatNoLongerBelongsAndLeavesHandPlacedEntries)
{
    Collection api
        = makeCollection("c1", "API", { requestNode("r1", "Get Users"), folderNode("f1", "Old", {}) });
    ASSERT_TRUE(writeAll({ api, makeCollection("c2", "Gone", {}) },
        { makeEnvironment("e1", "Dev"), makeEnvironment("e2", "Old Env") })
                    .success);
    // Neither entry has the shape of something the writer makes: one is a plain file where
    // collections are folders, the other an .env file one level deeper than the environment files.
    put(disk, at("collections/notes.txt"), "mine");
    put(disk, at("environments/keep/secret.env"), "mine");

    // The request keeps its id r1 under a new name, and the folder is dropped. The old file and
    // the old folder must both go, though the collection itself stays.
    api.items = { requestNode("r1", "List Users") };
    ASSERT_TRUE(writeAll({ api }, { makeEnvironment("e1", "Dev") }).success);

    EXPECT_FALSE(exists("collections/api/get-users.json"));
    EXPECT_FALSE(exists("collections/api/old"));
    EXPECT_TRUE(exists("collections/api/list-users.json"));
    EXPECT_FALSE(exists("collections/gone"));
    EXPECT_FALSE(exists("environments/old-env.env"));
    EXPECT_TRUE(exists("collections/notes.txt"));
    EXPECT_TRUE(exists("environments/keep/secret.env"));

    api.items.clear();
    // A single-collection write has to clear leftovers as well, here down to a collection with no
    // items.
    ASSERT_TRUE(writer.writeCollection(api, { api }, root()).success);
    EXPECT_EQ(readTree(disk, at("collections/api")).size(), 1u) << "only _collection.json is left";
}

TEST_F(WorkspaceWriterTest, EnvironmentFilesFollowTheValuesSwitchAndTheManifestFollowsTheList)
{
    EXPECT_TRUE(writeAll({}, {}).success);
    EXPECT_FALSE(exists("environments")) << "no environments, no folder";

    ASSERT_TRUE(writeAll(
        {}, { makeEnvironment("e1", "Dev", TextMap { { { "a", "1" } } }), makeEnvironment("e2", "Old") })
                    .success);
    const std::string devBefore = readText("environments/dev.env");

    // With includeValues false the new value 2 must not reach the disk. The environment still
    // counts in the stats, and the file of the dropped e2 is still removed.
    const WorkspaceExportResult withoutValues
        = writeAll({}, { makeEnvironment("e1", "Dev", TextMap { { { "a", "2" } } }) }, false);
    ASSERT_TRUE(withoutValues.success);
    EXPECT_EQ(withoutValues.stats.environments, 1);
    EXPECT_EQ(readText("environments/dev.env"), devBefore) << "left as it was";
    EXPECT_FALSE(exists("environments/old.env"));

    // The same empty call that made no folder at the start now rewrites the manifest, because one
    // exists: the list becomes empty and the default null.
    ASSERT_TRUE(writeAll({}, {}).success);
    EXPECT_EQ(jsonAt("environments/_manifest.json"),
        Json::parse(R"({"version":"1.0","environments":[],"default":null})"));
    EXPECT_FALSE(exists("environments/dev.env"));
}

TEST_F(WorkspaceWriterTest, SingleCollectionWriteRemovesTheFolderOfItsEarlierName)
{
    Collection api = makeCollection("c1", "Old Name", { requestNode("r1", "Ping") });
    const Collection other = makeCollection("c2", "Other", { requestNode("r2", "Pong") });
    ASSERT_TRUE(writeAll({ api, other }, {}).success);

    // Only the name changes. The id c1 stays the same, and the folder must move from old-name to
    // new-name.
    api.name = "New Name";
    ASSERT_TRUE(writer.writeCollection(api, { api, other }, root()).success);
    EXPECT_FALSE(exists("collections/old-name"));
    EXPECT_TRUE(exists("collections/new-name/ping.json"));
    EXPECT_TRUE(exists("collections/other/pong.json")) << "other collections are not touched";
}

TEST_F(WorkspaceWriterTest, ExportFolderIsTheSlugOfTheWorkspaceName)
{
    // The returned path is the given parent folder plus the slug, while workspace.json keeps the
    // name as typed.
    const WorkspaceExportResult result = writer.exportWorkspaceToFolder(
        { makeCollection("c1", "API", {}) }, {}, "/home/me/exports", { "Brindlet Export", true });
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.path, "/home/me/exports/brindlet-export");
    EXPECT_EQ(Json::parse(textOf(disk, "/home/me/exports/brindlet-export/workspace.json"))["name"],
        "Brindlet Export");
}

// What a second write changes, file by file: contents, modification time and the count of writes.
TEST_F(WorkspaceWriterTest, RewritingWithOneRequestChangedTouchesExactlyThatFile)
{
    Collection api = makeCollection("c1", "API",
        { folderNode("f1", "Auth", { requestNode("r1", "Login"), requestNode("r2", "Logout") }),
            requestNode("r3", "List Users") });
    const std::vector<Environment> environments { makeEnvironment(
        "e1", "Dev", TextMap { { { "a", "1" } } }) };
    ASSERT_TRUE(writeAll({ api, makeCollection("c2", "Other", { requestNode("r4", "Ping") }) }, environments)
                    .success);
    // Held as a copy, so the second write cannot alter the state it is compared with.
    const auto before = disk.snapshot();

    // Index 0 is the Auth folder and index 1 inside it is Logout, so the edit sits one level down.
    api.items[0].folder().items[1].requestItem().request.url = "https://example.com/logout";
    // A minute later, so that a rewritten stamp could not go unnoticed.
    const WorkspaceWriter later(disk, kNow + 60'000);
    ASSERT_TRUE(
        later
            .writeWorkspaceFolder(root(), "My WS",
                { api, makeCollection("c2", "Other", { requestNode("r4", "Ping") }) }, environments, true)
            .success);
    const auto after = disk.snapshot();

    // Equal sizes are checked first because the loop looks up each later path in the earlier
    // snapshot.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> changed;
    for (const auto& [path, node] : after) {
        // Folders are left out, so the list holds file paths only.
        if (!node.isDir && node != before.at(path))
            changed.push_back(path);
    }
    EXPECT_EQ(changed, std::vector<std::string> { at("collections/api/auth/logout.json") });
    const MemoryFileSystem::Node& logout = after.at(at("collections/api/auth/logout.json"));
    EXPECT_GT(logout.mtimeMs, before.at(at("collections/api/auth/logout.json")).mtimeMs);
    // One write from each of the two saves; a file rewritten twice within the second save would
    // show 3.
    EXPECT_EQ(logout.writes, 2);
    EXPECT_EQ(Json::parse(logout.contents)["request"]["url"], "https://example.com/logout");
}

TEST_F(WorkspaceWriterTest, CreatedNeverChangesAndModifiedMovesOnlyWithTheItem)
{
    Collection api = makeCollection("c1", "API", { requestNode("r1", "Login") });
    const Collection other = makeCollection("c2", "Other", {});
    Environment dev = makeEnvironment("e1", "Dev", TextMap { { { "a", "1" } } });
    ASSERT_TRUE(writeAll({ api, other }, { dev }).success);
    const std::string otherBefore = readText("collections/other/_collection.json");

    const WorkspaceWriter later(disk, kNow + 60'000);
    // One edit to the collection and one to the environment; the other collection is passed
    // unchanged as the control.
    api.description = "now described";
    dev.variables.set("a", "2");
    ASSERT_TRUE(later.writeWorkspaceFolder(root(), "My WS", { api, other }, { dev }, true).success);

    // The first save's time survives in created, while modified moves on by the 60'000 ms, from
    // 22:13:20.123 to 22:14:20.123.
    const Json meta = jsonAt("collections/api/_collection.json");
    EXPECT_EQ(meta["created"], "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(meta["modified"], "2023-11-14T22:14:20.123Z");
    EXPECT_EQ(meta["description"], "now described");
    EXPECT_EQ(readText("collections/other/_collection.json"), otherBefore);
    EXPECT_EQ(jsonAt("workspace.json")["exported"], "2023-11-14T22:13:20.123Z")
        << "its contents did not change";
    EXPECT_EQ(readText("environments/dev.env"),
        "# Brindlet Environment: Dev\n# Generated: 2023-11-14T22:14:20.123Z\n\na=2");

    // A file whose stamps a person mangled gets fresh ones, and nothing else is lost.
    put(disk, at("collections/other/_collection.json"), R"({"id":"c2","name":"Other","created":42})");
    ASSERT_TRUE(later.writeWorkspaceFolder(root(), "My WS", { api, other }, { dev }, true).success);
    EXPECT_EQ(jsonAt("collections/other/_collection.json")["created"], "2023-11-14T22:14:20.123Z");
}

TEST_F(WorkspaceWriterTest, FailureEndsTheWriteWithTheCountsReached)
{
    // The collection named Second needs a folder at this very path, so creating it fails with
    // error 17, after First is complete.
    put(disk, at("collections/second"), "a file where a folder must go");
    const WorkspaceExportResult result = writeAll(
        { makeCollection("c1", "First", { requestNode("r1", "One") }), makeCollection("c2", "Second", {}) },
        { makeEnvironment("e1", "Dev") });
    EXPECT_FALSE(result.success);
    // First and its one request are counted; Second is not, and the environment was never reached.
    EXPECT_EQ(result.stats, (WorkspaceStats { 1, 1, 0, 0 }));
    EXPECT_EQ(result.error, "File exists (os error 17)");
    EXPECT_FALSE(exists("environments")) << "nothing after the failure is written";
    // Stops the test here if the log is empty, since calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().first, WorkspaceLogLevel::Error);
    EXPECT_TRUE(logged.back().second.starts_with("[Workspace Export] Error: "));

    // The blocking file is still in place, so the single write meets the same error and must
    // report it in the same words.
    const WorkspaceWriteResult single
        = writer.writeCollection(makeCollection("c2", "Second", {}), {}, root());
    EXPECT_FALSE(single.success);
    EXPECT_EQ(single.error, "File exists (os error 17)");
}

TEST_F(WorkspaceWriterTest, AWriteThatFailsEndsTheSaveThereWithTheSystemsMessage)
{
    const std::vector<Collection> collections {
        makeCollection("c1", "First", { requestNode("r1", "One"), requestNode("r2", "Two") }),
        makeCollection("c2", "Second", { requestNode("r3", "Three") }),
    };
    const Environment dev = makeEnvironment("e1", "Dev", TextMap { { { "a", "1" } } });
    // Each case names the path that fails, the error it gives, the counts expected at that point
    // and a path that must be absent afterwards.
    struct Case {
        const char* failing;
        int errnum;
        WorkspaceStats reached;
        const char* notWritten;
    };
    // The rows follow the order of writing. When two.json fails, one.json is already counted but
    // its collection is not, giving 0 and 1; when the folder second fails, the first collection is
    // complete, giving 1 and 2. The manifest comes before the environment files, so its failure
    // leaves dev.env unwritten, and an environment whose own file fails is not counted.
    const Case cases[] = {
        { "workspace.json", EACCES, { 0, 0, 0, 0 }, ".gitignore" },
        { "collections/first/two.json", ENOSPC, { 0, 1, 0, 0 }, "collections/second" },
        { "collections/second", EROFS, { 1, 2, 0, 0 }, "environments" },
        { "environments/_manifest.json", EIO, { 2, 3, 0, 0 }, "environments/dev.env" },
        { "environments/dev.env", EDQUOT, { 2, 3, 0, 0 }, "environments/dev.env" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // A new disk for each case keeps the files and the planted failure of one row out of the
        // next.
        MemoryFileSystem fresh;
        fresh.failOn(at(c.failing), osError(c.errnum));
        std::vector<std::string> lines;
        const WorkspaceExportResult result
            = WorkspaceWriter(fresh, kNow, [&](WorkspaceLogLevel, std::string_view line) {
                  lines.emplace_back(line);
              }).writeWorkspaceFolder(root(), "My WS", collections, { dev }, true);
        const std::string message = osError(c.errnum).message;
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, message);
        EXPECT_EQ(result.stats, c.reached);
        EXPECT_FALSE(fresh.snapshot().contains(at(c.notWritten)));
        // Comparing the whole list proves that the failure is logged exactly once and that nothing
        // else is logged before it.
        EXPECT_EQ(lines, std::vector<std::string> { "[Workspace Export] Error: " + message });
    }

    // The single writes the autosave makes answer the same way.
    disk.failOn(at("collections/first/one.json"), osError(ENOSPC));
    // Both failures stay planted together on the fixture's disk, and each of the calls below runs
    // into its own.
    disk.failOn(at("environments/dev.env"), osError(EIO));
    EXPECT_EQ(writer.writeCollection(collections[0], collections, root()).error, osError(ENOSPC).message);
    EXPECT_EQ(writer.writeEnvironment(dev, { dev }, root()).error, osError(EIO).message);
}

TEST_F(WorkspaceWriterTest, ACleanUpThatFailsIsOnlyWarnedAbout)
{
    // The first save creates the folder gone. It is made to fail only afterwards, so the trouble
    // arises when the second save, which no longer lists c2, tries to remove it.
    const Collection api = makeCollection("c1", "API", { requestNode("r1", "Ping") });
    ASSERT_TRUE(writeAll({ api, makeCollection("c2", "Gone", {}) }, {}).success);
    disk.failOn(at("collections/gone"), osError(EBUSY));

    EXPECT_TRUE(writeAll({ api }, {}).success);
    EXPECT_TRUE(disk.snapshot().contains(at("collections/gone")));
    // The log spans both saves, so a count of one also shows that the first, untroubled save
    // logged nothing.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, WorkspaceLogLevel::Warning);
    EXPECT_EQ(logged[0].second,
        "[Workspace Export] Error cleaning up stale collections: " + osError(EBUSY).message);
}

} // namespace
} // namespace brindlet
