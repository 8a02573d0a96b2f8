/*
 * Checks the functions that accept or refuse input, such as URLs, headers, bodies and names, and
 * those that hide secrets in text to be shown or logged. The checkers return a Verdict whose error
 * is compared word for word, so a changed message breaks these tests. Many checks run over tables
 * of input and expected result, and each such loop prints the input when a row fails.
 */
#include "core/execution/Validation.h"
#include "core/execution/Masking.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

struct UrlCase {
    std::string_view url;
    std::string_view error; // empty: valid
};

TEST(UrlCheck, AppliesTheFirstRuleThatFits)
{
    const UrlCase cases[] = {
        { "", "URL is required" },
        { "FILE:///etc/passwd", "Blocked: file: protocol is not allowed for security reasons" },
        { "javascript:alert(1)", "Blocked: javascript: protocol is not allowed for security reasons" },
        { "data:text/html,x", "Blocked: data: protocol is not allowed for security reasons" },
        { "{{base}}/users", "" },
        { "http://{{host}}:8080", "" },
        { "https://127.0.0.1/{{x}}", "" },
        { "ftp://{{host}}", "URL must start with http://, https://, or an environment variable" },
        { "not a url", "Invalid URL format" },
        { "ftp://example.com", "Invalid protocol. Allowed: https:, http:, ws:, wss:" },
        { "wss://example.com/socket", "" },
        { "http://169.254.169.254/latest", "BLOCKED: Cloud metadata endpoints are forbidden" },
        { "http://METADATA.google.internal/", "BLOCKED: Cloud metadata endpoints are forbidden" },
        { "http://metadata/", "BLOCKED: Cloud metadata endpoints are forbidden" },
        { "http://localhost:3000/a", "BLOCKED: Loopback addresses are forbidden" },
        { "http://127.0.0.1", "BLOCKED: Loopback addresses are forbidden" },
        { "https://mylocalhost.test", "BLOCKED: Loopback addresses are forbidden" },
        { "http://0/", "BLOCKED: Loopback addresses are forbidden" },
        { "http://[::1]:8080/", "BLOCKED: Loopback addresses are forbidden" },
        { "http://10.1.2.3", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://172.20.0.1", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://192.168.1.1", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://169.254.0.1", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://127.1.2.3", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://0x7f000002", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://224.0.0.1", "BLOCKED: Private IP ranges are forbidden for security" },
        { "http://172.32.0.1", "" },
        { "http://225.0.0.1", "" },
        { "http://[fe80::1]/", "BLOCKED: Private IPv6 addresses are forbidden" },
        { "http://[fd00::5]/", "BLOCKED: Private IPv6 addresses are forbidden" },
        { "http://[::ffff:10.0.0.1]/", "BLOCKED: Private IPv6 addresses are forbidden" },
        { "http://[2606:4700:4700::1111]/", "" },
        { "https://api.example.com/v1?q=1", "" },
    };
    for (const auto& [url, error] : cases) {
        const Verdict verdict = checkUrl(url);
        // An empty expected error stands for a valid URL, so an accepted URL must also carry no
        // message.
        EXPECT_EQ(verdict.valid, error.empty()) << url;
        EXPECT_EQ(verdict.error, error) << url;
    }
}

TEST(UrlCheck, PrivateAddressesPassWhenAllowedButMetadataDoesNot)
{
    // The option lifts the refusals for loopback, private IPv4 and private IPv6 addresses.
    // Metadata endpoints and blocked protocols stay refused.
    const UrlCheckOptions allow { true };
    for (std::string_view url :
        { "http://localhost:8080", "http://192.168.1.1", "http://[::1]/", "http://[fe80::1]/" })
        EXPECT_TRUE(checkUrl(url, allow).valid) << url;
    EXPECT_EQ(
        checkUrl("http://169.254.169.254/", allow).error, "BLOCKED: Cloud metadata endpoints are forbidden");
    EXPECT_FALSE(checkUrl("file:///x", allow).valid);
}

TEST(Validators, RefuseWithTheirMessages)
{
    EXPECT_EQ(checkHeader("Content-Length", "1").error,
        "Header \"Content-Length\" is managed by the system and cannot be modified");
    EXPECT_EQ(checkHeader("X Bad", "1").error, "Header name contains invalid characters");
    EXPECT_EQ(checkHeader("X-Ok", "a\nb").error, "Header value contains control characters");
    EXPECT_TRUE(checkHeader("X-Ok", "caf\u00e9").valid);

    // The limit is inclusive: 10 * 1048576 = 10485760 bytes pass and one more is refused.
    EXPECT_TRUE(checkBodySize(std::string(10 * 1048576, 'a')).valid);
    EXPECT_EQ(
        checkBodySize(std::string(10 * 1048576 + 1, 'a')).error, "Request body exceeds maximum size of 10MB");
    // The limit is given in megabytes and may be a fraction: 0.000001 * 1048576 is about 1.05
    // bytes, so two bytes are too many.
    EXPECT_EQ(checkBodySize("ab", 0.000001).error, "Request body exceeds maximum size of 1e-06MB");

    EXPECT_EQ(checkName(" \t").error, "Name is required");
    EXPECT_TRUE(checkName(std::string(100, 'a')).valid);
    EXPECT_EQ(checkName(std::string(101, 'a')).error, "Name must be less than 100 characters");
    // One hundred characters of two bytes each. Passing at 200 bytes shows that the length is
    // counted in characters.
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\u00e9";
    EXPECT_TRUE(checkName(accented).valid);
    EXPECT_EQ(checkName("a\x01").error, "Name contains invalid characters");

    EXPECT_TRUE(isEmail("first.last+tag@mail.example.org"));
    // Each address breaks one rule: no dot in the domain, nothing before the @, a digit in the
    // last label, a space, and an empty label after the @.
    for (std::string_view bad : { "a@b", "@x.org", "a@b.c1", "a b@c.org", "a@.org" })
        EXPECT_FALSE(isEmail(bad)) << bad;
    EXPECT_TRUE(isEnvVarName("base_Url2"));
    EXPECT_FALSE(isEnvVarName("2base"));
    EXPECT_FALSE(isEnvVarName("a-b"));
    EXPECT_TRUE(isApiKey("abcdefghij_klmnop-qrst"));
    EXPECT_FALSE(isApiKey("short"));
    EXPECT_TRUE(isApiKey("brd_live_" + std::string(32, 'x')));

    EXPECT_EQ(escapeHtml("<a href='x'>`=\"/"), "&lt;a href&#x3D;&#x27;x&#x27;&gt;&#x60;&#x3D;&quot;&#x2F;");
    EXPECT_EQ(sanitizeJson("{ \"a\" : [1, 2] }"), "{\"a\":[1,2]}");
    // Text that does not parse gives an empty object, not an error.
    EXPECT_EQ(sanitizeJson("{oops"), "{}");
    // The scheme is matched whatever its case, and a refused URL comes back as an empty string.
    EXPECT_EQ(sanitizeUrl("VBScript:x"), "");
    EXPECT_EQ(sanitizeUrl("https://x"), "https://x");
}

TEST(Masking, KeepsOnlyAFewCharactersInSight)
{
    // A bullet takes several bytes in UTF-8, so the std::string constructor that repeats one char
    // cannot build the run.
    const auto bullets = [](std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += "\u2022";
        return out;
    };
    // Text of up to eight characters stays as it is. The 26 letters keep 7 in front and 4 at the
    // end, with 15 bullets between, so the length is preserved; the "sk-" key keeps 7 and hides 44
    // of its 51. After "brd_live_" there are 32 bullets although only 10 characters follow, so
    // that mask does not give the length away.
    const std::pair<std::string, std::string> cases[] = {
        { "abcdefgh", "abcdefgh" },
        { "abcdefghijklmnopqrstuvwxyz", "abcdefg" + bullets(15) + "wxyz" },
        { "123456789", "12345678" + bullets(1) },
        { "sk-" + std::string(48, 'A'), "sk-AAAA" + bullets(44) },
        { "brd_live_abcdef_ghi", "brd_live_" + bullets(32) },
        { "brd_x", "brd_x" },
        { "", "" },
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(maskApiKey(text), masked) << text;
    EXPECT_EQ(maskApiKey("sk-abc", 2), "sk-abc" + bullets(0));
}

TEST(Masking, SanitizesLogsAndErrors)
{
    // A sensitive name is enough for a value to be replaced, even an empty string or a number. The
    // 20 characters of the Authorization value keep 4 at each end around 12 bullets.
    const Json logged = sanitizeForLog(Json {
        { "Authorization", "Bearer abcdefghijklm" },
        { "password", "" },
        { "author", 5 },
        { "nested", { { "list", Json::array({ Json { { "api_key", "k" } } }) } } },
        { "plain", "x" },
    });
    EXPECT_EQ(logged["Authorization"],
        "Bear\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022jklm");
    EXPECT_EQ(logged["password"], "***REDACTED***");
    EXPECT_EQ(logged["author"], "***REDACTED***");
    EXPECT_EQ(logged["nested"]["list"][0]["api_key"], "k");
    EXPECT_EQ(logged["plain"], "x");
    EXPECT_EQ(sanitizeForLog(Json { { "n", { { "token", 1 } } } }, false)["n"]["token"], 1);

    // The name is replaced together with its value and any quotes. A match ends where the value
    // does, so "&b" survives, and "token:" with nothing after it is left alone.
    const std::pair<std::string_view, std::string_view> errors[] = {
        { "failed with Bearer abc.DEF-123== here", "failed with ***REDACTED*** here" },
        { "apiKey: \"s3cr3t\" rejected", "***REDACTED*** rejected" },
        { "API-KEY=xyz&b", "***REDACTED***&b" },
        { "token='t0k' ok", "***REDACTED*** ok" },
        { "Password: hunter2!", "***REDACTED***" },
        { "password==", "***REDACTED***" },
        { "no secrets", "no secrets" },
        { "token:", "token:" },
    };
    for (const auto& [message, redacted] : errors)
        EXPECT_EQ(sanitizeError(message), redacted) << message;

    EXPECT_TRUE(isSensitiveValue("sk-" + std::string(48, 'a')));
    EXPECT_TRUE(isSensitiveValue("brd_test_1"));
    EXPECT_TRUE(isSensitiveValue(std::string(32, 'F')));
    // Base64 ends in at most two "=" signs, so the same text with three is not recognised.
    EXPECT_TRUE(isSensitiveValue(std::string(40, 'a') + "=="));
    EXPECT_FALSE(isSensitiveValue(std::string(40, 'a') + "==="));
    EXPECT_FALSE(isSensitiveValue("short"));

    Json secrets = { { "a", { 1, 2 } }, { "b", "x" } };
    // Works on the object passed in, not on a copy, and leaves it empty.
    clearSensitiveData(secrets);
    EXPECT_TRUE(secrets.empty());
}

} // namespace
} // namespace brindlet
