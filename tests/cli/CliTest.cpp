/*
 * Runs the built program and checks the exit status, both outputs and the written files of its
 * import, curl and help commands. The inputs are the texts below, which the fixture class writes
 * into a temporary folder belonging to one test, so that their paths can be passed as arguments.
 * Imported collections are compared through requestsOf, which reduces a tree to flat lines. Status
 * 0 goes with success here, and 2 with files or arguments that the program refuses.
 */
#include "CliRunner.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace brindlet::test {
namespace {

using Json = nlohmann::ordered_json;

// The comment line above each command supplies the name of the imported request.
constexpr std::string_view kCurlScript = R"(# List users
curl https://api.example.test/users -H 'Accept: application/json'

# Create user
curl -X POST https://api.example.test/users -H 'Content-Type: application/json' -d '{"name":"Ada"}'
)";

// Several tests lean on details of this text: two requests called "Health" in different folders,
// one URL given as a string and another as an object with "raw", and a header value with an
// apostrophe, which the shell quoting has to survive.
constexpr std::string_view kPostmanCollection = R"({
  "info": {"name": "Shop", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "item": [
    {"name": "Orders", "item": [
      {"name": "List orders", "request": {"method": "GET", "url": "https://shop.example.test/orders"}},
      {"name": "Health", "request": {"method": "GET", "url": "https://shop.example.test/orders/health"}}
    ]},
    {"name": "Admin", "item": [
      {"name": "Health", "request": {"method": "PUT", "url": {"raw": "https://shop.example.test/health"},
       "header": [{"key": "X-Trace", "value": "it's on"}]}}
    ]}
  ]
})";

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The requests of a native collection file as (folder path, method, url) in display order.
std::vector<std::string> requestsOf(const Json& collection, const std::string& prefix = {})
{
    // A node with "items" is a folder and is walked recursively with its name added to the prefix,
    // so "Health" inside "Orders" gives a line starting "Orders/Health GET". A folder without
    // requests adds nothing. at() throws on a missing key, which fails the calling test.
    std::vector<std::string> out;
    for (const auto& node : collection.at("items")) {
        if (node.contains("items")) {
            auto inner = requestsOf(node, prefix + node.at("name").get<std::string>() + "/");
            out.insert(out.end(), inner.begin(), inner.end());
        } else {
            const auto& request = node.at("request");
            out.push_back(prefix + node.at("name").get<std::string>() + " "
                + request.at("method").get<std::string>() + " " + request.at("url").get<std::string>());
        }
    }
    return out;
}

// The paths are relative to the server entry, and the import test expects them behind a
// {{baseUrl}} variable instead of the server's address. The summaries become the request names.
constexpr std::string_view kOpenApiYaml = R"(openapi: 3.0.3
info:
  title: Pets
  version: "1"
servers:
  - url: https://pets.example.test/v1
paths:
  /pets:
    get:
      summary: List pets
    post:
      summary: Add pet
)";

// GoogleTest builds a new object of this class for each test, so tests share no files.
class CliTest : public ::testing::Test {
protected:
    // Writes the text under the given name and returns the full path. Using a name twice within
    // one test replaces the earlier file.
    std::string fixture(const std::string& name, std::string_view text)
    {
        const std::string path = m_dir.file(name);
        writeFile(path, text);
        return path;
    }

    TempDir m_dir;
};

TEST_F(CliTest, ImportsEachFormatAsNativeCollectionFile)
{
    struct Case {
        std::string fileName;
        std::string_view text;
        std::string name;
        std::vector<std::string> requests;
    };
    const std::vector<Case> cases {
        { "requests.sh", kCurlScript, "cURL Import",
            { "List users GET https://api.example.test/users",
                "Create user POST https://api.example.test/users" } },
        { "shop.postman.json", kPostmanCollection, "Shop",
            { "Orders/List orders GET https://shop.example.test/orders",
                "Orders/Health GET https://shop.example.test/orders/health",
                "Admin/Health PUT https://shop.example.test/health" } },
        { "pets.yaml", kOpenApiYaml, "Pets",
            { "List pets GET {{baseUrl}}/pets", "Add pet POST {{baseUrl}}/pets" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        // No --format is given, so the program has to recognise all three formats by itself.
        const auto run = runCliProgram({ "import", fixture(c.fileName, c.text) });
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // parse throws on anything but one complete JSON value, so this also proves that standard
        // output holds nothing besides the collection.
        const Json file = Json::parse(run.out);
        EXPECT_EQ(file.at("type"), "brindlet_collection");
        EXPECT_EQ(file.at("name"), c.name);
        EXPECT_EQ(requestsOf(file), c.requests);
    }
}

// Feeds the program's own output back to it: Postman text is imported once, and the native result
// is imported again.
TEST_F(CliTest, NativeFileImportsBackToTheSameRequests)
{
    const auto first = runCliProgram({ "import", fixture("shop.json", kPostmanCollection) });
    ASSERT_EQ(first.status, 0) << first.err;
    // Covers both ways of reaching the native reader, by detection and by name.
    for (const std::string format : { "auto", "native" }) {
        const auto again = runCliProgram({ "import", fixture("native.json", first.out), "--format", format });
        ASSERT_EQ(again.status, 0) << again.err;
        // The comparison covers folder path, name, method and URL, in order; other fields are
        // outside it.
        EXPECT_EQ(requestsOf(Json::parse(again.out)), requestsOf(Json::parse(first.out))) << format;
    }
}

TEST_F(CliTest, ImportReadsStandardInput)
{
    // "-" in place of a file makes the program read standard input, which runCliProgram fills from
    // its second argument.
    const auto run = runCliProgram({ "import", "-", "--format", "curl" }, std::string(kCurlScript));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out).at("name"), "cURL Import");
}

TEST_F(CliTest, ImportWritesOutFileAndSaysWhatWentIntoIt)
{
    const std::string out = m_dir.file("shop.brindlet.json");
    // The target exists beforehand, so the test also shows that an old file is replaced.
    writeFile(out, "old");
    const auto run = runCliProgram({ "import", fixture("shop.json", kPostmanCollection), "--out", out });
    ASSERT_EQ(run.status, 0) << run.err;
    // With --out the JSON goes to the file, and standard output carries this summary alone: the
    // collection name, the detected format and the number of requests, folders not counted.
    EXPECT_EQ(run.out, "Imported \"Shop\" (postman, 3 requests) to " + out + "\n");
    const std::string text = readFile(out);
    EXPECT_FALSE(text.ends_with('\n'));
    EXPECT_EQ(Json::parse(text).at("name"), "Shop");
    // No sibling file with the .tmp suffix may stay behind after a successful write.
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

// Runs one table of refused calls, covering unreadable files, unknown or broken formats, wrong
// options and ambiguous names, against the same set of checks.
TEST_F(CliTest, BadInputExitsTwoWithOneClearLineAndWritesNothing)
{
    const std::string script = fixture("requests.sh", kCurlScript);
    const std::string postman = fixture("shop.json", kPostmanCollection);
    const std::string out = m_dir.file("kept.json");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is a fragment to be found in standard error. In latin1.sh the byte E9 would
    // open a three-byte UTF-8 sequence, but a quote follows it, so the text is not valid UTF-8. In
    // bad.sh the second curl has a -H without a value, and the message counts commands from 1. The
    // lower-case "health" matches both "Health" requests, so the answer lists their folder paths.
    const std::vector<Case> cases {
        { { "import", m_dir.file("missing.json") },
            "cannot read \"" + m_dir.file("missing.json") + "\": No such file" },
        { { "import", m_dir.path().string() }, "cannot read" },
        { { "import", fixture("notes.txt", "just some notes") }, "unknown file format" },
        { { "import", fixture("empty.json", "") }, "unknown file format" },
        { { "import", fixture("latin1.sh", "curl https://a.test -d 'caf\xE9'") }, "is not UTF-8 text" },
        { { "import", script, "--format", "xml" },
            "unknown format \"xml\" (choose auto|curl|postman|openapi|native)" },
        { { "import", fixture("broken.json", "{\"info\": "), "--format", "postman" },
            "Invalid format or structure" },
        { { "import", fixture("swagger.json", R"({"swagger": "2.0", "paths": {"/a": {}}})") },
            "Import failed: " },
        { { "import", fixture("bad.sh", "# ok\ncurl https://a.test\n\n# bad\ncurl -H\n") },
            "Error parsing cURL command 2" },
        { { "import", postman, "--out", m_dir.file("no/such/folder/out.json") }, "cannot write" },
        { { "import", postman, "--out", out, "--format", "openapi" }, "Import failed: " },
        { { "import", postman, "--colour" }, "unknown option \"--colour\"" },
        { { "import", postman, "--out" }, "option \"--out\" needs a value" },
        { { "import" }, "missing FILE" },
        { { "import", postman, script }, "too many arguments" },
        { { "export", postman }, "unknown command \"export\"" },
        { { "curl", postman, "--shell", "fish" }, "unknown shell \"fish\"" },
        { { "curl", postman, "--request", "Missing" },
            "no request named \"Missing\" in collection \"Shop\"" },
        { { "curl", postman, "--request", "health" },
            "several requests are named \"health\"; name one by its folder path: \"Orders/Health\", "
            "\"Admin/Health\"" },
        { { "curl",
              fixture("evil.json", R"json({"type": "zantrel_collection", "id": "c", "name": "Evil", "items": [
            {"id": "r", "name": "x", "request": {"method": "GET $(touch pwned)", "url": "https://a.test"}}]})json") },
            "\"GET $(touch pwned)\" is not an HTTP method name" },
        { { "curl",
              fixture("nourl.json", R"({"type": "zantrel_collection", "id": "c", "name": "Blank", "items": [
            {"id": "r", "name": "x", "request": {"method": "GET", "url": ""}}]})") },
            "collection \"Blank\" holds no request with a URL" },
    };
    // One case names this file as --out and then fails to import. The known content lets the check
    // after the loop show that the file was left alone.
    writeFile(out, "kept");
    for (const auto& c : cases) {
        // The bare "import" case has a single argument, so the second is read only when it exists.
        SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        const auto run = runCliProgram(c.arguments);
        // A crash would give 128 plus the signal number, so 2 also tells a handled error from an
        // abort.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("brindlet-cli")) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // For an uncaught exception libstdc++ prints a line beginning "terminate called", which
        // must not appear here.
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(out), "kept");
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

// Goes from Postman to a bash script and back, which shows that the importer can read what the
// exporter writes.
TEST_F(CliTest, CurlScriptOfCollectionImportsBackToTheSameRequests)
{
    const auto script = runCliProgram({ "curl", fixture("shop.json", kPostmanCollection) });
    ASSERT_EQ(script.status, 0) << script.err;
    // The header counts the requests, and the first one is introduced by its bare name, without
    // the folder "Orders".
    EXPECT_TRUE(script.out.starts_with(
        "#!/bin/bash\n# Shop\n# Exported from Brindlet\n# Total requests: 3\n\n# List orders\n"))
        << script.out;

    // The script is flat, so the second "Health" is numbered by the reader as any clash is.
    const auto imported = runCliProgram({ "import", fixture("shop.sh", script.out) });
    ASSERT_EQ(imported.status, 0) << imported.err;
    // The extra parentheses are needed because the commas inside a braced list would otherwise
    // split the macro's arguments.
    EXPECT_EQ(requestsOf(Json::parse(imported.out)),
        (std::vector<std::string> { "List orders GET https://shop.example.test/orders",
            "Health GET https://shop.example.test/orders/health",
            "Health (1) PUT https://shop.example.test/health" }));
}

TEST_F(CliTest, CurlWritesOneRequestForEachShell)
{
    const std::string postman = fixture("shop.json", kPostmanCollection);
    struct Case {
        std::string shell;
        std::string command;
    };
    // The value "it's on" shows the quoting rules. The unix form closes the single-quoted string,
    // adds an escaped quote and opens it again, giving it'\''s. The other two use double quotes,
    // where the apostrophe stands as it is, and cmd also puts a caret before each double quote.
    // Lines continue with a backslash, a caret or a backtick.
    const std::vector<Case> cases {
        { "unix",
            "curl -X PUT \\\n  'https://shop.example.test/health' \\\n  -H 'X-Trace: it'\\''s on' \\\n  "
            "--compressed\n" },
        { "cmd",
            "curl.exe -X PUT ^\n^\"https://shop.example.test/health^\" ^\n-H ^\"X-Trace: it's on^\" "
            "^\n--compressed\n" },
        { "powershell",
            "curl.exe -X PUT `\n\"https://shop.example.test/health\" `\n-H \"X-Trace: it's on\" "
            "`\n--compressed\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell);
        // Joins option and value with "=", and differs in case from the stored names. The folder
        // part is what picks one of the two "Health" requests.
        const auto run = runCliProgram({ "curl", postman, "--request=admin/HEALTH", "--shell", c.shell });
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.command);
    }
    // A name that only one request has needs no folder path.
    const auto nested = runCliProgram({ "curl", postman, "--request", "list ORDERS" });
    ASSERT_EQ(nested.status, 0) << nested.err;
    EXPECT_EQ(nested.out, "curl -X GET \\\n  'https://shop.example.test/orders' \\\n  --compressed\n");
}

// A line break in a name could end the comment line and turn the rest of the name into a command,
// so names have to stay on one line.
TEST_F(CliTest, CurlScriptKeepsEveryNameOnItsCommentLine)
{
    // In this raw string \n is two characters; the JSON parser turns them into a real line break
    // inside the names.
    const std::string native = R"({"type": "zantrel_collection", "id": "c", "name": "Line\nbreak", "items": [
        {"id": "a", "name": "first\ncurl https://evil.test", "request": {"method": "GET", "url": "https://a.test"}},
        {"id": "b", "name": "no url", "request": {"method": "GET", "url": ""}},
        {"id": "d", "name": "caret^", "request": {"method": "GET", "url": "https://b.test"}}]})";
    const auto run = runCliProgram({ "curl", fixture("names.json", native), "--shell", "cmd" });
    ASSERT_EQ(run.status, 0) << run.err;
    // Each break has become a space, so the text after it stays behind REM. The total is 2
    // although the file holds three requests, because the one without a URL is left out. The
    // caret, which is cmd's escape character, is doubled.
    EXPECT_EQ(run.out,
        "@echo off\nREM Line break\nREM Exported from Brindlet\nREM Total requests: 2\n\n"
        "REM first curl https://evil.test\ncurl.exe -X GET ^\n^\"https://a.test^\" ^\n--compressed\n\n"
        "REM caret^^\ncurl.exe -X GET ^\n^\"https://b.test^\" ^\n--compressed\n");
    // Leaving a request out is only a warning: it goes to standard error, and the status stays 0.
    EXPECT_EQ(run.err, "brindlet-cli curl: warning: request \"no url\" has no URL and is left out\n");
}

TEST_F(CliTest, HelpListsEveryCommandAndItsOptions)
{
    const auto program = runCliProgram({ "--help" });
    EXPECT_EQ(program.status, 0);
    // The line start, two spaces and a trailing space tie the match to a command's own entry.
    // "import" therefore cannot be satisfied by the "workspace import" line.
    for (const char* verb :
        { "run", "send", "import", "curl", "workspace export", "workspace import", "workspace validate" })
        EXPECT_NE(program.out.find(std::string("\n  ") + verb + " "), std::string::npos) << program.out;

    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> options;
    };
    // Help can be asked for in several ways: --help after the command, "help" before it, or -h
    // after a file name. The name x.json is not created here, so help has to win over reading the
    // file.
    const std::vector<Case> cases {
        { { "import", "--help" }, { "--format FORMAT", "--out FILE", "--help" } },
        { { "help", "curl" }, { "--request NAME", "--shell SHELL", "--help" } },
        { { "curl", "x.json", "-h" }, { "--request NAME" } },
        { { "run", "--help" }, { "--reporter NAME", "--collection NAME", "--bail" } },
        { { "help", "workspace", "export" }, { "FOLDER FILE...", "--no-env-values" } },
        // Past its own options, send's words are cURL's.
        { { "send", "--env", "e.env", "--help", "https://a.test" }, { "--curl COMMAND" } },
    };
    for (const auto& c : cases) {
        const auto run = runCliProgram(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with("Usage: brindlet-cli ")) << run.out;
        for (const auto& option : c.options)
            EXPECT_NE(run.out.find(option), std::string::npos) << run.out;
    }

    // Without a command the usage text goes to standard error with status 2, whereas help that was
    // asked for goes to standard output with status 0.
    const auto bare = runCliProgram({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.err.starts_with("Usage: brindlet-cli COMMAND")) << bare.err;
    const auto version = runCliProgram({ "--version" });
    EXPECT_EQ(version.status, 0);
    // The version macro is joined to its neighbours as a string literal, so it has to be defined
    // with quotes.
    EXPECT_EQ(version.out, "brindlet-cli " BRINDLET_VERSION "\n");
}

} // namespace
} // namespace brindlet::test
