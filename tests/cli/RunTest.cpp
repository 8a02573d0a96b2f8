/*
 * Checks the run command from outside: the built program sends real HTTP requests to a local
 * server, and the tests read its status, printed lines, JSON or JUnit reports and, through a
 * capturing server, the bytes it sent. The fixture writes a small collection and an environment
 * file whose "base" value leads the requests to that server. Status 1 means that requests failed,
 * 2 that the input was refused. Reports are tested with xmlProblem before their parts are looked
 * up. The last two tests need an httpbin server and skip themselves without one.
 */
#include "CliRunner.h"

#include "support/CaptureServer.h"
#include "support/FakeHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace brindlet::test {
namespace {

using Json = nlohmann::ordered_json;

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts occurrences that do not overlap, since the search goes on behind each match: "aa" is
// found twice in "aaaa". The part must not be empty, or the search would stay in place forever.
std::size_t count(const std::string& text, std::string_view part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// Whether `text` is legal character data: every "&" starts an entity or a character reference.
bool entitiesValid(std::string_view text)
{
    // Looks at each ampersand in turn and accepts the five named entities of XML or a "&#"
    // reference closed by a semicolon. Text without an ampersand passes.
    for (auto at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view rest = text.substr(at);
        const bool known = rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;")
            || rest.starts_with("&quot;") || rest.starts_with("&apos;")
            || (rest.starts_with("&#") && rest.find(';') != std::string_view::npos);
        if (!known)
            return false;
    }
    return true;
}

// What makes `xml` not well formed for the elements, attributes and text a report holds; empty
// when it is well formed.
std::string xmlProblem(std::string_view xml)
{
    if (!xml.starts_with("<?xml ") || xml.find("?>") == std::string_view::npos)
        return "no XML declaration";
    // The names of the elements still open, innermost last. An end tag has to match the last one.
    // For <a><b/></a>, "a" is pushed, "b" is not because it closes itself, and </a> empties the
    // stack again.
    std::vector<std::string> open;
    std::size_t at = xml.find("?>") + 2;
    bool hadRoot = false;
    while (at < xml.size()) {
        const std::size_t tag = xml.find('<', at);
        // Without a further tag the length is npos, and substr then takes the whole rest.
        const std::string_view text = xml.substr(at, tag == std::string_view::npos ? tag : tag - at);
        // Outside the root element only spaces and line breaks are allowed, so stray log output
        // before or after the report is caught here.
        if (!entitiesValid(text) || (open.empty() && text.find_first_not_of(" \n") != std::string_view::npos))
            return "bad text \"" + std::string(text) + "\"";
        if (tag == std::string_view::npos)
            break;
        // The tag ends at the first ">", so a raw one inside an attribute value cuts that value
        // short. The quote is then left open, and the tag is reported for bad attributes.
        const std::size_t end = xml.find('>', tag);
        if (end == std::string_view::npos)
            return "unclosed tag";
        std::string_view inside = xml.substr(tag + 1, end - tag - 1);
        if (inside.starts_with('/')) {
            if (open.empty() || open.back() != inside.substr(1))
                return "mismatched </" + std::string(inside.substr(1)) + ">";
            open.pop_back();
        } else {
            // An empty stack after an earlier element means that the root is already closed, and
            // XML allows just one root.
            if (open.empty() && hadRoot)
                return "second root element";
            hadRoot = true;
            const bool empty = inside.ends_with('/');
            if (empty)
                inside.remove_suffix(1);
            // Without a space find gives npos, and the whole inside is the name.
            const std::string name(inside.substr(0, inside.find(' ')));
            // Attribute values are quoted; outside the quotes only names, "=" and spaces.
            bool quoted = false;
            for (const char c : inside.substr(name.size())) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == '<' || (!quoted && c == '&'))
                    return "bad attributes in <" + name + ">";
            }
            // An odd number of quotes leaves quoted set. The entity check covers the values, where
            // the loop above lets ampersands through.
            if (quoted || !entitiesValid(inside))
                return "bad attributes in <" + name + ">";
            if (!empty)
                open.push_back(name);
        }
        at = end + 1;
    }
    // Text without any element also ends here with a problem, because hadRoot is still false.
    return open.empty() && hadRoot ? std::string() : "unclosed elements";
}

Json request(
    const std::string& id, const std::string& name, const std::string& method, const std::string& url)
{
    // nlohmann reads a braced list as an object when every element is a pair that starts with a
    // string. Json::array() is called where an array is meant, here an empty one.
    return { { "id", id }, { "name", name },
        { "request", { { "method", method }, { "url", url }, { "headers", Json::array() } } } };
}

// Every test gets its own server and folder, so neither received requests nor files carry over.
class RunTest : public ::testing::Test {
protected:
    // A collection "Shop": "Ping" at the top, then the folder "Orders" with a request that passes
    // and one the server answers with 404. URLs take the server from the environment.
    std::string collectionFile(const std::vector<Json>& extra = {})
    {
        // The ampersand and angle brackets in the first name force the XML report to escape them.
        // "{{base}}" stays unresolved in the file until an environment supplies it.
        Json items = Json::array({ request("a", "Ping & <pong>", "GET", "{{base}}/echo/ping"),
            { { "id", "f" }, { "name", "Orders" },
                { "items",
                    Json::array({ request("b", "List", "GET", "{{base}}/echo/orders"),
                        request("c", "Missing", "DELETE", "{{base}}/status/404") }) } } });
        // Extra items follow the "Orders" folder at the top level, so they run after the request
        // that gets a 404.
        for (const auto& item : extra)
            items.push_back(item);
        const Json collection
            = { { "type", "brindlet_collection" }, { "id", "shop" }, { "name", "Shop" }, { "items", items } };
        return write("shop.json", collection.dump());
    }

    // The comment line carries the environment's name, "Staging", which the tests expect to see in
    // the output. The base is put in front of paths such as "/echo/ping".
    std::string envFile(const std::string& base)
    {
        return write("staging.env", "# Brindlet Environment: Staging\nbase=" + base + "\n");
    }

    // Returns the path for use as an argument. The stream is closed at the end of its statement,
    // so the file is complete before the program starts.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    FakeHttpServer m_server;
    TempDir m_dir;
};

TEST_F(RunTest, PrintsEachRequestAndExitsOneWhenOneFails)
{
    const std::string junit = m_dir.file("report.xml");
    // The JUnit report goes to a file here, while the lines for people still appear on standard
    // output.
    const auto run = runCliProgram({ "run", collectionFile(), "--env", envFile(m_server.url("")),
        "--reporter", "junit", "--out", junit });
    // Of the three requests only the DELETE gets a 404. One failure is enough for status 1, though
    // the run itself worked.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "brindlet-cli run: 1 of 3 requests failed\n");
    // Lines show the stored URL, so values of the environment never reach the log.
    EXPECT_NE(run.out.find("PASS  Ping & <pong>  GET {{base}}/echo/ping  200  "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("PASS  Orders/List  GET {{base}}/echo/orders  200"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAIL  Orders/Missing  DELETE {{base}}/status/404  404"), std::string::npos)
        << run.out;
    // runCliProgram binds standard output to a plain file, so the program sees no terminal. This
    // sequence is how ANSI colour codes begin.
    EXPECT_EQ(run.out.find("\x1b["), std::string::npos) << "no colours outside a terminal";
    EXPECT_NE(run.out.find("Collection \"Shop\", environment \"Staging\""), std::string::npos) << run.out;

    const std::string xml = readFile(junit);
    EXPECT_EQ(xmlProblem(xml), "") << xml;
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites")) << xml;
    EXPECT_EQ(count(xml, "<testcase "), 3u) << xml;
    EXPECT_EQ(count(xml, "<failure "), 1u) << xml;
    EXPECT_NE(xml.find("tests=\"3\" failures=\"1\""), std::string::npos) << xml;
    // The class name is the collection for a request at the top, and the collection plus folder
    // path for a nested one, as "Shop/Orders" below.
    EXPECT_NE(xml.find("<testcase name=\"Ping &amp; &lt;pong&gt;\" classname=\"Shop\""), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase name=\"Missing\" classname=\"Shop/Orders\""), std::string::npos) << xml;
    EXPECT_TRUE(xml.ends_with("</testsuites>")) << xml;
}

// Runs the same folder one after another and in parallel, and expects the same report order both
// times, however the answers arrive.
TEST_F(RunTest, JsonReportHoldsEveryResultOfEveryPassInCollectionOrder)
{
    for (const bool parallel : { false, true }) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        // The folder is named in another case than it is stored. It holds two requests and runs
        // twice, which makes the four results: two for "List" and two for "Missing".
        std::vector<std::string> arguments { "run", collectionFile(), "--env", envFile(m_server.url("")),
            "--folder", "ORDERS", "--iterations", "2", "--reporter", "json" };
        if (parallel)
            arguments.push_back("--parallel");
        const auto run = runCliProgram(arguments);
        ASSERT_EQ(run.status, 1) << run.err;
        const Json report = Json::parse(run.out);
        EXPECT_EQ(report.at("collection"), "Shop");
        EXPECT_EQ(report.at("environment"), "Staging");
        EXPECT_EQ(report.at("total"), 4);
        EXPECT_EQ(report.at("passed"), 2);
        EXPECT_EQ(report.at("failed"), 2);
        ASSERT_EQ(report.at("results").size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const Json& result = report.at("results").at(i);
            SCOPED_TRACE(result.dump());
            // Results are grouped by pass, counted from 1: indexes 0 and 1 give iteration 1,
            // indexes 2 and 3 give iteration 2.
            EXPECT_EQ(result.at("iteration"), i / 2 + 1);
            EXPECT_EQ(result.at("folder"), "Orders");
            // Within a pass "List" comes first, so even indexes are the 200 answers and odd ones
            // the 404s.
            const bool list = i % 2 == 0;
            EXPECT_EQ(result.at("name"), list ? "List" : "Missing");
            EXPECT_EQ(result.at("status"), list ? 200 : 404);
            EXPECT_EQ(result.at("outcome"), list ? "passed" : "failed");
            // The "error" key is present for failed results and absent for passed ones.
            EXPECT_EQ(result.contains("error"), !list);
            if (list) {
                EXPECT_GT(result.at("size_bytes").get<int>(), 0);
            }
        }
    }
}

// The added request comes after the one that fails, so --bail has something left to skip.
TEST_F(RunTest, BailSkipsTheRestAfterTheFirstFailure)
{
    const auto run
        = runCliProgram({ "run", collectionFile({ request("d", "After", "GET", "{{base}}/echo/after") }),
            "--env", envFile(m_server.url("")), "--bail" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("FAIL  Orders/Missing"), std::string::npos) << run.out;
    // The line ends right after the URL, without a status, because the request was not sent.
    EXPECT_NE(run.out.find("SKIP  After  GET {{base}}/echo/after\n"), std::string::npos) << run.out;
    // The total still counts the skipped request: two passed, one failed and one skipped make 4.
    EXPECT_EQ(run.err, "brindlet-cli run: 1 of 4 requests failed, 1 skipped\n");
}

// Compares the bytes the server received with the stored bodies, one binary and one JSON, to show
// that neither is rewritten on the way.
TEST_F(RunTest, SendsTheBodiesAsComposed)
{
    CaptureServer capture;
    std::string binary(70'000, '\0');
    // As 13 is odd, its multiples run through all 256 byte values before repeating. The body
    // therefore holds zero bytes, line breaks and bytes that are not valid UTF-8, which text
    // handling would damage.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 13);
    const std::string upload = write("upload.bin", binary);
    Json put = request("u", "Upload", "PUT", "{{base}}/upload");
    put["request"]["bodyType"] = "binary";
    // The collection stores just the path; the program has to read the file itself when it sends
    // the request.
    put["request"]["body"] = { { "binaryPath", upload } };
    Json post = request("j", "Signed", "POST", "{{base}}/hook");
    post["request"]["bodyType"] = "json";
    // The uneven spaces and the number 1.10 would be lost if the body were parsed and written
    // anew, where 1.10 would become 1.1.
    post["request"]["body"] = { { "json", "{\"amount\" :  1.10,\n \"id\": \"{{id}}\"}" } };
    const Json collection = { { "type", "zantrel_collection" }, { "id", "c" }, { "name", "Bodies" },
        { "items", Json::array({ put, post }) } };
    // The value of id contains a quote, which would break the JSON body if it were inserted as it
    // is.
    const std::string env = write("bodies.env", "base=" + capture.url("") + "\nid=a\"b\n");
    const auto run = runCliProgram({ "run", write("bodies.json", collection.dump()), "--env", env });
    EXPECT_EQ(run.status, 0) << run.out << run.err;

    const std::vector<std::string> received = capture.requests();
    // Stops the test when a request is missing, since both elements are read below.
    ASSERT_EQ(received.size(), 2u);
    const CapturedParts uploaded = splitCaptured(received[0]);
    // The length is exactly the 70,000 bytes of the file, so nothing was added or cut, and the
    // body was not sent in chunks.
    EXPECT_NE(uploaded.head.find("\r\nContent-Length: 70000\r\n"), std::string::npos) << uploaded.head;
    EXPECT_EQ(uploaded.body, binary);
    // The spacing and 1.10 are untouched, and the quote from the environment arrives escaped as \"
    // inside its JSON string.
    EXPECT_EQ(splitCaptured(received[1]).body, "{\"amount\" :  1.10,\n \"id\": \"a\\\"b\"}");
}

TEST_F(RunTest, APostmanCollectionRunsOnItsOwnVariablesAndTheEnvironmentComesFirst)
{
    // The collection brings its own values for both variables in the URL, so it can run without an
    // environment file.
    const Json postman = {
        { "info",
            { { "name", "Shop" },
                { "schema", "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" } } },
        { "variable",
            Json::array({ { { "key", "baseUrl" }, { "value", m_server.url("") } },
                { { "key", "code" }, { "value", "200" } } }) },
        { "item",
            Json::array({ { { "name", "Status" },
                { "request", { { "method", "GET" }, { "url", "{{baseUrl}}/status/{{code}}" } } } } }) }
    };
    const std::string path = write("shop.postman_collection.json", postman.dump());
    // With the collection's own code of 200 the request passes.
    const auto alone = runCliProgram({ "run", path });
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_NE(alone.out.find("PASS  Status  GET {{baseUrl}}/status/{{code}}  200"), std::string::npos)
        << alone.out;

    // The environment sets only the code. Its 404 wins over the collection's 200, while baseUrl
    // still comes from the collection, or the server would not be reached at all.
    const auto withEnvironment = runCliProgram({ "run", path, "--env", write("env.env", "code=404\n") });
    EXPECT_EQ(withEnvironment.status, 1) << withEnvironment.err;
    EXPECT_NE(
        withEnvironment.out.find("FAIL  Status  GET {{baseUrl}}/status/{{code}}  404"), std::string::npos)
        << withEnvironment.out;
}

TEST_F(RunTest, UnreachableServerFailsTheRequestsWithTheReason)
{
    // Nothing listens on port 1 of the loopback address.
    const auto run = runCliProgram(
        { "run", collectionFile(), "--env", envFile("http://127.0.0.1:1"), "--timeout", "5000" });
    EXPECT_EQ(run.status, 1);
    // All three requests are reported, so a refused connection does not end the run. The two
    // spaces tie the match to result lines.
    EXPECT_EQ(count(run.out, "FAIL  "), 3u) << run.out;
    // A dash takes the place of the status code when no answer came.
    EXPECT_NE(run.out.find("GET {{base}}/echo/ping  -  "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "brindlet-cli run: 3 of 3 requests failed\n");
}

// Mistakes in the source, the environment or the options are to be found before the run starts,
// with status 2 instead of the 1 for failed requests.
TEST_F(RunTest, BadInputExitsTwoBeforeSendingAnything)
{
    const std::string shop = collectionFile();
    const std::string env = envFile(m_server.url(""));
    const std::string empty
        = write("empty.json", R"({"type": "zantrel_collection", "id": "e", "name": "Empty", "items": []})");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // In the first case the collection itself is fine, but without an environment {{base}} has no
    // value, and the message names the first request that needs it. The cases after it that are
    // about options or environment files use the same collection, so only the argument under test
    // is wrong.
    const std::vector<Case> cases {
        { { "run", shop }, "brindlet-cli run: request \"Ping & <pong>\": unresolved {{base}} in URL\n" },
        { { "run", empty }, "collection \"Empty\" holds no requests" },
        { { "run", shop, "--env", env, "--folder", "Nope" },
            "no folder named \"Nope\" in collection \"Shop\"" },
        { { "run", shop, "--env", env, "--iterations", "0" },
            "\"--iterations\" needs a whole number from 1 to 100" },
        { { "run", shop, "--env", env, "--delay", "soon" }, "\"--delay\" needs a whole number" },
        { { "run", shop, "--env", env, "--reporter", "xml" }, "unknown reporter \"xml\"" },
        { { "run", shop, "--env", write("notes.txt", "just words") }, "unknown environment format" },
        { { "run", shop, "--env", write("env.json", R"({"name": "x", "variables": []})") },
            "environment \"" + m_dir.file("env.json") + "\": Failed to parse environment" },
        { { "run", shop, "--env", m_dir.file("missing.env") }, "cannot read" },
        { { "run" }, "missing SOURCE" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto run = runCliProgram(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Empty output shows that not even the first result line was printed.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Without --out the report itself goes to standard output, so nothing else may be mixed into it.
TEST(RunAgainstHttpbin, JunitOnStandardOutputIsTheWholeOutput)
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    if (!base)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
    // The third answers with a redirect, which is followed.
    const Json collection = { { "type", "zantrel_collection" }, { "id", "h" }, { "name", "Bin <1>" },
        { "items",
            Json::array({ request("a", "Get", "GET", std::string(base) + "/get"),
                request("b", "Boom \"500\"", "GET", std::string(base) + "/status/500"),
                request("c", "Set cookie", "GET", std::string(base) + "/cookies/set?flavour=oat"),
                request("d", "Last", "GET", std::string(base) + "/get?last=1") }) } };
    // These tests do not use the fixture class, so they make their own folder and start no local
    // server.
    const TempDir dir;
    const std::string path = dir.file("bin.json");
    std::ofstream(path, std::ios::binary) << collection.dump();

    const auto run = runCliProgram({ "run", path, "--reporter", "junit" });
    EXPECT_EQ(run.status, 1) << run.err;
    // The check demands that the text starts with the XML declaration and allows only blank text
    // around the root, so a progress or summary line would fail it.
    EXPECT_EQ(xmlProblem(run.out), "") << run.out;
    EXPECT_EQ(count(run.out, "<testcase "), 4u) << run.out;
    EXPECT_NE(run.out.find("<testsuite name=\"Bin &lt;1&gt;\" tests=\"4\" failures=\"1\""), std::string::npos)
        << run.out;
    // Quotes have to be escaped too, because the name stands inside a quoted attribute.
    EXPECT_NE(run.out.find("<testcase name=\"Boom &quot;500&quot;\" classname=\"Bin &lt;1&gt;\" time=\""),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("<failure message=\"status 500 is not 2xx\""), std::string::npos) << run.out;

    // Only the 500 counts as a failure, so the redirected request ended in a 2xx answer.
    EXPECT_EQ(count(run.out, "<failure "), 1u) << run.out;
}

// Two requests depend on each other: the first captures a token from its answer, and the second
// sends it in a header and asserts on what the server echoes.
TEST(RunAgainstHttpbin, ACapturedValueReachesTheNextRequestAndAssertionsFailTheRun)
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    if (!base)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
    // httpbin echoes the query, so "login" answers {"args": {"token": "t-42"}, …}.
    Json login = request("a", "Login", "GET", std::string(base) + "/get?token=t-42");
    // Reads the token out of the JSON answer and stores it as the variable "token", which the
    // second request refers to as {{token}}.
    login["request"]["captures"] = Json::array(
        { { { "variable", "token" }, { "source", "jsonPath" }, { "property", "$.args.token" } } });
    login["request"]["assertions"]
        = Json::array({ { { "target", "status" }, { "operator", "equals" }, { "expected", "200" } } });
    Json orders = request("b", "Orders", "GET", std::string(base) + "/headers");
    orders["request"]["headers"]
        = Json::array({ { { "key", "Authorization" }, { "value", "Bearer {{token}}" } } });
    // The first assertion expects "Bearer t-42" once its variable is resolved. Its path has no
    // leading "$.", while the second one has it, so both spellings are covered. The second asks
    // for a host name the server does not have, and is meant to fail.
    orders["request"]["assertions"]
        = Json::array({ { { "target", "jsonPath" }, { "property", "headers.Authorization" },
                            { "operator", "equals" }, { "expected", "Bearer {{token}}" } },
            { { "name", "served by the test host" }, { "target", "jsonPath" },
                { "property", "$.headers.Host" }, { "operator", "contains" },
                { "expected", "nowhere.example" } } });
    // The order matters: "Login" has to run first, or the token has no value when "Orders" is
    // sent.
    const Json collection = { { "type", "zantrel_collection" }, { "id", "h" }, { "name", "Flow" },
        { "items", Json::array({ login, orders }) } };
    const TempDir dir;
    const std::string path = dir.file("flow.json");
    std::ofstream(path, std::ios::binary) << collection.dump();

    const auto run = runCliProgram({ "run", path, "--reporter", "junit" });
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(xmlProblem(run.out), "") << run.out;
    // The suite counts requests, not assertions: three assertions on two requests still give
    // tests="2".
    EXPECT_NE(run.out.find("tests=\"2\" failures=\"1\""), std::string::npos) << run.out;
    // The token arrived: the first assertion of "Orders" passed, only the second failed.
    EXPECT_EQ(count(run.out, "<failure "), 1u) << run.out;
    // The assertion's own name opens the message, which tells a reader of the report which check
    // failed.
    EXPECT_NE(run.out.find("<failure message=\"served by the test host: does not contain nowhere.example\" "
                           "type=\"assertion\">"),
        std::string::npos)
        << run.out;
}

} // namespace
} // namespace brindlet::test
