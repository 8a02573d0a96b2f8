/*
 * Drives the workspace and run commands of the command line program on real folders. The fixture
 * writes small collection and environment files into a temporary folder, and export turns them
 * into a workspace folder that the later commands validate, run or import. Requests use {{base}},
 * which the environment file points at the fixture's fake HTTP server. Refused commands are
 * checked both for their message and for leaving the disk as it was.
 */
#include "CliRunner.h"

#include "support/FakeHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brindlet::test {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so a missing file shows
// up in the caller's comparison or JSON parse.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Json request(const std::string& id, const std::string& name, const std::string& url)
{
    // nlohmann turns a braced list of pairs that start with a string into an object. The empty
    // header list needs Json::array(), as empty braces would not make an array.
    return { { "id", id }, { "name", name },
        { "request", { { "method", "GET" }, { "url", url }, { "headers", Json::array() } } } };
}

class WorkspaceTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The one name serves as id, display name and file name, so a second call with the same name
    // overwrites the file and returns the same path.
    std::string collectionFile(const std::string& name, const Json& items)
    {
        const Json collection
            = { { "type", "zantrel_collection" }, { "id", name }, { "name", name }, { "items", items } };
        return write(name + ".json", collection.dump());
    }

    // Holds one request at the top level and one inside a folder, so that counts, paths and import
    // are tested with nesting. List sits at items[1].items[0].
    std::string shop()
    {
        return collectionFile("Shop",
            Json::array({ request("a", "Ping", "{{base}}/echo/ping"),
                { { "id", "f" }, { "name", "Orders" },
                    { "items", Json::array({ request("b", "List", "{{base}}/echo/orders") }) } } }));
    }

    std::string admin()
    {
        return collectionFile("Admin", Json::array({ request("c", "Health", "{{base}}/echo") }));
    }

    // The tests expect the environment to be called Staging, as spelled in the first line, and not
    // staging as in the file name.
    std::string staging()
    {
        return write("staging.env", "# Brindlet Environment: Staging\nbase=" + m_server.url("") + "\n");
    }

    FakeHttpServer m_server;
    TempDir m_dir;
};

TEST_F(WorkspaceTest, ExportedFolderValidatesRunsAndImportsBack)
{
    const std::string folder = m_dir.file("api");
    const auto exported = runCliProgram(
        { "workspace", "export", folder, shop(), admin(), "--env", staging(), "--name", "Shop API" });
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The two collections hold Ping, List and Health, which makes three requests, and Orders is
    // the one folder.
    EXPECT_EQ(exported.out,
        "Wrote workspace \"Shop API\" to " + folder
            + ": 2 collections, 1 folders, 3 requests, 1 environments\n");

    const auto validated = runCliProgram({ "workspace", "validate", folder });
    EXPECT_EQ(validated.status, 0) << validated.err;
    EXPECT_TRUE(validated.out.starts_with("Workspace \"Shop API\"\ncollections (2): ")) << validated.out;
    EXPECT_NE(validated.out.find("environments (1): \"Staging\"\nvalid\n"), std::string::npos)
        << validated.out;

    // The environment is named as the workspace folder knows it.
    const auto ran = runCliProgram({ "run", folder, "--collection", "shop", "--env", "STAGING" });
    // The names are given as shop and STAGING although they are stored as Shop and Staging, so
    // lookup has to ignore case.
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The report shows the folder path and the URL with its placeholder, while the 200 proves that
    // {{base}} was resolved for the request itself.
    EXPECT_NE(ran.out.find("PASS  Orders/List  GET {{base}}/echo/orders  200"), std::string::npos) << ran.out;

    const std::string out = m_dir.file("files");
    const auto imported = runCliProgram({ "workspace", "import", folder, "--out", out });
    ASSERT_EQ(imported.status, 0) << imported.err;
    const Json shopFile = Json::parse(readFile(out + "/Shop.brindlet.json"));
    EXPECT_EQ(shopFile.at("items").at(1).at("items").at(0).at("request").at("url"), "{{base}}/echo/orders");
    const std::string envPath = out + "/staging-environment.json";
    EXPECT_EQ(Json::parse(readFile(envPath)).at("name"), "Staging");
    // Masking with perms::all leaves out the set-id and sticky bits; what remains must be exactly
    // 0600, with no access for group or others.
    EXPECT_EQ(
        fs::status(envPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Without --out the chosen collection goes to stdout, which must hold nothing but its JSON for
    // the parse below to succeed.
    const auto one = runCliProgram({ "workspace", "import", folder, "--collection", "admin" });
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(Json::parse(one.out).at("name"), "Admin");
}

TEST_F(WorkspaceTest, ExportAgainReplacesCollectionsAndKeepsEnvironmentValues)
{
    const std::string folder = m_dir.file("api");
    ASSERT_EQ(
        runCliProgram({ "workspace", "export", folder, shop(), admin(), "--env", staging() }).status, 0);
    const std::string envText = readFile(folder + "/environments/staging.env");

    // This second export names neither Shop nor an environment. Collections are replaced as a set,
    // so shop has to disappear, but the environment left out here has to stay with its value.
    const auto again = runCliProgram({ "workspace", "export", folder, admin() });
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(fs::exists(folder + "/collections/shop"));
    EXPECT_TRUE(fs::exists(folder + "/collections/admin"));
    EXPECT_NE(
        readFile(folder + "/environments/staging.env").find("base=" + m_server.url("")), std::string::npos)
        << envText;
}

TEST_F(WorkspaceTest, BadFoldersAndNamesAreRefusedWithoutWriting)
{
    const std::string workspace = m_dir.file("api");
    // No --name is given, so the messages below name the workspace "Brindlet Workspace".
    ASSERT_EQ(
        runCliProgram({ "workspace", "export", workspace, shop(), admin(), "--env", staging() }).status, 0);
    const std::string other = m_dir.file("other");
    fs::create_directory(other);
    // The folder must be created first, because an ofstream does not make missing folders.
    write("other/notes.txt", "mine");
    const std::string lonely = m_dir.file("lonely");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 1 is for a folder that was checked and found invalid; commands that cannot be carried
    // out as given end with 2. The fixture calls write their files while this list is built,
    // before the first command runs.
    const std::vector<Case> cases {
        { { "workspace", "export", other, shop() }, 2, "holds other files and is not a workspace folder" },
        { { "workspace", "export", lonely, shop(), shop() }, 2, "two collections are named \"Shop\"" },
        { { "workspace", "export", lonely, staging() }, 2, "unknown file format" },
        { { "workspace", "export", lonely }, 2, "missing FILE" },
        { { "workspace", "validate", other }, 1, "Missing workspace.json" },
        { { "workspace", "validate", shop() }, 2, "is not a folder" },
        { { "workspace", "import", workspace }, 2, "name a --collection to write, or an --out folder" },
        { { "workspace", "import", workspace, "--collection", "Nope" }, 2,
            "no collection named \"Nope\" in workspace \"Brindlet Workspace\"; its collections: " },
        { { "workspace", "frobnicate", workspace }, 2, "unknown command \"workspace frobnicate\"" },
        { { "run", workspace, "--env", "Staging" }, 2, "holds 2 collections; pick one with --collection" },
        { { "run", workspace, "--collection", "Shop", "--env", "Prod" }, 2,
            "no environment named \"Prod\" in workspace \"Brindlet Workspace\", nor a file of that name" },
        { { "run", shop(), "--collection", "Shop" }, 2,
            "--collection picks a collection of a workspace folder" },
    };
    for (const auto& c : cases) {
        // Several cases share a subcommand, so the expected message is added to tell them apart in
        // a failure.
        SCOPED_TRACE(c.arguments[1] + " " + c.message);
        const auto run = runCliProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(lonely));
    EXPECT_EQ(readFile(other + "/notes.txt"), "mine");
    // A default-constructed directory_iterator is the end, so this counts the entries: notes.txt
    // must still be alone, with no partly written workspace beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
}

} // namespace
} // namespace brindlet::test
