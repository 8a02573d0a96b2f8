/*
 * Runs the command line program's send command against an httpbin server and checks stdout, stderr
 * and the exit status. httpbin echoes a request back as JSON, so the tests parse the printed body
 * to see what was really sent. The server's address comes from BRINDLET_HTTPBIN_URL, and without
 * it the tests are skipped.
 */
#include "CliRunner.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace brindlet::test {
namespace {

using Json = nlohmann::ordered_json;

class SendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
        // GTEST_SKIP returns from SetUp at once, so a null pointer does not reach the string
        // assignment below, and the test body is not run.
        if (!base)
            GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
        m_base = base;
    }

    std::string envFile(const std::string& text)
    {
        const std::string path = m_dir.file("local.env");
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // a command opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string m_base;
    TempDir m_dir;
};

TEST_F(SendTest, SendsTheCommandAndPrintsTheBody)
{
    const auto run = runCliProgram({ "send", m_base + "/get?x=1", "-H", "X-Test: a b" });
    ASSERT_EQ(run.status, 0) << run.err;
    const Json echo = Json::parse(run.out);
    EXPECT_EQ(echo.at("args").at("x"), "1");
    EXPECT_EQ(echo.at("headers").at("X-Test"), "a b");
    EXPECT_EQ(echo.at("headers").at("User-Agent"), "Brindlet/1.0");
    // The status goes beside the body, not into it, so that the body can be piped on.
    EXPECT_TRUE(run.err.starts_with("HTTP/1.1 200  ")) << run.err;
}

TEST_F(SendTest, IncludeShowsStatusAndHeadersBeforeTheBody)
{
    const auto run = runCliProgram({ "send", "-i", "-X", "POST", m_base + "/post", "--json", R"({"a": 1})" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("HTTP/1.1 200\n")) << run.out;
    EXPECT_NE(run.out.find("\ncontent-type: application/json\n"), std::string::npos) << run.out;
    // The first blank line ends the headers; stepping over its two newlines leaves just the JSON
    // body.
    const auto blank = run.out.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(Json::parse(run.out.substr(blank + 2)).at("json"), Json({ { "a", 1 } }));
    EXPECT_EQ(run.err, "");
}

TEST_F(SendTest, WholeCommandResolvesPlaceholdersFromTheEnvironment)
{
    const std::string env = envFile("base=" + m_base + "\ntoken=s3cret value\n");
    const auto run = runCliProgram({ "send", "--env", env, "--curl",
        "curl -X PUT '{{base}}/put' -H 'Authorization: Bearer {{token}}' -d 'id={{$randomInt}}' -i" });
    ASSERT_EQ(run.status, 0) << run.err;
    const Json echo = Json::parse(run.out.substr(run.out.find("\n\n") + 2));
    EXPECT_EQ(echo.at("headers").at("Authorization"), "Bearer s3cret value");
    const std::string data = echo.at("data");
    // id=417 passes; a bare id= fails on the size, and an unreplaced id={{$randomInt}} fails the
    // digit search, which starts after the three characters of id=.
    EXPECT_TRUE(data.starts_with("id=") && data.size() > 3
        && data.find_first_not_of("0123456789", 3) == std::string::npos)
        << data;
}

TEST_F(SendTest, DocumentationCommandsSendWhatCurlWould)
{
    const std::string order = m_dir.file("order.json");
    std::ofstream(order, std::ios::binary) << R"({"sku": "a-1", "count": 2})";

    // A leading "curl", as copied from documentation; the file is read when the request is sent.
    const auto json
        = runCliProgram({ "send", "curl", "-X", "POST", m_base + "/post", "--json", "@" + order });
    ASSERT_EQ(json.status, 0) << json.err;
    const Json posted = Json::parse(json.out);
    EXPECT_EQ(posted.at("data"), R"({"sku": "a-1", "count": 2})");
    EXPECT_EQ(posted.at("headers").at("Content-Type"), "application/json");

    // No method is given, so -T itself must choose PUT, and the trailing slash must make it append
    // the file's name.
    const auto upload = runCliProgram({ "send", "-T", order, m_base + "/anything/uploads/" });
    ASSERT_EQ(upload.status, 0) << upload.err;
    const Json put = Json::parse(upload.out);
    EXPECT_EQ(put.at("method"), "PUT");
    EXPECT_EQ(put.at("url"), m_base + "/anything/uploads/order.json");
    EXPECT_EQ(put.at("data"), R"({"sku": "a-1", "count": 2})");

    // Credentials in the URL go as Basic authentication, decoded.
    const std::string host = m_base.substr(m_base.find("://") + 3);
    const auto login = runCliProgram({ "send", "http://user:p%40ss@" + host + "/basic-auth/user/p@ss" });
    EXPECT_EQ(login.status, 0) << login.err;

    // With text/plain httpbin echoes the body under data instead of parsing it as a form. Text
    // without an equals sign is encoded whole, q=x y keeps its name and encodes the value, and
    // =1+1 drops the leading sign and gives 1%2B1; the parts are joined with &.
    const auto encoded = runCliProgram({ "send", m_base + "/post", "-H", "Content-Type: text/plain",
        "--data-urlencode", "a b&c", "--data-urlencode", "q=x y", "--data-urlencode", "=1+1" });
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(Json::parse(encoded.out).at("data"), "a%20b%26c&q=x%20y&1%2B1");
}

TEST_F(SendTest, ExitStatusTellsWhatWentWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // Status 1 means the request was tried but got an error status or no answer; 2 means the
    // command was refused before sending.
    const std::vector<Case> cases {
        { { "send", m_base + "/status/418" }, 1, "HTTP/1.1 418" },
        { { "send", "http://127.0.0.1:1/" }, 1, "brindlet-cli send: no answer: Failed to connect" },
        { { "send" }, 2, "brindlet-cli send: missing the cURL arguments" },
        { { "send", "--curl", "curl " + m_base + "/get", m_base + "/get" }, 2, "not both" },
        { { "send", "--curl", "curl -H" }, 2, "brindlet-cli send: " },
        { { "send", m_base + "/anything/{{id}}" }, 2, "brindlet-cli send: unresolved {{id}} in URL" },
        { { "send", "--env", m_dir.file("none.env"), m_base + "/get" }, 2, "cannot read" },
    };
    for (const auto& c : cases) {
        // The bare send case has one argument, so index 1 must be guarded.
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "send");
        const auto run = runCliProgram(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace brindlet::test
