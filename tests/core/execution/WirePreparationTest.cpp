/*
 * Checks how a SendOptions becomes the WireRequest that is sent: the final URL, the merged
 * headers, the body or body file, the redirect limit, peer verification and the timeout. Cases
 * that should succeed go through prepared(), while refusals call prepareWireRequest directly to
 * look at the error. Form files are read through an injected callback that returns base64 text, so
 * those cases touch no disk; the binary body test writes a real temporary file instead. The last
 * two tests exercise the multipart builder and the JSON reading of SendOptions on their own.
 */
#include "core/execution/WirePreparation.h"
#include "core/execution/MultipartForm.h"
#include "core/execution/SendOptions.h"
#include "core/model/Base64.h"
#include "core/model/JsonRecord.h"

#include "support/FormRows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace brindlet;
using brindlet::test::fileRow;
using brindlet::test::textRow;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// The default reader refuses every path, so a case that reads a form file without supplying its
// own reader shows up as a failure.
Result<std::string> noFiles(const std::string& path)
{
    return std::unexpected(Error::make("not_found", "No such file: " + path));
}

// A refusal is reported without stopping the test, and an empty WireRequest is returned so that
// the caller's remaining checks still run.
WireRequest prepared(const SendOptions& options, const BinaryFileReader& readFile = noFiles)
{
    auto wire = prepareWireRequest(options, readFile);
    // The streamed text is evaluated only when the check fails, so error() is not called on a
    // result that holds a value.
    EXPECT_TRUE(wire.has_value()) << wire.error().message;
    return wire.value_or(WireRequest {});
}

std::string lowerCased(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // can be, hence the cast to unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The caller must pass the name in lower case, because only the stored key is folded. The first
// match wins, and "<absent>" tells a missing header from one with an empty value.
std::string headerOf(const WireRequest& wire, std::string_view name)
{
    for (const auto& [key, value] : wire.headers) {
        if (lowerCased(key) == name)
            return value;
    }
    return "<absent>";
}

} // namespace

TEST(WirePreparation, BuildsTheFinalUrl)
{
    struct Case {
        std::string url;
        // An absent list and an empty list are separate inputs, and so are an unset and a false
        // autoEncode.
        std::optional<Params> params;
        std::optional<bool> autoEncode;
        std::string expected;
    };
    // The rows pin down when an existing query is rewritten. With auto-encoding on and a usable
    // param, x=a%20b is written again as x=a+b; with no usable param, or with encoding off, it
    // stays as typed. Added values are escaped in either mode: 1+1=2% becomes 1%2B1%3D2%25, since
    // a bare plus could be read back as a space. A row with an empty key is skipped, and params go
    // in before the fragment.
    const Case cases[] = {
        { "HTTP://Example.COM:80/a/../b", std::nullopt, std::nullopt, "http://example.com/b" },
        { "http://x.test", Params {}, std::nullopt, "http://x.test/" },
        { "http://x.test/?x=a%20b", Params {}, true, "http://x.test/?x=a%20b" },
        { "http://x.test/?x=a%20b", Params { { "", "skipped" } }, true, "http://x.test/?x=a%20b" },
        { "http://x.test/?x=a%20b", Params { { "p", "1" } }, true, "http://x.test/?x=a+b&p=1" },
        { "http://x.test/", Params { { "q", "a&b=c" } }, true, "http://x.test/?q=a%26b%3Dc" },
        { "http://x.test/", Params { { "q", "a&b=c" } }, std::nullopt, "http://x.test/?q=a%26b%3Dc" },
        { "http://x.test/", Params { { "q", "a&b=c" } }, false, "http://x.test/?q=a%26b%3Dc" },
        { "http://x.test/?x=1", Params { { "q", "1+1=2%" }, { "r", "" } }, false,
            "http://x.test/?x=1&q=1%2B1%3D2%25&r=" },
        { "http://x.test/?x=a%20b", Params { { "q", "#?/" } }, false, "http://x.test/?x=a%20b&q=%23%3F%2F" },
        { "http://x.test/", Params { { "q", "a b\"<'>é" } }, false,
            "http://x.test/?q=a%20b%22%3C%27%3E%C3%A9" },
        { "http://x.test/#frag", Params { { "q", "1" } }, false, "http://x.test/?q=1#frag" },
    };
    for (const Case& c : cases) {
        SendOptions options;
        options.url = c.url;
        options.params = c.params;
        options.autoEncodeUrl = c.autoEncode;
        EXPECT_EQ(prepared(options).url, c.expected) << c.url;
    }
}

TEST(WirePreparation, RefusesAUrlThatDoesNotParse)
{
    // Adding params must neither rescue an unparsable URL nor change the error, so both variants
    // run.
    for (const bool withParams : { false, true }) {
        SendOptions options;
        options.url = "not a url";
        if (withParams)
            options.params = Params { { "a", "1" } };
        const auto wire = prepareWireRequest(options, noFiles);
        ASSERT_FALSE(wire.has_value());
        EXPECT_NE(wire.error().message.find("Invalid URL"), std::string::npos) << wire.error().message;
    }
}

TEST(WirePreparation, CleansAndMergesHeaders)
{
    SendOptions options;
    options.url = "http://x.test/";
    // Each entry shows one rule. An empty value, Origin, Referer and the Sec- names are dropped. A
    // value that repeats its own header name loses that prefix and the outer spaces, but only when
    // the case matches, so X-Pasted keeps its text. Names that differ only in case are joined
    // under the first spelling, giving "a, b".
    options.headers.entries = {
        { "X-Empty", "" },
        { "Origin", "http://evil.test" },
        { "Referer", "http://page.test" },
        { "Sec-Fetch-Mode", "cors" },
        { "sec-ch-ua-platform", "Linux" },
        { "Accept", "Accept:  application/json " },
        { "X-Pasted", "x-pasted: kept whole" },
        { "X-Token", "a" },
        { "x-token", "b" },
    };
    const WireRequest wire = prepared(options);
    // The vectors are compared in order, so this also fixes that headers keep their input order
    // and the default User-Agent comes last.
    const std::vector<HeaderPair> expected = {
        { "Accept", "application/json" },
        { "X-Pasted", "x-pasted: kept whole" },
        { "X-Token", "a, b" },
        { "User-Agent", "Brindlet/1.0" },
    };
    EXPECT_EQ(wire.headers, expected);
    EXPECT_EQ(wire.method, "GET");
    EXPECT_TRUE(wire.body.empty());
}

TEST(WirePreparation, KeepsTheUsersAgentInAnyCase)
{
    SendOptions options;
    options.url = "http://x.test/";
    options.headers.entries = { { "USER-AGENT", "probe/2" } };
    // Comparing the whole list proves that no second, default agent is added beside the user's.
    EXPECT_EQ(prepared(options).headers, (std::vector<HeaderPair> { { "USER-AGENT", "probe/2" } }));
}

TEST(WirePreparation, SendsATextBodyOnlyForMethodsThatCarryOne)
{
    struct Case {
        std::optional<std::string> method;
        std::optional<std::string> contentType;
        std::string body;
        std::string expectedBody;
        std::string expectedType;
    };
    // Method names are matched by exact case, so "post" is sent as written but carries no body.
    // The DELETE row has no text, and shows that the default content type is not added for an
    // empty body.
    const Case cases[] = {
        { "POST", std::nullopt, "hello", "hello", "text/plain;charset=UTF-8" },
        { "PUT", "application/json", "{}", "{}", "application/json" },
        { "DELETE", std::nullopt, "", "", "<absent>" },
        { "GET", std::nullopt, "ignored", "", "<absent>" },
        { std::nullopt, std::nullopt, "ignored", "", "<absent>" },
        { "post", std::nullopt, "ignored", "", "<absent>" },
    };
    for (const Case& c : cases) {
        SendOptions options;
        options.url = "http://x.test/";
        options.method = c.method;
        options.body = c.body;
        if (c.contentType)
            options.headers.entries = { { "Content-Type", *c.contentType } };
        const WireRequest wire = prepared(options);
        SCOPED_TRACE(c.method.value_or("<absent>"));
        EXPECT_EQ(wire.method, c.method.value_or("GET"));
        EXPECT_EQ(wire.body, c.expectedBody);
        EXPECT_EQ(headerOf(wire, "content-type"), c.expectedType);
    }
}

TEST(WirePreparation, EncodesFormDataWithFilesAndItsOwnContentType)
{
    SendOptions options;
    options.url = "http://x.test/";
    options.method = "POST";
    // Neither of these may survive: the multipart type has to carry the boundary used in the body,
    // so it replaces every spelling the user set.
    options.headers.entries = { { "Content-Type", "application/json" }, { "content-type", "text/plain" } };
    options.body = "ignored for form-data";
    // Three rows must leave no part behind: the disabled one, the one without a key and the file
    // row with an empty path.
    options.formData = std::vector<FormDataRow> {
        textRow("name", "Ada"),
        textRow("off", "x", false),
        textRow("", "no key"),
        fileRow("doc", "/tmp/doc.bin", "doc.bin"),
        fileRow("anon", "/tmp/doc.bin"),
        fileRow("nopath", "", "skipped"),
    };
    std::vector<std::string> reads;
    // The callback records each path, which shows one read per file row kept, even when two rows
    // name the same file.
    const auto readFile = [&](const std::string& path) -> Result<std::string> {
        reads.push_back(path);
        // The length is given because the literal starts with a NUL and would otherwise become an
        // empty string.
        return base64Encode(std::string("\x00\xFF", 2));
    };
    const WireRequest wire = prepared(options, readFile);
    EXPECT_EQ(reads, (std::vector<std::string> { "/tmp/doc.bin", "/tmp/doc.bin" }));

    const std::string type = headerOf(wire, "content-type");
    ASSERT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;
    // Counting is needed here because headerOf stops at its first match and would hide a
    // duplicate.
    EXPECT_EQ(std::count_if(wire.headers.begin(), wire.headers.end(),
                  [](const auto& h) { return lowerCased(h.first) == "content-type"; }),
        1);
    // The boundary is not known beforehand, so it is taken from the header; that also proves
    // header and body agree on it.
    const std::string boundary = type.substr(type.find('=') + 1);
    const std::string file = std::string("\x00\xFF", 2);
    // The file parts hold the two decoded bytes, not the base64 text. The "anon" row has no file
    // name, so it takes the last part of its path, doc.bin.
    const std::string expected = "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nAda\r\n" + "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"doc.bin\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + file + "\r\n" + "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"anon\"; filename=\"doc.bin\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + file + "\r\n" + "--" + boundary + "--\r\n";
    EXPECT_EQ(wire.body, expected);
}

TEST(WirePreparation, SendsABinaryBodyFromItsFileWithATypeFromItsName)
{
    const std::string path = std::string(::testing::TempDir()) + "brindlet-wire-body.png";
    {
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before the request is prepared.
        std::ofstream(path, std::ios::binary) << "\x89PNG";
    }
    SendOptions options;
    options.url = "http://x.test/";
    options.method = "PUT";
    options.binaryPath = path;
    WireRequest wire = prepared(options);
    // The path is handed on and the body stays empty, so the file's content is not copied into the
    // request here.
    EXPECT_EQ(wire.bodyFile, path);
    EXPECT_TRUE(wire.body.empty());
    EXPECT_EQ(headerOf(wire, "content-type"), "image/png");

    options.headers.entries = { { "content-type", "application/x-custom" } };
    EXPECT_EQ(headerOf(prepared(options), "content-type"), "application/x-custom");

    // An empty path and a path to nothing are refused with the same code.
    for (const std::string& missing : { std::string(), std::string("/no/such/file.bin") }) {
        options.binaryPath = missing;
        const auto refused = prepareWireRequest(options, noFiles);
        ASSERT_FALSE(refused) << missing;
        EXPECT_EQ(refused.error().code, "file_unreadable");
    }
    std::remove(path.c_str());
}

TEST(WirePreparation, NamesTheFormFileThatCouldNotBeRead)
{
    struct Case {
        std::optional<std::string> fileName;
        std::string expected;
    };
    // The error shows the row's file name when it has one, otherwise the full path.
    for (const Case& c : { Case { "report.pdf", "Failed to read file: report.pdf" },
             Case { std::nullopt, "Failed to read file: /missing/report.pdf" } }) {
        SendOptions options;
        options.url = "http://x.test/";
        options.method = "POST";
        options.formData = std::vector<FormDataRow> { fileRow("f", "/missing/report.pdf", c.fileName) };
        const auto wire = prepareWireRequest(options, noFiles);
        ASSERT_FALSE(wire.has_value());
        EXPECT_EQ(wire.error().message, c.expected);
    }
}

TEST(WirePreparation, MapsTheTransferSettings)
{
    struct Case {
        std::optional<bool> follow;
        std::optional<int> maxRedirects;
        std::optional<int> expected;
    };
    // A limit counts only when following is explicitly on: true with 5 gives 5, false gives 0
    // whatever the limit, and an unset flag leaves the result unset even with 5.
    const Case cases[] = {
        { true, 5, 5 },
        { true, std::nullopt, std::nullopt },
        { false, 5, 0 },
        { std::nullopt, 5, std::nullopt },
    };
    for (const Case& c : cases) {
        SendOptions options;
        options.url = "http://x.test/";
        options.followRedirects = c.follow;
        options.maxRedirects = c.maxRedirects;
        EXPECT_EQ(prepared(options).maxRedirections, c.expected);
    }

    SendOptions options;
    options.url = "http://x.test/";
    EXPECT_TRUE(prepared(options).verifyPeer);
    EXPECT_FALSE(prepared(options).headTimeout);
    options.validateSsl = false;
    // Zero means no timeout, the same as leaving it out; 250 becomes 250 milliseconds.
    options.timeout_ms = 0;
    EXPECT_FALSE(prepared(options).verifyPeer);
    EXPECT_FALSE(prepared(options).headTimeout);
    options.timeout_ms = 250;
    EXPECT_EQ(prepared(options).headTimeout, std::chrono::milliseconds(250));
}

// In text values a lone LF or CR becomes CRLF and an existing CRLF is not doubled, while file
// bytes pass unchanged. Inside quoted names a quote becomes %22 and a line break %0D%0A, so
// neither can end the name or the header line.
TEST(MultipartForm, NormalisesLineBreaksAndEscapesQuotedNames)
{
    MultipartForm form("B");
    form.addText("a\"b\nc", "one\ntwo\rthree\r\nfour");
    form.addFile("f", "x\"y.txt", "raw\nbytes");
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=B");
    EXPECT_EQ(form.takeBody(),
        "--B\r\nContent-Disposition: form-data; name=\"a%22b%0D%0Ac\"\r\n\r\none\r\ntwo\r\nthree\r\nfour\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x%22y.txt\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nraw\nbytes\r\n--B--\r\n");
}

TEST(SendOptions, ReadsParamsAsListOrMapAndSkipsNullHeaders)
{
    const auto fromList = recordFromJson<SendOptions>(Json::parse(
        R"({"url":"http://x.test","headers":{"A":"1","B":null},"params":[{"key":"k","value":null},{"key":"j","value":"2"}],"timeout_ms":5})"));
    ASSERT_TRUE(fromList.has_value()) << fromList.error().message;
    EXPECT_EQ(fromList->headers.entries, (std::vector<TextMap::Entry> { { "A", "1" } }));
    // A null param value is read as empty text, while a null header is left out altogether.
    EXPECT_EQ(fromList->params, (Params { { "k", "" }, { "j", "2" } }));
    EXPECT_EQ(fromList->timeout_ms, 5);

    const auto fromMap
        = recordFromJson<SendOptions>(Json::parse(R"({"url":"u","params":{"z":"1","a":"2"}})"));
    ASSERT_TRUE(fromMap.has_value());
    // Map params keep the order of the JSON text; z stays before a, so they are not sorted by key.
    EXPECT_EQ(fromMap->params, (Params { { "z", "1" }, { "a", "2" } }));
    EXPECT_EQ(recordFromJson<SendOptions>(Json(*fromMap)).value(), *fromMap);

    const auto wrong = recordFromJson<SendOptions>(Json::parse(R"({"url":"u","params":[{"key":3}]})"));
    ASSERT_FALSE(wrong.has_value());
    // The error must give the path to the bad value, including its index in the list.
    EXPECT_NE(wrong.error().message.find("params[0].key"), std::string::npos) << wrong.error().message;
}
