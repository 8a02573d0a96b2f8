/*
 * Checks that a workspace survives being written, read and written again. Two builders make
 * collections and environments with clashing names, odd characters and many kinds of request body.
 * The test exports them to one folder, imports that folder, compares the result with the
 * originals, then exports the imported data to a second folder and compares the two trees of
 * files.
 */
#include "WorkspaceTestSupport.h"

#include "core/host/MemoryFileSystem.h"
#include "core/model/JsonRecord.h"
#include "core/workspace/WorkspaceReader.h"
#include "core/workspace/WorkspaceWriter.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace test;

Request requestFrom(const char* json)
{
    return recordFromJsonText<Request>(json).value();
}

// The item and the request inside it carry different ids, such as r-json and q1, and both have to
// come back.
CollectionNode item(std::string id, std::string name, const char* request)
{
    return CollectionNode { RequestItem { std::move(id), std::move(name), requestFrom(request), {} } };
}

std::vector<Collection> richCollections()
{
    Collection api = makeCollection("c-api", "Users & Roles (Beta)",
        { item("r-json", "Create User",
              R"({"id":"q1","method":"POST","url":"{{host}}/users","headers":[{"key":"Content-Type","value":"application/json","enabled":true}],
                  "params":[],"bodyType":"json","body":{"json":"{\"name\":\"Zoë\"}"},
                  "auth":{"type":"bearer","bearerToken":"{{token}}"},"settings":{"timeout_ms":5000,"followRedirects":false}})"),
            folderNode("f-nested", "Nested Ünïcode",
                { item("r-form", "Upload", R"({"id":"q2","method":"PUT","url":"u","bodyType":"form-data",
                      "body":{"formData":[{"key":"file","value":"","type":"file","enabled":true,"fileName":"a.png"}]}})"),
                    folderNode("f-deep", "Deeper",
                        { item("r-url", "Form", R"({"id":"q3","bodyType":"x-www-form-urlencoded",
                        "body":{"urlencoded":[{"key":"a","value":"1","enabled":false}]}})") }) }),
            item("r-raw", "Get Users", R"({"id":"q4","bodyType":"raw","body":{"raw":"line1\nline2"}})"),
            item("r-clash", "get-users",
                R"({"id":"q5","bodyType":"binary","body":{"binaryPath":"/tmp/x.bin"}})"),
            item("r-meta", "_collection", R"({"id":"q6","auth":{"type":"apikey","apiKeyEnabled":true,
                  "apiKey":{"key":"K","value":"V","in":"query"}}})"),
            item("r-punct", "???", R"({"id":"q7","method":"DELETE"})") });
    api.description = "People and what they may do";
    api.variables = TextMap { { { "host", "https://api.test" }, { "token", "{{secret}}" } } };
    // Item 1 is the folder f-nested; std::get throws if that position holds a request. Its
    // variable has the same key as one of the collection's, so mixing up the two levels would
    // show.
    std::get<Folder>(api.items[1].value).variables = TextMap { { { "host", "https://nested.test" } } };
    // The empty folder has no request file to prove it existed, so it must be kept in some other
    // way.
    Collection second = makeCollection("c-two", "A&B", { folderNode("f-empty", "Empty", {}) });
    Collection clash = makeCollection("c-three", "AandB", {});
    clash.items.push_back(folderNode("f-1", "Same", {}));
    clash.items.push_back(folderNode("f-2", "same", { item("r-x", "X", R"({"id":"q8"})") }));
    return { api, second, clash, makeCollection("c-empty", "日本語 コレクション", {}) };
}

// The values hold what is hard to keep in an .env file: quotes, a hash, a dollar sign, line
// breaks, backslashes and outer spaces. "Dev" and "dev" would share a file name, and two
// environments have no variables.
std::vector<Environment> richEnvironments()
{
    return { makeEnvironment("e-dev", "Dev",
                 TextMap { { { "quote", "say \"hi\"" }, { "tab", "a\tb" }, { "hash", "a#b" },
                     { "dollar", "$HOME" }, { "newline", "one\ntwo" }, { "backslash", "c:\\dir\\n" },
                     { "empty", "" }, { "plain", "x" }, { "single", "it's" }, { "spaces", "  padded  " } } }),
        makeEnvironment("e-prod", "Prod ✓"), makeEnvironment("e-clash", "dev") };
}

TEST(WorkspaceRoundTrip, ExportImportExportKeepsFilesAndState)
{
    const MemoryFileSystem files;
    const std::vector<Collection> collections = richCollections();
    const std::vector<Environment> environments = richEnvironments();

    ASSERT_TRUE(WorkspaceWriter(files, 1000)
                    .writeWorkspaceFolder("/first/ws", "Rich", collections, environments, true)
                    .success);
    const WorkspaceImportResult imported = WorkspaceReader(files).import("/first/ws");
    ASSERT_TRUE(imported.success);
    EXPECT_TRUE(imported.warnings.empty()) << imported.warnings.front();
    // Collection folders come back in the disk's listing order; their insides keep theirs.
    std::vector<Collection> sorted = imported.collections;
    std::ranges::sort(sorted, {}, &Collection::id);
    std::vector<Collection> expected = collections;
    std::ranges::sort(expected, {}, &Collection::id);
    // The text comparison comes first because its failure message shows where the two differ; the
    // next line compares the records themselves.
    EXPECT_EQ(Json(sorted).dump(1), Json(expected).dump(1));
    EXPECT_TRUE(sorted == expected);
    // Environments are compared without sorting, so their order has to survive too.
    EXPECT_EQ(imported.environments, environments);
    // Four collections, eight requests, five folders counting the nested and empty ones, and three
    // environments.
    EXPECT_EQ(imported.stats, (WorkspaceStats { 4, 8, 5, 3 }));

    // Written with a different time than the first export. The trees still have to match, so the
    // time must not end up in the files.
    ASSERT_TRUE(
        WorkspaceWriter(files, 99'999'999)
            .writeWorkspaceFolder("/second/ws", "Rich", imported.collections, imported.environments, true)
            .success);
    EXPECT_EQ(readTree(files, "/first/ws"), readTree(files, "/second/ws"));
}

} // namespace
} // namespace brindlet
