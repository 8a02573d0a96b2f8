#include "core/execution/Transport.h"
#include "core/execution/SendOptions.h"
#include "core/model/Base64.h"
#include "core/model/Response.h"
#include "core/runtime/ManualExecutor.h"
#include "support/FakeHttpServer.h"
#include "support/ResettingServer.h"

#include "support/FormRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace brindlet;
using brindlet::test::FakeHttpServer;
using brindlet::test::fileRow;
using brindlet::test::textRow;

namespace {

Result<std::string> noFiles(const std::string& path)
{
    return std::unexpected(Error::make("not_found", "No such file: " + path));
}

Json errorBody(const Response& response)
{
    return Json::parse(response.body);
}

class TransportTest : public ::testing::Test {
protected:
    // Runs the executor until the send has answered, as the owning event loop would.
    Response send(const SendOptions& options, const BinaryFileReader& readFile = noFiles)
    {
        std::optional<Response> answer;
        sendRequest(m_client, m_executor, options, readFile,
            [&](Response response) { answer = std::move(response); });
        while (!answer) {
            m_executor.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::move(*answer);
    }

    SendOptions get(std::string_view path) const
    {
        SendOptions options;
        options.url = m_server.url(path);
        return options;
    }

    Json echoed(const SendOptions& options)
    {
        const Response response = send(options);
        EXPECT_EQ(response.metadata.status, 200) << response.body;
        return Json::parse(response.body);
    }

    static std::string header(const Json& echo, std::string_view name)
    {
        std::string values;
        for (const Json& pair : echo["headers"]) {
            std::string key = pair[0].get<std::string>();
            std::transform(
                key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            if (key == name)
                values += (values.empty() ? "" : "|") + pair[1].get<std::string>();
        }
        return values.empty() ? "<absent>" : values;
    }

    FakeHttpServer m_server;
    HttpClient m_client;
    ManualExecutor m_executor;
};

} // namespace

TEST_F(TransportTest, RefusesUnresolvedPlaceholdersWithoutTouchingTheNetwork)
{
    const Response response = send(get("/echo/{{base}}"));
    EXPECT_EQ(response.metadata.status, 400);
    EXPECT_EQ(response.body,
        R"({"error":"URL contains unsubstituted environment variable placeholders. )"
        R"(Please select an environment with the required variables defined."})");
    EXPECT_EQ(response.metadata.headers, Json({ { "content-type", "application/json" } }));
    EXPECT_EQ(response.metadata.size_bytes, 0);
    EXPECT_EQ(m_server.connectionsAccepted(), 0);
}

TEST_F(TransportTest, TimesOutWaitingForTheHeadButNeverDuringTheBody)
{
    SendOptions slowHead = get("/slow-head?ms=1000");
    slowHead.timeout_ms = 100;
    const Response late = send(slowHead);
    EXPECT_EQ(late.metadata.status, 0);
    EXPECT_EQ(late.body,
        R"({"error":"Request timed out after 100ms","hint":"The server took too long to respond. )"
        R"(Try increasing the timeout in request settings."})");
    EXPECT_EQ(late.metadata.size_bytes, 0);
    EXPECT_EQ(late.metadata.headers, Json({ { "content-type", "application/json" } }));

    SendOptions slowBody = get("/slow-body?chunks=3&ms=150");
    slowBody.timeout_ms = 100;
    const Response complete = send(slowBody);
    EXPECT_EQ(complete.metadata.status, 200);
    EXPECT_EQ(complete.body, "chunk;chunk;chunk;");
}

TEST_F(TransportTest, BuildsTheResponseFromWhatArrived)
{
    const Response cookies = send(get("/cookies"));
    EXPECT_EQ(cookies.metadata.headers["set-cookie"], Json::array({ "a=1; Path=/", "b=2; HttpOnly" }));
    EXPECT_EQ(cookies.metadata.size_bytes, 7);

    const Response vary = send(get("/vary"));
    EXPECT_EQ(vary.metadata.headers["vary"], "Accept, Origin");

    const Response empty = send(get("/status/204"));
    EXPECT_EQ(empty.metadata.status, 204);
    EXPECT_EQ(empty.body, "");
    EXPECT_EQ(empty.metadata.size_bytes, 0);

    // Another character set is still read as UTF-8: "caf" and one U+FFFD of three bytes.
    const Response latin1 = send(get("/latin1"));
    EXPECT_EQ(latin1.body, "caf\xEF\xBF\xBD");
    EXPECT_EQ(latin1.metadata.size_bytes, 6);

    const Response gzip = send(get("/gzip"));
    EXPECT_EQ(gzip.body, "compressed hello");

    const Json metadata = gzip.metadata;
    std::vector<std::string> members;
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        members.push_back(it.key());
    EXPECT_EQ(members,
        (std::vector<std::string> {
            "status", "time_ms", "headers", "size_bytes", "timings", "httpVersion" }));
    EXPECT_EQ(metadata["httpVersion"], "HTTP/1.1");
    for (const char* phase : { "dns", "connect", "tls", "ttfb", "download" })
        EXPECT_TRUE(metadata["timings"][phase].is_number()) << phase;
}

TEST_F(TransportTest, HonoursTheRedirectSetting)
{
    SendOptions manual = get("/redirect/2");
    manual.followRedirects = false;
    const Response first = send(manual);
    EXPECT_EQ(first.metadata.status, 302);
    EXPECT_EQ(first.metadata.headers["location"], "/redirect/1");

    SendOptions followed = get("/redirect/2");
    followed.followRedirects = true;
    followed.maxRedirects = 2;
    EXPECT_EQ(send(followed).body, "arrived");

    followed.maxRedirects = 1;
    const Response tooMany = send(followed);
    EXPECT_EQ(tooMany.metadata.status, 0);
    EXPECT_TRUE(errorBody(tooMany).contains("error"));
}

TEST_F(TransportTest, PutsTheCleanedRequestOnTheWire)
{
    SendOptions options = get("/echo");
    options.method = "POST";
    options.body = "text";
    options.headers.entries = { { "X-Token", "a" }, { "x-token", "b" },
        { "Accept", "Accept: application/json" }, { "Origin", "http://evil.test" }, { "X-Empty", "" } };
    const Json echo = echoed(options);
    EXPECT_EQ(echo["body"], "text");
    EXPECT_EQ(header(echo, "x-token"), "a, b");
    EXPECT_EQ(header(echo, "accept"), "application/json");
    EXPECT_EQ(header(echo, "user-agent"), "Brindlet/1.0");
    EXPECT_EQ(header(echo, "content-type"), "text/plain;charset=UTF-8");
    EXPECT_EQ(header(echo, "origin"), "<absent>");
    EXPECT_EQ(header(echo, "x-empty"), "<absent>");

    SendOptions raw = get("/echo");
    raw.params = { { { "q", "a&b=c" } } };
    raw.autoEncodeUrl = false;
    EXPECT_EQ(echoed(raw)["target"], "/echo?q=a&b=c");
    raw.autoEncodeUrl = true;
    EXPECT_EQ(echoed(raw)["target"], "/echo?q=a%26b%3Dc");
}

TEST_F(TransportTest, SendsFormFilesReadThroughTheReader)
{
    SendOptions options = get("/echo");
    options.method = "POST";
    options.headers.entries = { { "Content-Type", "application/json" } };
    options.formData
        = std::vector<FormDataRow> { textRow("note", "hi"), fileRow("doc", "/data/a.txt", "a.txt") };
    const auto readFile
        = [](const std::string& path) -> Result<std::string> { return base64Encode("bytes of " + path); };
    const Response response = send(options, readFile);
    ASSERT_EQ(response.metadata.status, 200) << response.body;
    const Json echo = Json::parse(response.body);
    EXPECT_TRUE(header(echo, "content-type").starts_with("multipart/form-data; boundary="))
        << header(echo, "content-type");
    const Json expected = Json::array({
        { { "name", "doc" }, { "filename", "a.txt" }, { "type", "application/octet-stream" },
            { "content", "bytes of /data/a.txt" } },
        { { "name", "note" }, { "filename", "" }, { "type", "" }, { "content", "hi" } },
    });
    EXPECT_EQ(echo["parts"], expected);
}

TEST_F(TransportTest, AnswersEveryFailureWithAStatusZeroResponse)
{
    brindlet::test::ResettingServer resetting;
    struct Case {
        const char* label;
        SendOptions options;
        std::string error; // exact when it does not end in "*", else a prefix
        std::optional<std::string> hint;
    };
    SendOptions badHeader = get("/echo");
    badHeader.headers.entries = { { "X Token", "a" } };
    SendOptions unreadableFile = get("/echo");
    unreadableFile.method = "POST";
    unreadableFile.formData = std::vector<FormDataRow> { fileRow("f", "/missing.txt") };
    SendOptions reset;
    reset.url = resetting.url();
    SendOptions unreachable;
    unreachable.url = "http://127.0.0.1:1/";
    SendOptions badUrl;
    badUrl.url = "http://exa mple.test/";
    SendOptions unknownHost;
    unknownHost.url = "http://no-such-host.invalid/";
    const Case cases[] = {
        { "status 600", get("/status/600"),
            "The server answered with the status 600, outside the range 200 to 599", std::nullopt },
        { "header name", badHeader, "Invalid header name: \"x token\"", std::nullopt },
        { "form file", unreadableFile, "Failed to read file: /missing.txt", std::nullopt },
        { "reset", reset, "*", std::nullopt },
        { "unreachable", unreachable, "Failed to connect to 127.0.0.1 port 1*", std::nullopt },
        { "bad URL", badUrl, "Invalid URL*", std::nullopt },
        { "unknown host", unknownHost, "Could not resolve host*",
            "DNS error: Could not resolve the hostname. Check the URL." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Response response = send(c.options);
        EXPECT_EQ(response.metadata.status, 0);
        EXPECT_EQ(response.metadata.headers, Json({ { "content-type", "application/json" } }));
        const Json body = errorBody(response);
        const std::string error = body["error"].get<std::string>();
        EXPECT_FALSE(error.empty());
        if (c.error.ends_with("*")) {
            EXPECT_TRUE(error.starts_with(c.error.substr(0, c.error.size() - 1))) << error;
        } else {
            EXPECT_EQ(error, c.error);
        }
        if (c.hint) {
            EXPECT_EQ(body.value("hint", ""), *c.hint);
        }
        EXPECT_EQ(response.metadata.size_bytes, static_cast<std::int64_t>(error.size()));
    }
}

TEST_F(TransportTest, ChoosesTheHintFromTheMessageWords)
{
    // The hint depends only on the words of the client's message; a TLS failure mentions SSL.
    SendOptions tls;
    tls.url = "https://127.0.0.1:" + std::to_string(m_server.port()) + "/";
    const Json body = errorBody(send(tls));
    EXPECT_EQ(body.value("hint", ""), "SSL/TLS error: The server may have an invalid or expired certificate.")
        << body.dump();
}

TEST(TransportHttpbin, ExchangesWithARealServer)
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    if (!base)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
    HttpClient client;
    ManualExecutor executor;
    const auto send = [&](const SendOptions& options, const BinaryFileReader& readFile) {
        std::optional<Response> answer;
        sendRequest(client, executor, options, readFile, [&](Response r) { answer = std::move(r); });
        while (!answer) {
            executor.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::move(*answer);
    };

    for (const char* coding : { "gzip", "deflate", "brotli" }) {
        SendOptions options;
        options.url = std::string(base) + "/" + coding;
        const Response response = send(options, noFiles);
        EXPECT_EQ(response.metadata.status, 200) << coding;
        EXPECT_TRUE(Json::parse(response.body).contains("headers")) << coding;
    }

    SendOptions form;
    form.url = std::string(base) + "/post";
    form.method = "POST";
    form.params = { { { "q", "a b" } } };
    form.headers.entries = { { "Origin", "http://evil.test" } };
    form.formData = std::vector<FormDataRow> { textRow("note", "hi"), fileRow("doc", "/a.txt", "a.txt") };
    const auto readFile = [](const std::string&) -> Result<std::string> { return base64Encode("file body"); };
    const Json echo = Json::parse(send(form, readFile).body);
    EXPECT_EQ(echo["args"]["q"], "a b");
    EXPECT_EQ(echo["form"]["note"], "hi");
    EXPECT_EQ(echo["files"]["doc"], "file body");
    EXPECT_FALSE(echo["headers"].contains("Origin"));
    EXPECT_EQ(echo["headers"]["User-Agent"], "Brindlet/1.0");

    SendOptions redirects;
    redirects.url = std::string(base) + "/redirect/3";
    redirects.followRedirects = true;
    redirects.maxRedirects = 2;
    EXPECT_EQ(send(redirects, noFiles).metadata.status, 0);
    redirects.maxRedirects = 3;
    EXPECT_EQ(send(redirects, noFiles).metadata.status, 200);
}
