/*
 * Drives HttpClient over real sockets against small test servers and checks both what reaches the
 * server and what comes back. Most tests build a WireRequest with get(), adjust it and pass it to
 * exchange(), which turns the callback interface into a blocking call. The /echo address answers
 * with a JSON account of the request it got, which echoed() and echoedHeader() read. Failures are
 * checked by their kind and, where the wording matters, by a piece of the message.
 */
#include "core/execution/HttpClient.h"
#include "core/execution/WireRequest.h"
#include "support/FakeHttpServer.h"
#include "support/Http2Server.h"
#include "support/ResettingServer.h"
#include "support/TempDir.h"
#include "support/TlsCertificate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <future>

using namespace brindlet;
using brindlet::test::FakeHttpServer;

namespace {

// Blocks until the callback has filled the promise, which is why the lambda may refer to a local.
// The client has to call back exactly once: without a call this waits forever, and a second one
// would make set_value throw.
HttpClient::Outcome exchange(HttpClient& client, WireRequest request)
{
    std::promise<HttpClient::Outcome> outcome;
    client.send(
        std::move(request), [&](HttpClient::Outcome result) { outcome.set_value(std::move(result)); });
    return outcome.get_future().get();
}

WireRequest get(std::string url)
{
    WireRequest request;
    request.url = std::move(url);
    return request;
}

std::string writeFile(const brindlet::test::TempDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Takes the request by value, so the caller's copy keeps its method and has no body file.
WireRequest withBodyFile(WireRequest request, std::string path)
{
    request.method = "POST";
    request.bodyFile = std::move(path);
    return request;
}

// Keeps repeated headers as separate values in the order received. Names are compared exactly, so
// callers pass them in lower case, unlike echoedHeader, which ignores case.
std::vector<std::string> valuesOf(const std::vector<HeaderPair>& headers, std::string_view name)
{
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (key == name)
            values.push_back(value);
    }
    return values;
}

nlohmann::json echoed(const HttpClient::Outcome& result)
{
    EXPECT_TRUE(result.has_value()) << result.error().cause;
    return nlohmann::json::parse(result->body);
}

// Headers are echoed as a list of name and value pairs, and the first match wins. The "<absent>"
// marker keeps a missing header apart from one sent with an empty value.
std::string echoedHeader(const nlohmann::json& echo, std::string_view name)
{
    for (const auto& pair : echo["headers"]) {
        const std::string key = pair[0].get<std::string>();
        // This form of std::equal also compares lengths, so a name that merely begins with the
        // wanted one doesn't match.
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return pair[1].get<std::string>();
    }
    return "<absent>";
}

// Each test gets its own server and client, so connection counts start at zero. The client is
// declared last and is therefore destroyed before the server it talks to.
class HttpClientTest : public ::testing::Test {
protected:
    FakeHttpServer m_server;
    HttpClient m_client;
};

} // namespace

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAsGiven)
{
    WireRequest request = get(m_server.url("/echo?a=1"));
    request.method = "PATCH";
    request.headers = { { "x-first", "1" }, { "user-agent", "Brindlet/1.0" } };
    request.body = "payload";

    const nlohmann::json echo = echoed(exchange(m_client, request));
    EXPECT_EQ(echo["method"], "PATCH");
    EXPECT_EQ(echo["target"], "/echo?a=1");
    EXPECT_EQ(echo["body"], "payload");
    EXPECT_EQ(echoedHeader(echo, "x-first"), "1");
    EXPECT_EQ(echoedHeader(echo, "User-Agent"), "Brindlet/1.0");
    // libcurl's own defaults stay off the wire.
    EXPECT_EQ(echoedHeader(echo, "Content-Type"), "<absent>");
    EXPECT_EQ(echoedHeader(echo, "Expect"), "<absent>");
    EXPECT_EQ(echoedHeader(echo, "Origin"), "<absent>");
    // Looks for each coding on its own, so their order and any others offered don't matter.
    const std::string encodings = echoedHeader(echo, "Accept-Encoding");
    for (const char* coding : { "gzip", "br", "zstd" })
        EXPECT_NE(encodings.find(coding), std::string::npos) << coding;
}

TEST_F(HttpClientTest, PostWithoutBodySendsZeroLength)
{
    WireRequest request = get(m_server.url("/echo"));
    request.method = "POST";
    const nlohmann::json echo = echoed(exchange(m_client, request));
    EXPECT_EQ(echo["method"], "POST");
    // The header has to be present with the value 0; leaving it out would give "<absent>" here.
    EXPECT_EQ(echoedHeader(echo, "Content-Length"), "0");
}

TEST_F(HttpClientTest, ReportsHeadersStatusVersionAndTimings)
{
    const auto cookies = exchange(m_client, get(m_server.url("/cookies")));
    ASSERT_TRUE(cookies.has_value()) << cookies.error().cause;
    EXPECT_EQ(cookies->status, 200);
    EXPECT_EQ(cookies->httpVersion, "HTTP/1.1");
    // Set-Cookie can't be folded into one comma-separated value, because cookie dates contain
    // commas, so both must stay apart and in order.
    EXPECT_EQ(valuesOf(cookies->headers, "set-cookie"),
        (std::vector<std::string> { "a=1; Path=/", "b=2; HttpOnly" }));
    EXPECT_GE(cookies->timings.waitingMs, 0.0);

    const auto vary = exchange(m_client, get(m_server.url("/vary")));
    ASSERT_TRUE(vary.has_value());
    EXPECT_EQ(valuesOf(vary->headers, "vary"), (std::vector<std::string> { "Accept", "Origin" }));

    const auto noContent = exchange(m_client, get(m_server.url("/status/204")));
    ASSERT_TRUE(noContent.has_value());
    EXPECT_EQ(noContent->status, 204);
    EXPECT_EQ(noContent->body, "");

    // 600 lies outside the standard status classes but is still a response, not a transport
    // failure.
    const auto unusual = exchange(m_client, get(m_server.url("/status/600")));
    ASSERT_TRUE(unusual.has_value()) << unusual.error().cause;
    EXPECT_EQ(unusual->status, 600);
}

TEST_F(HttpClientTest, RemovesContentCodings)
{
    const auto gzip = exchange(m_client, get(m_server.url("/gzip")));
    ASSERT_TRUE(gzip.has_value()) << gzip.error().cause;
    EXPECT_EQ(gzip->body, "compressed hello");

    // The test server compresses text with brotli when the client offers it.
    const auto brotli = exchange(m_client, get(m_server.url("/echo")));
    ASSERT_TRUE(brotli.has_value());
    // The header still names the coding although the body has already been unpacked; the JSON
    // parse below would fail on compressed bytes.
    EXPECT_EQ(valuesOf(brotli->headers, "content-encoding"), std::vector<std::string> { "br" });
    EXPECT_EQ(nlohmann::json::parse(brotli->body)["method"], "GET");
}

TEST_F(HttpClientTest, StreamsABodyFromItsFile)
{
    brindlet::test::TempDir dir;
    // The pattern wraps within a byte: at i = 37, 37 * 7 = 259 is stored as 3. The size of 300000
    // is what the echoed Content-Length is compared with.
    std::string bytes(300'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string path = writeFile(dir, "upload.bin", bytes);
    WireRequest request = withBodyFile(get(m_server.url("/echo")), path);
    request.headers = { { "Content-Type", "application/octet-stream" } };
    const nlohmann::json echo = echoed(exchange(m_client, request));
    EXPECT_EQ(echoedHeader(echo, "content-length"), "300000");
    EXPECT_EQ(echo["method"], "POST");

    // An empty file still counts as a body: its length is announced as 0, not left out.
    const auto empty
        = exchange(m_client, withBodyFile(get(m_server.url("/echo")), writeFile(dir, "empty.bin", "")));
    EXPECT_EQ(echoedHeader(echoed(empty), "content-length"), "0");
}

TEST_F(HttpClientTest, FollowsRedirectsUpToTheLimit)
{
    struct Case {
        std::optional<int> limit;
        int hops;
        std::optional<int> status; // absent: the send fails
    };
    // A limit of 0 hands back the redirect itself, and a limit equal to the number of hops still
    // arrives. One hop too many is an error, not the last 302. Without a limit 3 hops pass and 21
    // don't, so a default limit applies.
    const Case cases[] = {
        { std::nullopt, 3, 200 },
        { 0, 1, 302 },
        { 3, 3, 200 },
        { 2, 3, std::nullopt },
        { std::nullopt, 21, std::nullopt },
    };
    for (const Case& c : cases) {
        WireRequest request = get(m_server.url("/redirect/" + std::to_string(c.hops)));
        request.maxRedirections = c.limit;
        const auto result = exchange(m_client, request);
        // An absent limit is printed as -1, a value none of the cases uses.
        SCOPED_TRACE(testing::Message() << "limit " << c.limit.value_or(-1) << ", hops " << c.hops);
        if (!c.status) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().kind, FailureKind::TooManyRedirects);
            continue;
        }
        ASSERT_TRUE(result.has_value()) << result.error().cause;
        EXPECT_EQ(result->status, *c.status);
        // One hop starts at /redirect/1, so the unfollowed response points to /redirect/0.
        if (*c.status == 302)
            EXPECT_EQ(valuesOf(result->headers, "location"), std::vector<std::string> { "/redirect/0" });
        else
            EXPECT_EQ(result->body, "arrived");
    }
}

TEST_F(HttpClientTest, HeadTimeoutCoversTheWaitButNotTheBody)
{
    // The server holds back the head for 1000 ms, ten times the limit, so the send has to end in a
    // timeout.
    WireRequest slowHead = get(m_server.url("/slow-head?ms=1000"));
    slowHead.headTimeout = std::chrono::milliseconds(100);
    const auto late = exchange(m_client, slowHead);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().kind, FailureKind::Timeout);

    // A single pause of 150 ms already exceeds the 100 ms limit. The send completes because the
    // limit stops counting once the head has arrived.
    WireRequest slowBody = get(m_server.url("/slow-body?chunks=3&ms=150"));
    slowBody.headTimeout = std::chrono::milliseconds(100);
    const auto complete = exchange(m_client, slowBody);
    ASSERT_TRUE(complete.has_value()) << complete.error().cause;
    EXPECT_EQ(complete->body, "chunk;chunk;chunk;");
}

TEST_F(HttpClientTest, RunsManySendsAtOnceAndCancelsOne)
{
    constexpr int kSends = 12;
    // Sized before the first send and never resized, so the references used by the callbacks stay
    // valid.
    std::vector<std::promise<HttpClient::Outcome>> outcomes(kSends);
    std::vector<HttpClient::TransferId> ids;
    for (int i = 0; i < kSends; ++i) {
        // The index is captured by value because the loop variable moves on before the answers
        // arrive.
        ids.push_back(m_client.send(get(m_server.url("/slow-head?ms=300")),
            [&, i](HttpClient::Outcome result) { outcomes[i].set_value(std::move(result)); }));
    }
    // The server waits 300 ms before answering, which leaves time to cancel this send while it is
    // under way. The others must not notice.
    m_client.cancel(ids[5]);
    for (int i = 0; i < kSends; ++i) {
        const auto result = outcomes[i].get_future().get();
        if (i == 5) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().kind, FailureKind::Cancelled);
            EXPECT_EQ(result.error().cause, "Request cancelled");
        } else {
            ASSERT_TRUE(result.has_value()) << result.error().cause;
            EXPECT_EQ(result->body, "late");
        }
    }
    m_client.cancel(ids[0]); // finished: ignored
}

TEST_F(HttpClientTest, UsesTheProxyFromTheEnvironment)
{
    ::setenv("http_proxy", m_server.url("").c_str(), 1);
    // Names under .invalid never resolve, so an answer can only have come through the proxy.
    const auto result = exchange(m_client, get("http://proxied.invalid/echo"));
    ::unsetenv("http_proxy");
    // A proxy receives the full URL as the request target, where a direct request would carry just
    // "/echo".
    EXPECT_EQ(echoed(result)["target"], "http://proxied.invalid/echo");
}

TEST_F(HttpClientTest, ReusesOneConnectionForSequentialSends)
{
    // Each send finishes before the next starts, so a single kept-open connection can serve all
    // five.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(exchange(m_client, get(m_server.url("/status/200"))).has_value());
    EXPECT_EQ(m_server.connectionsAccepted(), 1);
}

TEST_F(HttpClientTest, BadInputFailsWithAClearMessage)
{
    brindlet::test::ResettingServer resetting;
    struct Case {
        const char* label;
        WireRequest request;
        FailureKind kind;
        std::string fragment;
    };
    WireRequest spaceInName = get(m_server.url("/echo"));
    spaceInName.headers = { { "X Token", "a" } };
    WireRequest spaceInMethod = get(m_server.url("/echo"));
    // Copied as it is into the request line, this method would end that line early and start a
    // header of its own. It has to be refused as invalid.
    spaceInMethod.method = "GET /other HTTP/1.1\r\nX:";
    WireRequest lineBreakInValue = get(m_server.url("/echo"));
    // The same trick through a header value: the line break would turn the rest into a second
    // header.
    lineBreakInValue.headers = { { "X-Token", "a\r\nX-Injected: 1" } };
    const Case cases[] = {
        { "space in header name", spaceInName, FailureKind::Preparation, "Invalid header name: \"X Token\"" },
        { "line break in method", spaceInMethod, FailureKind::Preparation, "Invalid method" },
        { "line break in value", lineBreakInValue, FailureKind::Preparation,
            "Invalid value for header \"X-Token\"" },
        { "reset connection", get(resetting.url()), FailureKind::Reset, "" },
        { "nothing listening", get("http://127.0.0.1:1/"), FailureKind::Refused, "Failed to connect" },
        { "body cut short", get(m_server.url("/truncated")), FailureKind::Reset, "" },
        { "file scheme", get("file:///etc/passwd"), FailureKind::Preparation, "file" },
        { "not a URL", get("http://[::1"), FailureKind::Preparation, "" },
        { "missing body file", withBodyFile(get(m_server.url("/echo")), "/no/such/file"),
            FailureKind::Preparation, "Cannot read the body file /no/such/file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = exchange(m_client, c.request);
        // A response where a failure was expected prints its body, which shows what the server was
        // actually sent or answered.
        ASSERT_FALSE(result.has_value()) << result->body;
        EXPECT_EQ(result.error().kind, c.kind) << result.error().cause;
        EXPECT_FALSE(result.error().cause.empty());
        EXPECT_NE(result.error().cause.find(c.fragment), std::string::npos) << result.error().cause;
    }
}

TEST(HttpClientTls, InvalidCertificatesPassOnlyWhenAllowedAndHostNamesAreAlwaysChecked)
{
    // Declared before the server that uses it, so it is destroyed after it.
    const brindlet::test::TlsCertificate certificate;
    FakeHttpServer server(certificate);
    HttpClient client;
    const std::string byName = "https://localhost:" + std::to_string(server.port()) + "/status/200";
    const std::string byAddress = server.url("/status/200");
    struct Case {
        std::string url;
        bool verifyPeer;
        bool succeeds;
    };
    // All three reach the same server. With verification on, the untrusted certificate fails; with
    // it off, the name localhost passes, but the address doesn't, because the host name check
    // stays on.
    const Case cases[] = { { byName, true, false }, { byName, false, true }, { byAddress, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + (c.verifyPeer ? " verified" : " unverified"));
        WireRequest request = get(c.url);
        request.verifyPeer = c.verifyPeer;
        const auto result = exchange(client, request);
        EXPECT_EQ(result.has_value(), c.succeeds) << (result ? "" : result.error().cause);
        if (result) {
            // A time above zero shows that the handshake was measured.
            EXPECT_GT(result->timings.tlsMs, 0.0);
        }
    }
}

TEST(HttpClientHttp2, SpeaksHttp2WhenTheServerOffersIt)
{
    if (!brindlet::test::Http2Server::available())
        GTEST_SKIP() << "nghttpd is not installed";
    const brindlet::test::Http2Server server;
    server.serve("hello.json", R"({"hello":"h2"})");
    HttpClient client;
    // The request names no HTTP version, so the "HTTP/2" checked below is the outcome of what
    // client and server agree on.
    WireRequest request = get(server.url("/hello.json"));
    // Turns off the check of who issued the certificate, as in the TLS cases above; the host name
    // still has to match.
    request.verifyPeer = false;
    const auto result = exchange(client, request);
    ASSERT_TRUE(result.has_value()) << result.error().cause;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->httpVersion, "HTTP/2");
    EXPECT_EQ(result->body, R"({"hello":"h2"})");
}
