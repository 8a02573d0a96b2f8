// What the user composes in the editor is what reaches the server, byte for byte: each case
// goes through the one send path and the real transport to a server that keeps the bytes.

#include "ExecutionFakes.h"

#include "core/execution/HttpClient.h"
#include "core/execution/SendPipeline.h"
#include "core/host/LocalFileSystem.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "support/CaptureServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace brindlet {
namespace {

using namespace std::chrono_literals;
using test::CapturedParts;
using test::splitCaptured;

// The temporary stream is closed at the end of its statement, so the bytes are on disk before the
// path is returned. Binary mode keeps line endings and zero bytes as given.
std::string writeFile(const test::TempDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Matches a whole header line, including the case of its name: "x-lower: 1" is not found in
// "x-lower: 12". The request line has no line break before it, so tests check that one with
// starts_with.
bool hasLine(const std::string& head, const std::string& line)
{
    return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

// Runs the pipeline and transport against a local capture server, with a hand-driven executor.
// Members are built in declaration order and destroyed in reverse, so the store, executor,
// notifier and client must stay above the pipeline that is given them. GoogleTest builds a new
// fixture for each test, so captured requests and history start afresh.
class ComposeToWireTest : public ::testing::Test {
protected:
    ComposeToWireTest()
    {
        m_store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
        // The value holds double quotes and a line break, two things that can't stand unescaped in
        // a JSON string.
        m_store.dispatch(
            ops::environment::AddEnvironment { "Local", TextMap { { { "quote", "he said \"hi\"\n" } } } });
        // AddEnvironment is given no id here, so the id is read back from the state after the
        // first dispatch.
        m_store.dispatch(
            ops::environment::SetActiveEnvironment { m_store.state().environment.environments[0].id });
    }

    Request draft(std::string method, std::string path) const
    {
        Request r = makeEmptyRequest();
        r.method = std::move(method);
        r.url = m_server.url(path);
        return r;
    }

    /// Sends `request` as the editor does and waits for its outcome.
    void send(const Request& request)
    {
        // sendDraft takes no request: it sends the store's draft, so the request has to be loaded
        // first.
        m_store.dispatch(ops::request::LoadRequest { request });
        // Clears the previous outcome, which would otherwise pass for this send's result if no new
        // one arrived.
        m_outcome.reset();
        const SendPipeline::Handle handle = m_pipeline.sendDraft();
        // Work posted to the executor waits until runPending is called, so the loop alternates
        // between running it and giving the transport time. It gives up after 5000 turns of at
        // least 1 ms, about five seconds or more.
        for (int i = 0; i < 5000 && handle.running(); ++i) {
            m_executor.runPending();
            std::this_thread::sleep_for(1ms);
        }
        m_executor.advance(1s); // past the duplicate window
        // Two checks in one: an outcome arrived, and it holds a response, not a failure. An HTTP
        // error status such as 401 still counts as a response.
        EXPECT_TRUE(m_outcome && *m_outcome)
            << (m_outcome && !*m_outcome ? m_outcome->error().cause : "no outcome");
    }

    /// Sends `request` as the editor does and answers the bytes the server received.
    CapturedParts sendAndCapture(const Request& request)
    {
        // The count is taken before sending, so the check afterwards catches both a request that
        // never arrived and one sent twice.
        const std::size_t before = m_server.requests().size();
        send(request);
        const std::vector<std::string> received = m_server.requests();
        EXPECT_EQ(received.size(), before + 1);
        // If nothing arrived, empty parts are returned, so the caller's checks fail instead of
        // reading the last element of an empty list or an earlier request.
        return received.size() > before ? splitCaptured(received.back()) : CapturedParts {};
    }

    test::CaptureServer m_server;
    test::TempDir m_dir;
    ManualExecutor m_executor;
    Store m_store { m_executor };
    RecordingNotifier m_notifier;
    HttpClient m_client;
    std::optional<SendOutcome> m_outcome;
    // Only the first callback is filled in. It stores the outcome that send() waits to inspect,
    // and it runs while the executor is being driven by the test.
    SendPipeline m_pipeline { m_store, m_executor, m_notifier,
        transportSender(m_client, m_executor, files::readBinaryFile),
        { [this](const SendOutcome& outcome) { m_outcome = outcome; }, {}, {}, {} } };
};

TEST_F(ComposeToWireTest, TheServerReceivesWhatWasComposed)
{
    // The bytes count from 0 to 250 and start again, so byte 251 is 0. The data includes zero
    // bytes and line breaks, and its period doesn't divide a power-of-two buffer size, so a
    // shifted or repeated block would show.
    std::string binary(5000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i % 251);
    const std::string picture = writeFile(m_dir, "photo.png", binary);
    const std::string upload = writeFile(m_dir, "upload.txt", "file text");

    // Both steps are functions so that each request is built just before its own send, after the
    // fixture and the files above exist.
    struct Case {
        const char* label;
        std::function<Request()> compose;
        std::function<void(const CapturedParts&)> check;
    };
    const Case cases[] = {
        { "a parameter value holding query syntax is one value",
            [&] {
                Request r = draft("GET", "/search");
                // Each character with a meaning in a URL must be escaped: space is %20, & is %26,
                // = is %3D and + is %2B. The é is two bytes in UTF-8 and becomes %C3%A9.
                r.params = { { "q", "hello world&x=1#?+é", true, {} } };
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_TRUE(
                    wire.head.starts_with("GET /search?q=hello%20world%26x%3D1%23%3F%2B%C3%A9 HTTP/1.1\r\n"))
                    << wire.head;
            } },
        { "header names as typed",
            [&] {
                Request r = draft("GET", "/h");
                // One name is in mixed case and one in lower case, so changing either to a common
                // form would fail the case-sensitive line check.
                r.headers = { { "X-Request-ID", "abc", true, {} }, { "x-lower", "1", true, {} } };
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_TRUE(hasLine(wire.head, "X-Request-ID: abc")) << wire.head;
                EXPECT_TRUE(hasLine(wire.head, "x-lower: 1")) << wire.head;
            } },
        { "a JSON body keeps its text; a value placed in a string is escaped",
            [&] {
                Request r = draft("POST", "/json");
                r.bodyType = "json";
                // Parsing and rewriting this text would lose the odd spacing, the trailing zero of
                // 1.10 and the repeated key "n". Only the placeholder may change.
                r.body.json = "{\"a\" : \"{{quote}}\",\n    \"n\": 1.10, \"n\": 2}";
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_EQ(wire.body, "{\"a\" : \"he said \\\"hi\\\"\\n\",\n    \"n\": 1.10, \"n\": 2}");
                EXPECT_TRUE(hasLine(wire.head, "Content-Type: application/json")) << wire.head;
            } },
        { "a binary body is the file's bytes",
            [&] {
                Request r = draft("PUT", "/upload");
                r.bodyType = "binary";
                // The file holds a byte pattern and no real image, so the expected image/png has
                // to come from the .png extension.
                r.body.binaryPath = picture;
                return r;
            },
            [&](const CapturedParts& wire) {
                EXPECT_EQ(wire.body, binary);
                EXPECT_TRUE(hasLine(wire.head, "Content-Length: 5000")) << wire.head;
                EXPECT_TRUE(hasLine(wire.head, "Content-Type: image/png")) << wire.head;
            } },
        { "a url-encoded file is its bytes encoded under the field name, read when sent",
            [&] {
                Request r = draft("POST", "/encoded");
                r.bodyType = "binary";
                // Written when the case is composed. In the result ~ stays as it is, while *
                // becomes %2A and the final line break %0A.
                r.body.binaryPath = writeFile(m_dir, "query.txt", "a b&c=d~*\xC3\xA9\n");
                r.body.binaryUrlEncoded = "q";
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_EQ(wire.body, "q=a%20b%26c%3Dd~%2A%C3%A9%0A");
                EXPECT_TRUE(hasLine(wire.head, "Content-Type: application/x-www-form-urlencoded"))
                    << wire.head;
            } },
        { "a file part is named after its file",
            [&] {
                Request r = draft("POST", "/form");
                r.bodyType = "form-data";
                // The text row starts with @, which command-line curl would read as a file to
                // upload; here it must travel as plain text. The file row names no file name of
                // its own, so "upload.txt" comes from the path.
                r.body.formData
                    = std::vector<FormDataRow> { { "note", "@/etc/hostname", "text", true, {}, {} },
                          { "doc", upload, "file", true, std::nullopt, {} } };
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_NE(wire.body.find("name=\"note\"\r\n\r\n@/etc/hostname\r\n"), std::string::npos)
                    << wire.body;
                EXPECT_NE(wire.body.find("name=\"doc\"; filename=\"upload.txt\"\r\n"), std::string::npos)
                    << wire.body;
                EXPECT_NE(wire.body.find("\r\n\r\nfile text\r\n"), std::string::npos) << wire.body;
            } },
        { "a DELETE carries the body composed for it",
            [&] {
                Request r = draft("DELETE", "/items/1");
                // Many clients leave the body off a DELETE, so both the method and the body are
                // checked.
                r.bodyType = "raw";
                r.body.raw = "reason=duplicate";
                return r;
            },
            [](const CapturedParts& wire) {
                EXPECT_TRUE(wire.head.starts_with("DELETE /items/1 HTTP/1.1\r\n")) << wire.head;
                EXPECT_EQ(wire.body, "reason=duplicate");
            } },
    };
    // The cases run in turn against one server and one store, so each also shows that nothing from
    // the request before it leaks into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.check(sendAndCapture(c.compose()));
    }
}

// Digest, NTLM and AWS Signature v4 are carried out by libcurl: the server sees the scheme's own
// Authorization, never the secret itself.
TEST_F(ComposeToWireTest, TransportSchemesPutTheirOwnAuthorizationOnTheWire)
{
    Request ntlm = draft("GET", "/ntlm");
    ntlm.auth = AuthConfig {};
    // The type selects the scheme and the matching member carries its credentials; both have to be
    // set.
    ntlm.auth->type = "ntlm";
    ntlm.auth->ntlmAuth = BasicAuth { "CORP\\jo", "n-secret", {} };
    // Nine bytes fill exactly twelve base64 characters, so the prefix below is the same whatever
    // follows in the message.
    const CapturedParts negotiate = sendAndCapture(ntlm);
    // The first of NTLM's three messages: "NTLMSSP\0" and type 1.
    EXPECT_TRUE(negotiate.head.find("\r\nAuthorization: NTLM TlRMTVNTUAAB") != std::string::npos)
        << negotiate.head;

    Request aws = draft("POST", "/aws");
    aws.bodyType = "raw";
    aws.body.raw = "payload";
    aws.auth = AuthConfig {};
    aws.auth->type = "awsv4";
    // The secret key is given as a variable. The loop at the end searches for "he said", the start
    // of that variable's value.
    aws.auth->awsSigV4
        = AwsSigV4 { "AKIDEXAMPLE", "{{quote}}", "eu-west-1", "execute-api", "sess-token", {} };
    const CapturedParts signature = sendAndCapture(aws);
    EXPECT_TRUE(signature.head.find("\r\nAuthorization: AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/")
        != std::string::npos)
        << signature.head;
    // The credential scope has the date between the access key and the region. Checking the parts
    // on either side keeps the test independent of the day it runs.
    EXPECT_NE(signature.head.find("/eu-west-1/execute-api/aws4_request"), std::string::npos)
        << signature.head;
    EXPECT_NE(signature.head.find("\r\nX-Amz-Date: "), std::string::npos) << signature.head;
    EXPECT_TRUE(hasLine(signature.head, "X-Amz-Security-Token: sess-token")) << signature.head;
    EXPECT_EQ(signature.body, "payload");

    // Without the server's challenge Digest sends nothing; the password never travels.
    Request digest = draft("GET", "/digest");
    digest.auth = AuthConfig {};
    digest.auth->type = "digest";
    digest.auth->digestAuth = BasicAuth { "me", "d-secret", {} };
    const CapturedParts unchallenged = sendAndCapture(digest);
    EXPECT_EQ(unchallenged.head.find("Authorization"), std::string::npos) << unchallenged.head;

    // Covers all three sends of this test, heads and bodies alike.
    for (const std::string& request : m_server.requests()) {
        for (const char* secret : { "n-secret", "he said", "d-secret" })
            EXPECT_EQ(request.find(secret), std::string::npos) << request;
    }
}

// A real Digest exchange: challenge, answer, and the protected resource.
TEST_F(ComposeToWireTest, DigestAnswersARealServersChallenge)
{
    const char* httpbin = std::getenv("BRINDLET_HTTPBIN_URL");
    if (!httpbin)
        GTEST_SKIP() << "BRINDLET_HTTPBIN_URL is not set";
    // A wrong password still yields a response, with status 401, so send() accepts both rounds and
    // the status tells them apart.
    for (const auto& [password, status] : { std::pair { "passwd", 200 }, std::pair { "wrong", 401 } }) {
        Request r = makeEmptyRequest();
        // In httpbin this path sets the expected protection level, user and password, in that
        // order, so the server accepts "user" with "passwd".
        r.url = std::string(httpbin) + "/digest-auth/auth/user/passwd";
        r.auth = AuthConfig {};
        r.auth->type = "digest";
        r.auth->digestAuth = BasicAuth { "user", password, {} };
        // Uses send() and not sendAndCapture() because the request goes to httpbin and the capture
        // server would count nothing.
        send(r);
        ASSERT_TRUE(m_outcome && *m_outcome);
        EXPECT_EQ((*m_outcome)->metadata.status, status) << password;
        if (status == 200) {
            EXPECT_EQ(Json::parse((*m_outcome)->body).value("authenticated", false), true)
                << (*m_outcome)->body;
        }
    }
}

TEST_F(ComposeToWireTest, AReplayFromHistorySendsTheSameRequestOrSaysWhyItCannot)
{
    const std::string upload = writeFile(m_dir, "upload.txt", "file text");
    Request r = draft("POST", "/form");
    r.bodyType = "form-data";
    r.body.formData = std::vector<FormDataRow> { { "doc", upload, "file", true, std::nullopt, {} } };
    const CapturedParts first = sendAndCapture(r);

    // Taken as a copy because the replay below goes through the same pipeline and may change the
    // history. There has been one send so far, so the front entry belongs to it.
    const std::optional<Request> composed = m_store.state().history.entries.front().request.composed;
    ASSERT_TRUE(composed);
    const CapturedParts replay = sendAndCapture(*composed);
    // Compares the length, not the full text, since a multipart boundary can differ from one send
    // to the next.
    EXPECT_TRUE(hasLine(replay.head, "Content-Length: " + std::to_string(first.body.size()))) << replay.head;
    EXPECT_NE(replay.body.find("filename=\"upload.txt\"\r\n"), std::string::npos) << replay.body;

    // Once the file is gone the replay fails before anything is sent.
    std::filesystem::remove(upload);
    // Repeats the steps of send() by hand, because send() reports a test failure when the outcome
    // is an error, and here an error is expected.
    m_store.dispatch(ops::request::LoadRequest { *composed });
    const std::size_t before = m_server.requests().size();
    m_outcome.reset();
    m_pipeline.sendDraft();
    // Waits for the outcome itself, for at most 1000 turns. If none comes, the assertion below
    // prints the notices shown.
    for (int i = 0; i < 1000 && !m_outcome; ++i) {
        m_executor.runPending();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(m_outcome) << testing::PrintToString(m_notifier.texts());
    ASSERT_FALSE(*m_outcome);
    EXPECT_EQ(m_outcome->error().kind, FailureKind::Preparation);
    // The unchanged count shows that the server received nothing, not even a request without its
    // file.
    EXPECT_EQ(m_server.requests().size(), before);
}

} // namespace
} // namespace brindlet
