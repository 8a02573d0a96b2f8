/*
 * Sends requests with sendRequest to local servers and checks the Exchange that comes back: its
 * outcome, which is a Response or an error with a kind and a cause, and its cookies. The answer
 * arrives in a callback, so exchangeWith turns a send into a blocking call by running a
 * ManualExecutor until the callback has fired. The fixture's helpers build on that: attempt keeps
 * only the outcome, send insists on a response, and echoed parses the JSON the echo path returns.
 * The last test repeats the main exchanges against an httpbin server and is skipped when no
 * address for one is set.
 */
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

// The default reader fails for every path. A test without files need not pass a reader, and a test
// that names a file without passing one gets the failed read it wants.
Result<std::string> noFiles(const std::string& path)
{
    return std::unexpected(Error::make("not_found", "No such file: " + path));
}

// Runs the executor until the send has answered, as the owning event loop would.
Exchange exchangeWith(HttpClient& client, ManualExecutor& executor, const SendOptions& options,
    const BinaryFileReader& readFile = noFiles)
{
    // Stays empty until the callback fills it, so it also serves as the loop's end condition. The
    // callback holds it by reference, which works because this function does not return before the
    // callback has run.
    std::optional<Exchange> answer;
    sendRequest(
        client, executor, options, readFile, [&](Exchange exchange) { answer = std::move(exchange); });
    // There is no time limit here: the loop ends only when the send answers, be it with a response
    // or an error.
    while (!answer) {
        executor.runPending();
        // Sleeping between polls keeps the wait from spinning at full load.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // `*answer` is not a plain local name, so without std::move the exchange would be copied.
    return std::move(*answer);
}

// googletest builds a new fixture object for each test, so every TEST_F starts with its own
// server, client and executor.
class TransportTest : public ::testing::Test {
protected:
    // For tests that judge the outcome themselves, above all expected failures. The exchange's
    // cookies are dropped here; a test that needs them calls exchangeWith.
    SendOutcome attempt(const SendOptions& options, const BinaryFileReader& readFile = noFiles)
    {
        return exchangeWith(m_client, m_executor, options, readFile).outcome;
    }

    // For tests that need a response. ADD_FAILURE records a failed send without ending the test,
    // and the default Response lets the caller's checks run on without reading a value that is not
    // there.
    Response send(const SendOptions& options, const BinaryFileReader& readFile = noFiles)
    {
        SendOutcome outcome = attempt(options, readFile);
        if (!outcome) {
            ADD_FAILURE() << "no answer: " << outcome.error().cause;
            return {};
        }
        return std::move(*outcome);
    }

    SendOptions get(std::string_view path) const
    {
        SendOptions options;
        options.url = m_server.url(path);
        return options;
    }

    // The status check does not stop the test, so the body is parsed whatever the status was; the
    // message prints the body to show what came instead.
    Json echoed(const SendOptions& options)
    {
        const Response response = send(options);
        EXPECT_EQ(response.metadata.status, 200) << response.body;
        return Json::parse(response.body);
    }

    // Received names are folded to lower case but `name` is not, so callers must pass it in lower
    // case. Repeated headers are joined with "|", which tells two separate lines ("a|b") from one
    // line holding a merged value ("a, b").
    static std::string header(const Json& echo, std::string_view name)
    {
        std::string values;
        for (const Json& pair : echo["headers"]) {
            std::string key = pair[0].get<std::string>();
            // The lambda takes unsigned char because std::tolower is undefined for negative
            // values, which a plain char may hold.
            std::transform(
                key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            if (key == name)
                values += (values.empty() ? "" : "|") + pair[1].get<std::string>();
        }
        // A header that was not sent and one sent with an empty value both give "<absent>".
        return values.empty() ? "<absent>" : values;
    }

    // Members are destroyed in reverse order, so the server outlives the client that connects to
    // it.
    FakeHttpServer m_server;
    HttpClient m_client;
    ManualExecutor m_executor;
};

} // namespace

TEST_F(TransportTest, TimesOutWaitingForTheHeadButNeverDuringTheBody)
{
    SendOptions slowHead = get("/slow-head?ms=1000");
    slowHead.timeout_ms = 100;
    const SendOutcome late = attempt(slowHead);
    // ASSERT ends the test here on a response, because the next lines read error(), which only a
    // failed outcome holds.
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, FailureKind::Timeout);
    EXPECT_EQ(late.error().cause, "Request timed out after 100 ms");

    // The delay of 150 is again above the limit of 100, but it now applies to the body, and all
    // three chunks must still arrive.
    SendOptions slowBody = get("/slow-body?chunks=3&ms=150");
    slowBody.timeout_ms = 100;
    const Response complete = send(slowBody);
    EXPECT_EQ(complete.metadata.status, 200);
    EXPECT_EQ(complete.body, "chunk;chunk;chunk;");
}

TEST_F(TransportTest, BuildsTheResponseFromWhatArrived)
{
    const Response cookies = send(get("/cookies"));
    // Set-Cookie stays a list while Vary below is one string. A cookie can contain commas itself,
    // as in an Expires date, so joined cookies could not be split again reliably.
    EXPECT_EQ(cookies.metadata.headers["set-cookie"], Json::array({ "a=1; Path=/", "b=2; HttpOnly" }));
    EXPECT_EQ(cookies.metadata.size_bytes, 7);

    const Response vary = send(get("/vary"));
    EXPECT_EQ(vary.metadata.headers["vary"], "Accept, Origin");

    const Response empty = send(get("/status/204"));
    EXPECT_EQ(empty.metadata.status, 204);
    EXPECT_EQ(empty.body, "");
    EXPECT_EQ(empty.metadata.size_bytes, 0);

    // The bytes as received, whatever their character set: the size is what came.
    const Response latin1 = send(get("/latin1"));
    // In ISO-8859-1 \xE9 is one byte, which makes four in all; converted to UTF-8 it would be two
    // and the size five.
    EXPECT_EQ(latin1.body, "caf\xE9");
    EXPECT_EQ(latin1.metadata.size_bytes, 4);

    const Response binary = send(get("/bytes?n=102400"));
    EXPECT_EQ(binary.body.size(), 102400u);
    EXPECT_EQ(binary.metadata.size_bytes, 102400);

    // Any status a server sends is an answer.
    EXPECT_EQ(send(get("/status/999")).metadata.status, 999);

    // The body and size_bytes describe the decoded text, 16 characters long. transferredBytes is
    // compared only for being different, so the test does not depend on the exact compressed
    // length.
    const Response gzip = send(get("/gzip"));
    EXPECT_EQ(gzip.body, "compressed hello");
    EXPECT_EQ(gzip.metadata.size_bytes, 16);
    ASSERT_TRUE(gzip.metadata.transferredBytes);
    EXPECT_NE(*gzip.metadata.transferredBytes, 16);

    // Names are collected in iteration order, so the comparison fails on a missing, an extra or a
    // reordered member.
    const Json metadata = gzip.metadata;
    std::vector<std::string> members;
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        members.push_back(it.key());
    EXPECT_EQ(members,
        (std::vector<std::string> {
            "status", "time_ms", "headers", "size_bytes", "timings", "httpVersion", "transferredBytes" }));
    EXPECT_EQ(metadata["httpVersion"], "HTTP/1.1");
    for (const char* phase : { "dns", "connect", "tls", "ttfb", "download" })
        EXPECT_TRUE(metadata["timings"][phase].is_number()) << phase;
}

TEST_F(TransportTest, HonoursTheRedirectSetting)
{
    // With following off the 302 itself is the answer, and its location is kept relative, as the
    // server sent it.
    SendOptions manual = get("/redirect/2");
    manual.followRedirects = false;
    const Response first = send(manual);
    EXPECT_EQ(first.metadata.status, 302);
    EXPECT_EQ(first.metadata.headers["location"], "/redirect/1");

    // The limit is inclusive: this path takes two hops, so a maximum of 2 arrives and a maximum of
    // 1 fails instead of returning the last 302.
    SendOptions followed = get("/redirect/2");
    followed.followRedirects = true;
    followed.maxRedirects = 2;
    EXPECT_EQ(send(followed).body, "arrived");

    followed.maxRedirects = 1;
    const SendOutcome tooMany = attempt(followed);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error().kind, FailureKind::TooManyRedirects);
}

TEST_F(TransportTest, CookiesSetOnARedirectHopGoWithTheNextHopAndComeBack)
{
    SendOptions options = get("/cookies/set?a=1");
    options.followRedirects = true;
    options.maxRedirects = 10;
    // Calls exchangeWith directly because the fixture's helpers drop the cookies.
    const Exchange exchange = exchangeWith(m_client, m_executor, options);
    ASSERT_TRUE(exchange.outcome);
    EXPECT_EQ(exchange.outcome->body, "cookies: a=1");
    ASSERT_EQ(exchange.cookies.size(), 1u);
    // The cookie is reported with the URL of the hop that set it, not the one where the redirects
    // ended.
    EXPECT_EQ(exchange.cookies[0].url, m_server.url("/cookies/set?a=1"));
    EXPECT_TRUE(exchange.cookies[0].header.starts_with("a=1")) << exchange.cookies[0].header;
}

TEST_F(TransportTest, PutsTheCleanedRequestOnTheWire)
{
    SendOptions options = get("/echo");
    options.method = "POST";
    options.body = "text";
    // Each entry shows one rule: the two X-Token rows merge into "a, b" in order, Accept loses the
    // copy of its own name in the value, and Origin and the empty header are not sent.
    options.headers.entries = { { "X-Token", "a" }, { "x-token", "b" },
        { "Accept", "Accept: application/json" }, { "Origin", "http://evil.test" }, { "X-Empty", "" } };
    const Json echo = echoed(options);
    EXPECT_EQ(echo["body"], "text");
    EXPECT_EQ(header(echo, "x-token"), "a, b");
    // Names go out as typed.
    bool typedName = false;
    // Reads the raw pairs because header() folds case and would hide a changed spelling.
    for (const Json& pair : echo["headers"])
        typedName |= pair[0] == "X-Token";
    EXPECT_TRUE(typedName) << echo["headers"].dump();
    EXPECT_EQ(header(echo, "accept"), "application/json");
    EXPECT_EQ(header(echo, "user-agent"), "Brindlet/1.0");
    EXPECT_EQ(header(echo, "content-type"), "text/plain;charset=UTF-8");
    EXPECT_EQ(header(echo, "origin"), "<absent>");
    EXPECT_EQ(header(echo, "x-empty"), "<absent>");

    // A value is encoded once, so none of its characters changes the query's meaning.
    SendOptions raw = get("/echo?typed=x%20y");
    raw.params = { { { "q", "hello world&x=1+#?é" } } };
    raw.autoEncodeUrl = false;
    EXPECT_EQ(echoed(raw)["target"], "/echo?typed=x%20y&q=hello%20world%26x%3D1%2B%23%3F%C3%A9");
    // With encoding on, the typed part of the query is rewritten as well: x%20y becomes x+y, and
    // the space in the parameter becomes "+" instead of "%20".
    raw.autoEncodeUrl = true;
    EXPECT_EQ(echoed(raw)["target"], "/echo?typed=x+y&q=hello+world%26x%3D1%2B%23%3F%C3%A9");
}

TEST_F(TransportTest, SendsFormFilesReadThroughTheReader)
{
    SendOptions options = get("/echo");
    options.method = "POST";
    // This type must give way: a multipart body can only be split with the boundary named in its
    // own Content-Type.
    options.headers.entries = { { "Content-Type", "application/json" } };
    options.formData
        = std::vector<FormDataRow> { textRow("note", "hi"), fileRow("doc", "/data/a.txt", "a.txt") };
    // The reader returns Base64 while the echo is expected to show the plain bytes, so the
    // decoding is tested too. Putting the path into the content proves which path the reader was
    // given.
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

TEST_F(TransportTest, AFailureIsNoResponseAndSaysWhatWentWrong)
{
    brindlet::test::ResettingServer resetting;
    struct Case {
        const char* label;
        SendOptions options;
        FailureKind kind;
        std::string cause; // exact when it does not end in "*", else a prefix
    };
    SendOptions badHeader = get("/echo");
    badHeader.headers.entries = { { "X Token", "a" } };
    // No reader is passed in the loop below, so noFiles refuses this path. The expected cause is
    // the transport's own wording, not the reader's "No such file".
    SendOptions unreadableFile = get("/echo");
    unreadableFile.method = "POST";
    unreadableFile.formData = std::vector<FormDataRow> { fileRow("f", "/missing.txt") };
    SendOptions missingBinary = get("/echo");
    missingBinary.method = "POST";
    missingBinary.binaryPath = "/no/such/upload.bin";
    SendOptions reset;
    reset.url = resetting.url();
    SendOptions unreachable;
    // This case relies on nothing listening on port 1 of the machine that runs the tests.
    unreachable.url = "http://127.0.0.1:1/";
    SendOptions badUrl;
    badUrl.url = "http://exa mple.test/";
    SendOptions unknownHost;
    // The .invalid domain is reserved and never resolves, so the lookup fails on any network.
    unknownHost.url = "http://no-such-host.invalid/";
    SendOptions tls;
    // Speaks TLS to the fake server's port, so the connection opens but the handshake fails.
    tls.url = "https://127.0.0.1:" + std::to_string(m_server.port()) + "/";
    const Case cases[] = {
        { "header name", badHeader, FailureKind::Preparation, "Invalid header name: \"X Token\"" },
        { "form file", unreadableFile, FailureKind::Preparation, "Failed to read file: /missing.txt" },
        { "binary file", missingBinary, FailureKind::Preparation,
            "The file of the binary body does not exist: /no/such/upload.bin" },
        { "reset", reset, FailureKind::Reset, "*" },
        { "unreachable", unreachable, FailureKind::Refused, "Failed to connect to 127.0.0.1 port 1*" },
        { "bad URL", badUrl, FailureKind::Preparation, "Invalid URL*" },
        { "unknown host", unknownHost, FailureKind::Dns, "Could not resolve host*" },
        { "not TLS", tls, FailureKind::Tls, "*" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SendOutcome outcome = attempt(c.options);
        // A case that unexpectedly gets a response ends the whole test, so the cases after it do
        // not run.
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().kind, c.kind) << outcome.error().cause;
        const std::string& cause = outcome.error().cause;
        EXPECT_FALSE(cause.empty());
        // "Invalid URL*" is compared as the prefix "Invalid URL". A lone "*" leaves an empty
        // prefix that matches everything, so for those cases only the check for a non-empty cause
        // counts.
        if (c.cause.ends_with("*")) {
            EXPECT_TRUE(cause.starts_with(c.cause.substr(0, c.cause.size() - 1))) << cause;
        } else {
            EXPECT_EQ(cause, c.cause);
        }
    }
}

TEST(TransportHttpbin, ExchangesWithARealServer)
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    if (!base)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set; scripts/run-tests.sh starts httpbin";
    HttpClient client;
    ManualExecutor executor;
    // A failed send becomes a default Response here, so it shows up as a wrong status or as a body
    // that does not parse.
    const auto send = [&](const SendOptions& options, const BinaryFileReader& readFile) {
        return exchangeWith(client, executor, options, readFile).outcome.value_or(Response {});
    };

    // The body parses as JSON only if the client has undone the compression, so the parse is the
    // real check for each coding.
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

    // Three hops fail with a maximum of 2 and succeed with 3, the same inclusive limit as with the
    // fake server.
    SendOptions redirects;
    redirects.url = std::string(base) + "/redirect/3";
    redirects.followRedirects = true;
    redirects.maxRedirects = 2;
    EXPECT_FALSE(exchangeWith(client, executor, redirects, noFiles).outcome);
    redirects.maxRedirects = 3;
    EXPECT_EQ(send(redirects, noFiles).metadata.status, 200);

    // A cookie set on a hop that is followed comes back on the next one.
    SendOptions cookies;
    cookies.url = std::string(base) + "/cookies/set?a=1";
    cookies.followRedirects = true;
    // maxRedirects keeps its default here, which must allow at least the one hop to the cookie
    // listing.
    const Exchange exchange = exchangeWith(client, executor, cookies, noFiles);
    ASSERT_TRUE(exchange.outcome);
    EXPECT_EQ(Json::parse(exchange.outcome->body)["cookies"]["a"], "1");
    EXPECT_EQ(exchange.cookies.size(), 1u);
}
