/*
 * Checks how a workspace folder is validated and imported, using a file system in memory. The
 * fixture writes small JSON files below "/ws", hands the same disk to the reader and collects the
 * reader's log lines. Tests then call validate or import and look at where a problem surfaces: as
 * a validation error, as a warning in the result, as a log line, or as a failed import. Most of
 * the import tests mix good and bad entries to show that the bad ones leave the rest intact.
 */
#include "WorkspaceTestSupport.h"

#include "core/host/MemoryFileSystem.h"
#include "core/host/OsError.h"
#include "core/workspace/WorkspaceReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace brindlet {
namespace {

using namespace test;

// The disk and the log are declared before the reader, which is built with the disk and writes to
// the log through its callback.
class WorkspaceReaderTest : public ::testing::Test {
protected:
    // The call is qualified because this member hides the free function of the same name.
    void put(const std::string& relative, const std::string& text) { test::put(disk, at(relative), text); }
    // The id and name are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes.
    void putCollection(const std::string& folder, const std::string& id, const std::string& name)
    {
        put("collections/" + folder + "/_collection.json",
            R"({"id":")" + id + R"(","name":")" + name + R"("})");
    }
    // The inner request has no id of its own; just the item around it has one.
    void putRequest(const std::string& relative, const std::string& id, const std::string& name)
    {
        put(relative,
            R"({"id":")" + id + R"(","name":")" + name + R"(","request":{"method":"POST","url":"u"}})");
    }
    static std::string root() { return "/ws"; }
    static std::string at(const std::string& relative) { return root() + "/" + relative; }
    // Compares the start of a line, so a test can leave out the path or the system's message that
    // follows.
    bool logs(std::string_view prefix) const
    {
        return std::ranges::any_of(logged, [&](const std::string& line) { return line.starts_with(prefix); });
    }

    MemoryFileSystem disk;
    std::vector<std::string> logged;
    WorkspaceReader reader { disk,
        [this](WorkspaceLogLevel, std::string_view line) { logged.emplace_back(line); } };
};

TEST_F(WorkspaceReaderTest, ValidationReportsWhatIsWrong)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string workspaceName;
        std::vector<std::string> errors;
    };
    // The first case needs x.txt so that its folder exists at all. A workspace.json that is
    // missing or cannot be parsed gives "Unknown Workspace", while one that parses but has no name
    // gives "Imported Workspace". The second case adds a collection so that the parse error is its
    // sole error.
    const Case cases[] = {
        { "empty folder", { { "x.txt", "" } }, "Unknown Workspace",
            { "Missing workspace.json - this may not be a valid Brindlet workspace",
                "No collections or environments found in workspace" } },
        { "broken workspace.json", { { "workspace.json", "{" }, { "collections/a/_collection.json", "{}" } },
            "Unknown Workspace", { "Failed to parse workspace.json" } },
        { "wrong type, no name", { { "workspace.json", R"({"type":"other"})" }, { "collections/a/x", "" } },
            "Imported Workspace", { "workspace.json does not have type \"brindlet_workspace\"" } },
        { "broken manifest",
            { { "workspace.json", R"({"type":"velmor_workspace","name":"N"})" },
                { "environments/_manifest.json", "[" } },
            "N", { "Failed to parse environments/_manifest.json" } },
        { "valid",
            { { "workspace.json", R"({"type":"velmor_workspace","name":"N"})" },
                { "environments/_manifest.json", R"({"environments":[{"name":"Dev","file":"dev.env"}]})" } },
            "N", {} },
    };
    int number = 0;
    for (const Case& c : cases) {
        // The cases share one disk, so each gets its own folder: "/case1", "/case2" and so on.
        const std::string folder = "/case" + std::to_string(++number);
        for (const auto& [path, text] : c.files)
            test::put(disk, folder + "/" + path, text);
        const WorkspaceValidation result = reader.validate(folder);
        EXPECT_EQ(result.workspaceName, c.workspaceName) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
        // A folder is valid exactly when no error was reported.
        EXPECT_EQ(result.valid, c.errors.empty()) << c.name;
    }
}

TEST_F(WorkspaceReaderTest, ValidationCountsCollectionFoldersAndManifestEntries)
{
    putCollection("a", "c1", "Alpha");
    // Validation counts a folder without _collection.json and names it after the folder. The loose
    // file beside the folders is not counted.
    put("collections/no-meta/x.json", "{}");
    put("collections/loose.json", "{}");
    // Environments are counted from the manifest's entries; neither of the two .env files exists
    // here.
    put("environments/_manifest.json",
        R"({"environments":[{"name":"Dev","file":"dev.env"},{"name":"Prod","file":"p.env"}]})");
    const WorkspaceValidation result = reader.validate(root());
    EXPECT_TRUE(result.hasCollections);
    EXPECT_TRUE(result.hasEnvironments);
    EXPECT_EQ(result.collectionCount, 2);
    std::vector<std::string> names = result.collectionNames;
    // Sorted, so that the check does not depend on the order in which the disk lists folders.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "Alpha", "no-meta" }));
    EXPECT_EQ(result.environmentCount, 2);
    EXPECT_EQ(result.environmentNames, (std::vector<std::string> { "Dev", "Prod" }));
}

TEST_F(WorkspaceReaderTest, ImportsWithoutWorkspaceFileAndSkipsWhatIsNotARequest)
{
    putCollection("api", "c1", "API");
    putRequest("collections/api/ping.json", "r1", "Ping");
    // Names with a leading underscore and files that are not .json are passed over. Broken JSON
    // and a request whose headers have the wrong type are left out, while bare.json, with just a
    // name, is accepted.
    put("collections/api/_hidden.json", R"({"id":"x","name":"x","request":{}})");
    put("collections/api/notes.txt", "not a request");
    put("collections/api/broken.json", "{");
    put("collections/api/wrong.json", R"({"id":"r9","name":"W","request":{"headers":"not a list"}})");
    put("collections/api/bare.json", R"({"name":"Bare"})");
    // This folder has no _collection.json. Validation would count it, but the import leaves it out
    // with its request and logs why.
    putRequest("collections/skipped/lone.json", "r2", "Lone");

    const WorkspaceImportResult result = reader.import(root());
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.workspaceName, "Unknown Workspace");
    EXPECT_EQ(result.warnings.front(), "Missing workspace.json - this may not be a valid Brindlet workspace");
    ASSERT_EQ(result.collections.size(), 1u);
    const Collection& api = result.collections[0];
    EXPECT_EQ(api.id, "c1");
    std::vector<std::string> names;
    for (const CollectionNode& node : api.items)
        names.push_back(node.name());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "Bare", "Ping" }));
    // One collection, two requests, no folders and no environments. The files that were left out
    // are not counted.
    EXPECT_EQ(result.stats, (WorkspaceStats { 1, 2, 0, 0 }));
    const auto bare = std::ranges::find(api.items, std::string("Bare"), &CollectionNode::name);
    EXPECT_FALSE(bare->requestItem().id.empty()) << "a missing id is made";
    EXPECT_FALSE(bare->requestItem().request.id.empty()) << "a missing request becomes an empty one";
    EXPECT_TRUE(logs("[Workspace Import] Failed to parse request file: "));
    EXPECT_TRUE(logs("[Workspace Import] No _collection.json in: "));
}

TEST_F(WorkspaceReaderTest, OrdersNodesByTheOrderListWithUnlistedOnesAfter)
{
    putCollection("api", "c1", "API");
    // The slash in "a/" marks a folder. A folder a and a request a.json exist side by side, and
    // the list names the folder.
    put("collections/api/box/_folder.json", R"({"id":"f1","name":"Box","order":["b.json","a/","c.json"]})");
    // Used as file name, id and name alike, so the results below show which file a node came from.
    for (const char* name : { "a", "b", "c", "z" })
        putRequest("collections/api/box/" + std::string(name) + ".json", name, name);
    put("collections/api/box/a/_folder.json", R"({"id":"fa","name":"A"})");
    // The file gives the folder a reason to exist; being no .json file, it adds no request.
    put("collections/api/box/plain/keep.txt", "");

    const WorkspaceImportResult result = reader.import(root());
    ASSERT_EQ(result.collections.size(), 1u);
    const Folder& box = result.collections[0].items.at(0).folder();
    // Listed nodes come first: b, the folder A, c. The unlisted ones follow as a, z, plain, so the
    // leftover folder comes after the leftover requests even though "plain" sorts before "z".
    ASSERT_EQ(box.items.size(), 6u);
    EXPECT_EQ(box.items[0].name(), "b");
    EXPECT_EQ(box.items[1].name(), "A");
    EXPECT_EQ(box.items[2].name(), "c");
    EXPECT_EQ(box.items[3].name(), "a") << "request a.json is not the listed folder a/";
    EXPECT_EQ(box.items[4].name(), "z");
    EXPECT_EQ(box.items[5].name(), "plain") << "a folder without _folder.json is named after itself";
    EXPECT_FALSE(box.items[5].folder().id.empty());
}

TEST_F(WorkspaceReaderTest, FoldersNestedBeyondTheLimitLeaveOnlyTheirCollectionOut)
{
    // Builds a chain of folders, all named f: a depth of 2 gives "f/f/".
    const auto nested = [](std::size_t depth) {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i)
            path += "f/";
        return path;
    };
    putCollection("deepest", "c1", "Deepest");
    putRequest("collections/deepest/" + nested(kMaxFolderNesting) + "r.json", "r1", "Bottom");
    putCollection("too-deep", "c2", "Too deep");
    // One level more than the limit. The collection is dropped whole, not cut off at the deepest
    // level allowed.
    putRequest("collections/too-deep/" + nested(kMaxFolderNesting + 1) + "r.json", "r2", "Bottom");

    const WorkspaceImportResult result = reader.import(root());
    ASSERT_TRUE(result.success);
    ASSERT_EQ(result.collections.size(), 1u);
    EXPECT_EQ(result.collections[0].name, "Deepest");
    // The folders of the collection that was left out do not show in the count.
    EXPECT_EQ(result.stats.folders, kMaxFolderNesting);
    EXPECT_TRUE(std::ranges::any_of(logged, [](const std::string& line) {
        return line.ends_with("too-deep: its folders are nested deeper than 100 levels");
    })) << testing::PrintToString(logged);
}

TEST_F(WorkspaceReaderTest, EnvironmentWarnings)
{
    put("workspace.json", R"({"type":"velmor_workspace","name":"N"})");
    // The entry without a file ends the reading of the manifest: the three before it are kept, and
    // the valid one after it is not reached.
    put("environments/_manifest.json", R"({"environments":[
        {"id":"e1","name":"Dev","file":"dev.env"},
        {"id":"e2","name":"Prod","file":"prod.env"},
        {"id":"e3","name":"Up","file":"../secrets.env"},
        {"name":"NoFile"},
        {"id":"e5","name":"Never","file":"never.env"}]})");
    // Comment lines and blank lines give no variables, and the quotes around a value are not part
    // of it.
    put("environments/dev.env", "# c\n\nA=1\nB=\"x y\"");
    // This file does exist, yet the entry "../secrets.env" is reported as not found, because its
    // path leads out of the environments folder.
    put("secrets.env", "S=1");

    const WorkspaceImportResult result = reader.import(root());
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.warnings,
        (std::vector<std::string> { "Environment file not found (may be gitignored): prod.env",
            "Environment file not found (may be gitignored): ../secrets.env",
            "Failed to parse environments manifest" }));
    ASSERT_EQ(result.environments.size(), 3u);
    EXPECT_EQ(result.environments[0].variables, (TextMap { { { "A", "1" }, { "B", "x y" } } }));
    EXPECT_TRUE(result.environments[1].variables.empty());
    EXPECT_TRUE(result.environments[2].variables.empty());
    EXPECT_EQ(result.stats.environments, 3);

    // Without a manifest the .env file is not picked up. The missing workspace.json adds a warning
    // as well, so the check looks at the last one.
    test::put(disk, "/no-manifest/environments/dev.env", "A=1");
    EXPECT_EQ(reader.import("/no-manifest").warnings.back(), "No environments/_manifest.json found");
}

TEST_F(WorkspaceReaderTest, WhatCannotBeReadIsLeftOutWithItsReasonAndTheRestComesIn)
{
    put("workspace.json", R"({"type":"velmor_workspace","name":"N"})");
    putCollection("open", "c1", "Open");
    putRequest("collections/open/ping.json", "r1", "Ping");
    putRequest("collections/open/locked.json", "r2", "Locked");
    putCollection("locked", "c2", "Locked");
    putRequest("collections/locked/inside.json", "r3", "Inside");
    put("environments/_manifest.json", R"({"environments":[{"id":"e1","name":"Dev","file":"dev.env"}]})");
    // The byte E9 at the end is not valid UTF-8, so the file exists but cannot be read as text.
    put("environments/dev.env", "A=caf\xE9");
    // A request that cannot be read costs its collection that one item; a collection folder that
    // cannot be read is left out whole.
    disk.failOn(at("collections/open/locked.json"), osError(EACCES));
    disk.failOn(at("collections/locked"), osError(EACCES));

    const WorkspaceImportResult result = reader.import(root());
    ASSERT_TRUE(result.success);
    ASSERT_EQ(result.collections.size(), 1u);
    EXPECT_EQ(result.collections[0].name, "Open");
    ASSERT_EQ(result.collections[0].items.size(), 1u);
    EXPECT_EQ(result.collections[0].items[0].name(), "Ping");
    // The environment counts although its values could not be read.
    EXPECT_EQ(result.stats, (WorkspaceStats { 1, 1, 0, 1 }));
    EXPECT_TRUE(logs("[Workspace Import] Failed to parse request file: /ws/collections/open/locked.json"));
    EXPECT_TRUE(logs("[Workspace Import] Failed to import collection: /ws/collections/locked: "
                     "Permission denied (os error 13)"))
        << testing::PrintToString(logged);
    EXPECT_EQ(result.warnings, std::vector<std::string> { "Could not read environment file: dev.env" });
    ASSERT_EQ(result.environments.size(), 1u) << "an unreadable file keeps its environment, without values";
    EXPECT_TRUE(result.environments[0].variables.empty());
}

TEST_F(WorkspaceReaderTest, ACollectionsEntryThatIsNoFolderFailsTheWholeImportWithTheSystemsMessage)
{
    // A valid workspace.json keeps other errors out, so the system's message is the one that
    // remains.
    put("workspace.json", R"({"type":"velmor_workspace","name":"N"})");
    put("collections", "a file where the folder belongs");

    const WorkspaceValidation validation = reader.validate(root());
    EXPECT_FALSE(validation.valid);
    EXPECT_EQ(validation.errors, std::vector<std::string> { "Not a directory (os error 20)" });

    // Unlike a single unreadable collection, this stops the import: without a list of collection
    // folders there is nothing to go on with.
    const WorkspaceImportResult result = reader.import(root());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "Not a directory (os error 20)");
    EXPECT_TRUE(result.collections.empty());
    EXPECT_TRUE(logs("[Workspace Import] Error: Not a directory (os error 20)"));
}

} // namespace
} // namespace brindlet
