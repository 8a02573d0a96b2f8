/*
 * Checks how a typed request becomes what is handed to the transport. buildSendOptions merges
 * headers, authentication, parameters, body and settings into the outgoing options and, beside
 * them, a record of what was sent. prepareSend goes further: it resolves variables from a scope,
 * checks the resulting URL and returns either the prepared send or an error code. The tests build
 * a request, change the part in question and compare both halves of the result.
 */
#include "core/execution/RequestPreparation.h"
#include "core/model/Environment.h"
#include "core/model/Request.h"
#include "core/state/UiSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

// Starts from POST because a GET would drop the body and its Content-Type. With the defaults
// filled in, an untouched JSON body goes out as "{}".
Request post(std::string bodyType)
{
    Request r;
    r.method = "POST";
    r.url = "https://api.test/x";
    r.bodyType = std::move(bodyType);
    fillBodyDefaults(r.body);
    return r;
}

TEST(BuildSendOptions, BuildsHeadersAuthenticationAndParameters)
{
    Request r = post("json");
    // Rows without a key and disabled rows are dropped. Keys are compared with case here, so
    // "authorization" survives beside "Authorization", while the second "X" replaces the value of
    // the first.
    r.headers = { row("Authorization", "typed"), row("authorization", "lower"), row("X", "1"), row("X", "2"),
        row("", "no key"), row("Off", "x", false) };
    r.params = { row("q", "1"), row("", "2"), row("off", "3", false) };
    AuthConfig auth;
    auth.type = "bearer";
    auth.bearerToken = "tok";
    // The API key is added on top of the bearer scheme, so one request can carry both.
    auth.apiKeyEnabled = true;
    auth.apiKey = ApiKey { "api_key", "k", "query", {} };
    r.auth = auth;
    const PreparedSend prepared = buildSendOptions(r, UiState {});
    // The bearer token replaces the typed value but keeps its place at the front. Content-Type
    // comes last, added because no row supplied one.
    EXPECT_EQ(prepared.options.headers.entries,
        (TextMap { { { "Authorization", "Bearer tok" }, { "authorization", "lower" }, { "X", "2" },
                       { "Content-Type", "application/json" } } }
                .entries));
    EXPECT_EQ(prepared.options.params, (Pairs { { "q", "1" }, { "api_key", "k" } }));
    EXPECT_EQ(prepared.sent.headers, prepared.options.headers);
    EXPECT_EQ(
        prepared.sent.params, Json::parse(R"([{"key":"q","value":"1"},{"key":"api_key","value":"k"}])"));
    EXPECT_EQ(prepared.sent.body, "{}");
}

TEST(BuildSendOptions, EncodesEachAuthenticationScheme)
{
    // Uses a request without a body, and returns nullopt when the scheme produced no Authorization
    // header, so that absence can be told from an empty value.
    const auto authHeader = [](AuthConfig auth) {
        Request r = post("none");
        r.auth = std::move(auth);
        const PreparedSend prepared = buildSendOptions(r, UiState {});
        const std::string* value = prepared.options.headers.find("Authorization");
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    AuthConfig basic;
    basic.type = "basic";
    // Name and password are joined by a colon and encoded as UTF-8: 5 + 1 + 3 = 9 bytes, which
    // give twelve Base64 characters and no padding.
    basic.basicAuth = BasicAuth { "jos\u00e9", "\u20ac", {} };
    EXPECT_EQ(authHeader(basic), "Basic am9zw6k64oKs");
    // An empty password yields no header at all, even though the user name is set.
    basic.basicAuth->password = "";
    EXPECT_EQ(authHeader(basic), std::nullopt);
    // In this mode the token is used as it stands, and the empty password no longer matters.
    basic.basicAuthMode = "encoded";
    basic.basicAuthToken = "abc=";
    EXPECT_EQ(authHeader(basic), "Basic abc=");
    AuthConfig oauth;
    oauth.type = "oauth2";
    // An empty token type falls back to "Bearer"; any other is put in front of the token
    // unchanged.
    oauth.oauth2 = OAuth2 { "t", "", {} };
    EXPECT_EQ(authHeader(oauth), "Bearer t");
    oauth.oauth2->tokenType = "MAC";
    EXPECT_EQ(authHeader(oauth), "MAC t");
    AuthConfig imported;
    imported.type = "apikey";
    // With "header" as the place, the key travels under its own name and without a scheme word.
    imported.apiKey = ApiKey { "Authorization", "key-1", "header", {} };
    EXPECT_EQ(authHeader(imported), "key-1");
}

TEST(BuildSendOptions, SendsABodyOnlyForPostPutAndPatch)
{
    Request form = post("x-www-form-urlencoded");
    // Only the first row goes out. The space becomes "+" and "&" becomes "%26", so the value
    // cannot be split into two fields.
    form.body.urlencoded
        = std::vector<KeyValueRow> { row("a b", "c&d"), row("off", "x", false), row("", "y") };
    const PreparedSend encoded = buildSendOptions(form, UiState {});
    EXPECT_EQ(encoded.options.body, "a+b=c%26d");
    EXPECT_EQ(*encoded.options.headers.find("Content-Type"), "application/x-www-form-urlencoded");

    Request multipart = post("form-data");
    multipart.headers = { row("content-TYPE", "mine") };
    multipart.body.formData = std::vector<FormDataRow> { { "t", "v", "text", true, std::nullopt, {} },
        { "f", "/p", "file", true, "", {} }, { "g", "/q", "file", true, "q.bin", {} } };
    const PreparedSend parts = buildSendOptions(multipart, UiState {});
    EXPECT_EQ(parts.options.formData->size(), 3u);
    EXPECT_FALSE(parts.options.body);
    // The record names files instead of paths, with "unknown" standing in for an empty file name.
    EXPECT_EQ(parts.sent.body, "t=v&f=[file: unknown]&g=[file: q.bin]");

    Request raw = post("raw");
    raw.body.raw = "hello";
    // A raw body gets no guessed Content-Type.
    EXPECT_EQ(buildSendOptions(raw, UiState {}).options.headers.size(), 0u);

    Request binary = post("binary");
    binary.body.binaryPath = "/data/upload.bin";
    EXPECT_EQ(buildSendOptions(binary, UiState {}).options.binaryPath, "/data/upload.bin");

    // DELETE sends its body too.
    Request removal = post("json");
    removal.method = "DELETE";
    EXPECT_EQ(buildSendOptions(removal, UiState {}).options.body, "{}");

    // Methods are matched with case, so "post" is treated like GET here. Content-Type is left out
    // together with the body.
    for (std::string method : { "GET", "post", "HEAD" }) {
        Request r = post("json");
        r.method = method;
        const PreparedSend prepared = buildSendOptions(r, UiState {});
        EXPECT_FALSE(prepared.options.body) << method;
        EXPECT_FALSE(prepared.sent.body) << method;
        EXPECT_TRUE(prepared.options.headers.empty()) << method;
    }
}

TEST(BuildSendOptions, TakesEachSettingFromTheRequestElseTheGlobalDefaults)
{
    UiState ui;
    ui.globalRequestSettings->timeout_ms = 5000;
    ui.globalRequestSettings->followRedirects = true;
    Request r = post("none");
    r.settings = RequestSettings {};
    // An explicit false must win over the global true, so what counts is whether the request sets
    // a value, not whether that value is true.
    r.settings->followRedirects = false;
    r.settings->maxRedirects = 3;
    const SendOptions options = buildSendOptions(r, ui).options;
    EXPECT_EQ(options.timeout_ms, 5000);
    EXPECT_EQ(options.followRedirects, false);
    EXPECT_EQ(options.maxRedirects, 3);
    EXPECT_EQ(options.autoEncodeUrl, false);
    EXPECT_EQ(options.validateSsl, true);
    // Without global settings the timeout falls back to 0.
    ui.globalRequestSettings.reset();
    EXPECT_EQ(buildSendOptions(post("none"), ui).options.timeout_ms, 0);
}

TEST(PrepareSend, RefusesWhatCannotBeSentAndChecksTheResolvedUrl)
{
    Environment local;
    local.name = "Local";
    // The typed "{{base}}/x" shows no local address; only the resolved URL does, so the check has
    // to follow the substitution.
    local.variables.set("base", "http://127.0.0.1:8080");
    const VariableScope scope { &local, nullptr };
    struct Case {
        const char* label;
        std::string url;
        bool allowPrivate;
        std::string_view code; // empty: accepted
    };
    const Case cases[] = {
        { "no URL", "", false, kMissingUrl },
        { "unresolved", "https://{{host}}/x", false, kUnresolvedVariables },
        { "a variable leading to a local address", "{{base}}/x", false, kUnsafeUrl },
        { "local addresses allowed", "{{base}}/x", true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Request r = post("none");
        r.url = c.url;
        UiState ui;
        ui.allowPrivateNetworkAddresses = c.allowPrivate;
        const auto prepared = prepareSend(r, scope, ui);
        if (c.code.empty()) {
            // An ASSERT leaves the test here, before a failed result could be dereferenced below.
            ASSERT_TRUE(prepared) << prepared.error().message;
            EXPECT_EQ(prepared->options.url, "http://127.0.0.1:8080/x");
            // The options carry the resolved URL, while the record keeps the placeholder and the
            // whole request as typed.
            EXPECT_EQ(prepared->sent.url, c.url);
            EXPECT_EQ(prepared->sent.composed, r);
        } else {
            ASSERT_FALSE(prepared);
            EXPECT_EQ(prepared.error().code, c.code);
        }
    }
}

// Only what goes out is checked: a GET keeps its JSON body for later but sends none, so a
// placeholder in that body does not stop it; a POST sends the body and is stopped.
TEST(PrepareSend, PlaceholdersInABodyThatIsNotSentDoNotStopTheSend)
{
    for (const std::string method : { "GET", "POST" }) {
        SCOPED_TRACE(method);
        Request r = post("json");
        r.method = method;
        r.url = "https://api.example.test/x";
        r.body.json = R"({"token":"{{missing}}"})";
        // The empty scope defines nothing, so the placeholder stays unresolved in both passes and
        // only the method decides.
        const auto prepared = prepareSend(r, VariableScope {}, UiState {});
        if (method == "GET") {
            ASSERT_TRUE(prepared) << prepared.error().message;
            EXPECT_FALSE(prepared->options.body);
        } else {
            ASSERT_FALSE(prepared);
            EXPECT_EQ(prepared.error().code, kUnresolvedVariables);
        }
    }
}

} // namespace
} // namespace brindlet
