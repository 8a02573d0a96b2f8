/*
 * Holds the request editor's decisions as free functions that need no widget. Data moves one way:
 * a function reads a request, header rows or auth settings and returns a new value, which the
 * caller has to store for it to take effect. The auth summary and the auth warning both rest on
 * schemeComplete, so they agree on whether a scheme is ready. The permitted body types come from a
 * lock computed from the headers. The preview functions take a request that is already resolved
 * and describe it as text or name/value maps. The only data kept between calls is constant.
 */
#include "ui/editor/EditorRules.h"

#include "core/execution/WirePreparation.h"

#include "core/execution/RequestPreparation.h"
#include "core/state/UiSection.h"
#include "core/url/PercentEncoding.h"
#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindlet::editor {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which the bytes of non-ASCII text have where char is signed.
std::string lower(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's buffer, not a copy, so the result is valid only while that text
// lives. Text made up of nothing but white space gives an empty view.
std::string_view trim(std::string_view text)
{
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// A needle may sit anywhere in the name: "X-My-Token" matches "Token". Both sides are lower-cased,
// so needles can be written in any case.
bool containsAny(std::string_view name, std::initializer_list<std::string_view> needles)
{
    const std::string lowered = lower(name);
    return std::ranges::any_of(
        needles, [&](std::string_view needle) { return lowered.find(lower(needle)) != std::string::npos; });
}

// The first `count` characters of a UTF-8 text, never cutting one in half.
std::string firstChars(const std::string& text, std::size_t count)
{
    // Each round takes one lead byte and then the continuation bytes (10xxxxxx) that belong to it.
    // With "aéb" and a count of 2, `end` goes to 1 for "a", then to 2 and 3 for the two bytes of
    // "é", so "aé" is returned. A shorter text comes back whole.
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

// Counts the bytes that are not UTF-8 continuation bytes, so "é" counts as 1 although it takes two
// bytes. This is the same idea of a character as in firstChars, which previewValue needs when it
// compares a length and then cuts.
std::size_t charCount(const std::string& text)
{
    return std::size_t(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool hasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// The user name and password of the schemes answered after the server's challenge.
const OptionalBox<BasicAuth>* challengeCredentials(const AuthConfig& auth)
{
    // There are two levels of absence. A null pointer means the scheme is neither digest nor ntlm;
    // a pointer to an empty box means it is one of them but has no credentials yet. Test both
    // before reading a user name.
    if (auth.type == "digest")
        return &auth.digestAuth;
    if (auth.type == "ntlm")
        return &auth.ntlmAuth;
    return nullptr;
}

// Whether the scheme of `auth.type` would put an Authorization header on the wire.
bool schemeComplete(const AuthConfig& auth)
{
    if (auth.type == "basic") {
        // A missing mode counts as "credentials". In "encoded" mode only the ready-made token
        // matters, and the user name and password are ignored.
        if (auth.basicAuthMode.value_or("credentials") == "encoded")
            return hasText(auth.basicAuthToken);
        return auth.basicAuth && !auth.basicAuth->username.empty() && !auth.basicAuth->password.empty();
    }
    if (auth.type == "bearer")
        return hasText(auth.bearerToken);
    if (auth.type == "oauth2")
        return auth.oauth2 && !auth.oauth2->accessToken.empty();
    if (const OptionalBox<BasicAuth>* user = challengeCredentials(auth))
        return *user && !(*user)->username.empty() && !(*user)->password.empty();
    if (auth.type == "awsv4")
        return auth.awsSigV4 && !auth.awsSigV4->accessKey.empty() && !auth.awsSigV4->secretKey.empty();
    // Reached by "none" and by unknown types, so false does not by itself mean that a form is half
    // filled. Callers look at the type as well.
    return false;
}

// What the summary and warnings call each scheme.
std::string schemeName(const std::string& type)
{
    if (type == "ntlm")
        return "NTLM";
    if (type == "awsv4")
        return "AWS Signature";
    // Upper-cases the first letter, so "digest" becomes "Digest". Callers pass a type they have
    // already matched against a known name, so there is a first letter to change.
    std::string name = type;
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace

const std::vector<std::string>& headerNameSuggestions()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> names { "Accept", "Accept-Encoding", "Accept-Language",
        "Authorization", "Cache-Control", "Content-Length", "Content-Type", "Cookie", "Host", "Origin",
        "Referer", "User-Agent", "X-API-Key", "X-Requested-With" };
    return names;
}

const std::vector<std::string>& headerValueSuggestions(std::string_view name)
{
    static const std::vector<std::string> none;
    static const std::vector<std::string> accept { "application/json", "application/xml", "text/html",
        "text/plain", "text/xml", "*/*" };
    static const std::vector<std::string> contentType { "application/json",
        "application/x-www-form-urlencoded", "multipart/form-data", "application/octet-stream", "text/plain",
        "text/xml", "application/xml", "text/html" };
    static const std::vector<std::string> cacheControl { "no-cache", "no-store", "max-age=0",
        "must-revalidate" };
    // Trimmed and lower-cased, so " Accept " still finds its list. An unknown name gets the shared
    // empty list, which lets the function return a reference in every case.
    const std::string lowered = lower(trim(name));
    if (lowered == "accept")
        return accept;
    if (lowered == "content-type")
        return contentType;
    if (lowered == "cache-control")
        return cacheControl;
    return none;
}

bool isSensitiveHeader(std::string_view name)
{
    return containsAny(
        name, { "Authorization", "X-API-Key", "API-Key", "Token", "X-Auth-Token", "Bearer", "Cookie" });
}

std::vector<KeyValueRow> commonHeaders(std::string_view method)
{
    std::vector<KeyValueRow> rows;
    // The comparison is exact, so the method must be in upper case. POST, PUT and PATCH get three
    // rows with Content-Type first; DELETE or GET gets the last two.
    if (method == "POST" || method == "PUT" || method == "PATCH")
        rows.push_back({ "Content-Type", "application/json", true, {} });
    rows.push_back({ "Accept", "application/json", true, {} });
    rows.push_back({ "User-Agent", "Brindlet Client", true, {} });
    return rows;
}

bool BodyTypeLock::allows(std::string_view bodyType) const
{
    return std::ranges::find(allowed, bodyType) != allowed.end();
}

std::optional<BodyTypeLock> bodyTypeLock(const std::vector<KeyValueRow>& headers)
{
    // The first enabled match decides alone. If its value turns out empty there is no lock, even
    // when a later Content-Type row has a value.
    const auto header = std::ranges::find_if(headers,
        [](const KeyValueRow& row) { return row.enabled && lower(trim(row.key)) == "content-type"; });
    if (header == headers.end())
        return std::nullopt;
    std::string_view value = header->value;
    // Drops parameters such as the charset: "application/json; charset=utf-8" becomes
    // "application/json". Without a semicolon find gives npos and substr keeps the whole value.
    value = trim(value.substr(0, value.find(';')));
    if (value.empty())
        return std::nullopt;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTyped { {
        { "application/json", "json" },
        { "application/x-www-form-urlencoded", "x-www-form-urlencoded" },
        { "multipart/form-data", "form-data" },
        { "application/octet-stream", "binary" },
    } };
    const std::string lowered = lower(value);
    // Any media type outside the table is edited as raw text, so "text/plain" and
    // "application/vnd.api+json" both lock the draft to "raw".
    std::string chosen = "raw";
    for (const auto& [mediaType, bodyType] : kTyped) {
        if (lowered == mediaType)
            chosen = std::string(bodyType);
    }
    // "none" is permitted under every lock, so a header never forces a body on the draft. `chosen`
    // is itself in the permitted list, which keeps requiredBodyType from asking for another switch
    // once its answer is applied.
    return BodyTypeLock { { chosen, "none" }, chosen };
}

bool methodHasNoBody(std::string_view method)
{
    return method == "GET" || method == "HEAD";
}

std::optional<std::string> requiredBodyType(const Request& draft)
{
    // The method is tested before the headers and overrides them: a GET draft with a JSON
    // Content-Type must still go to "none".
    if (methodHasNoBody(draft.method))
        return draft.bodyType == "none" ? std::nullopt : std::optional<std::string>("none");
    if (const auto lock = bodyTypeLock(draft.headers); lock && !lock->allows(draft.bodyType))
        return lock->chosen;
    return std::nullopt;
}

std::string fileNameOf(std::string_view path)
{
    std::size_t cut = path.rfind('/');
    // A backslash counts as a separator only when the path has no forward slash: "C:\dir\a.txt"
    // gives "a.txt", while "/tmp/a\b.txt" gives "a\b.txt". A path that ends in its separator
    // leaves an empty name and falls back to "file".
    if (cut == std::string_view::npos)
        cut = path.rfind('\\');
    const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return name.empty() ? std::string("file") : std::string(name);
}

std::string uriComponentPairs(const std::vector<KeyValueRow>& rows)
{
    std::string out;
    for (const KeyValueRow& row : rows) {
        if (!row.enabled || row.key.empty())
            continue;
        // Tests the output rather than the row index because rows may be skipped. Rows a=1, a
        // disabled b, and c=2 give "a=1&c=2" with no stray separator.
        if (!out.empty())
            out += '&';
        out += encodeUriComponent(row.key) + '=' + encodeUriComponent(row.value);
    }
    return out;
}

std::string paramsPreviewUrl(const std::string& url, const std::vector<KeyValueRow>& params, bool formEncoded)
{
    // A URL that can be sent as it is shows exactly the URL the send will use.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const KeyValueRow& row : params) {
        if (row.enabled && !row.key.empty())
            pairs.emplace_back(row.key, row.value);
    }
    // Both markers must be present, in any position, for the URL to count as a template. Such a
    // URL is not handed to composeUrl and keeps its braces as typed.
    const bool placeholders = url.find("{{") != std::string::npos && url.find("}}") != std::string::npos;
    if (!placeholders) {
        if (auto composed = composeUrl(url, pairs, formEncoded))
            return *composed;
    }
    // Reached for templates and for URLs that composeUrl gives no result for. `formEncoded` has no
    // effect on this path. "{{host}}/a?x=1" with y=2 becomes "{{host}}/a?x=1&y=2"; without the "?"
    // already there, one would be added instead of "&".
    const std::string encoded = uriComponentPairs(params);
    if (encoded.empty())
        return url;
    return url + (url.find('?') == std::string::npos ? '?' : '&') + encoded;
}

std::vector<std::string> authSummary(const AuthConfig& auth)
{
    std::vector<std::string> tags;
    if (auth.type == "none") {
        tags.emplace_back("No Authorization Header");
    } else if (auth.type == "basic" || auth.type == "bearer" || auth.type == "oauth2" || auth.type == "digest"
        || auth.type == "ntlm" || auth.type == "awsv4") {
        // Completeness has to be tested first: the branches below dereference awsSigV4 and oauth2
        // without a check and rely on schemeComplete having found them present.
        if (!schemeComplete(auth)) {
            tags.push_back(schemeName(auth.type) + " (incomplete)");
        } else if (challengeCredentials(auth)) {
            tags.push_back("Authorization: " + schemeName(auth.type) + " *** (after the server's challenge)");
        } else if (auth.type == "awsv4") {
            const AwsSigV4& aws = *auth.awsSigV4;
            tags.push_back("Authorization: AWS4-HMAC-SHA256 *** ("
                + (aws.region.empty() ? std::string("region from host") : aws.region) + ", "
                + (aws.service.empty() ? std::string("service from host") : aws.service) + ")");
        } else if (auth.type == "basic") {
            tags.emplace_back("Authorization: Basic ***");
        } else if (auth.type == "bearer") {
            tags.emplace_back("Authorization: Bearer ***");
        } else {
            const std::string& tokenType = auth.oauth2->tokenType;
            tags.push_back(
                "Authorization: " + (tokenType.empty() ? std::string("Bearer") : tokenType) + " ***");
        }
    }
    // The API key is independent of the scheme, so its tag can follow any tag above, including "No
    // Authorization Header".
    if (auth.apiKeyEnabled.value_or(false)) {
        const ApiKey key = auth.apiKey.value_or(ApiKey {});
        if (key.value.empty())
            tags.emplace_back("API Key (empty value)");
        else
            tags.push_back(key.key + ": *** (" + (key.in == "query" ? "Query" : "Header") + ")");
    }
    // "none" has already added a tag of its own, so this is reached only for an unrecognised type
    // with the API key off.
    if (tags.empty())
        tags.emplace_back("No authentication configured");
    return tags;
}

std::optional<std::string> authWarning(const AuthConfig& auth)
{
    // A complete scheme needs no warning. "none" and unknown types are not complete either, but
    // they match no branch below and end at the final nullopt. The API key plays no part here.
    if (schemeComplete(auth))
        return std::nullopt;
    if (auth.type == "basic") {
        if (auth.basicAuthMode.value_or("credentials") == "encoded")
            return "Basic auth selected but encoded token is empty - no Authorization header will be sent";
        return "Basic auth selected but credentials are empty - no Authorization header will be sent";
    }
    if (auth.type == "bearer")
        return "Bearer auth selected but token is empty - no Authorization header will be sent";
    if (auth.type == "oauth2")
        return "OAuth2 selected but access token is empty - no Authorization header will be sent";
    if (challengeCredentials(auth))
        return schemeName(auth.type)
            + " auth selected but credentials are empty - no Authorization header will be sent";
    if (auth.type == "awsv4")
        return "AWS Signature selected but the access key or secret key is empty - the request will not be "
               "signed";
    return std::nullopt;
}

AuthConfig withAuthType(AuthConfig auth, const std::string& type)
{
    // `auth` is a copy, and only absent members are filled in below. Credentials typed for one
    // scheme therefore survive a switch to another scheme and back.
    auth.type = type;
    if (type == "basic") {
        if (!hasText(auth.basicAuthMode))
            auth.basicAuthMode = "credentials";
        if (!auth.basicAuth)
            auth.basicAuth = BasicAuth {};
        if (!auth.basicAuthToken)
            auth.basicAuthToken = "";
    } else if (type == "bearer") {
        if (!auth.bearerToken)
            auth.bearerToken = "";
    } else if (type == "oauth2") {
        if (!auth.oauth2)
            auth.oauth2 = OAuth2 {};
        // Checked apart from the object's presence, so existing OAuth2 settings with a blank token
        // type also get "Bearer".
        if (auth.oauth2->tokenType.empty())
            auth.oauth2->tokenType = "Bearer";
    } else if (type == "digest" && !auth.digestAuth) {
        auth.digestAuth = BasicAuth {};
    } else if (type == "ntlm" && !auth.ntlmAuth) {
        auth.ntlmAuth = BasicAuth {};
    } else if (type == "awsv4" && !auth.awsSigV4) {
        auth.awsSigV4 = AwsSigV4 {};
    }
    return auth;
}

AuthConfig withApiKeyEnabled(AuthConfig auth, bool enabled)
{
    auth.apiKeyEnabled = enabled;
    // Returns before touching the key, so its name, value and place are still there when it is
    // switched on again.
    if (!enabled)
        return auth;
    ApiKey key = auth.apiKey.value_or(ApiKey {});
    // Only the name and the place get defaults. The value may stay empty, which authSummary then
    // reports as "API Key (empty value)".
    if (key.key.empty())
        key.key = "X-API-Key";
    if (key.in.empty())
        key.in = "header";
    auth.apiKey = std::move(key);
    return auth;
}

std::string previewValue(std::string_view name, const std::string& value)
{
    if (!containsAny(
            name, { "authorization", "api-key", "x-api-key", "apikey", "token", "password", "secret" }))
        return value;
    // Lengths are in characters, not bytes. An 11-character value such as "abcdefghijk" shows as
    // "abcdefgh***"; one of 10 or fewer shows only "***", since eight visible characters would
    // give nearly all of it away.
    return charCount(value) > 10 ? firstChars(value, 8) + "***" : std::string("***");
}

std::string previewUrl(const Request& resolved, const UiState& ui)
{
    if (resolved.url.empty())
        return "(empty)";
    return paramsPreviewUrl(
        resolved.url, resolved.params, effectiveRequestSettings(resolved.settings, ui).autoEncodeUrl);
}

TextMap previewHeaders(const Request& resolved, const UiState& ui)
{
    TextMap headers = buildSendOptions(resolved, ui).options.headers;
    // A Content-Type that the send options already carry wins; the defaults below only fill a gap.
    if (headers.contains("Content-Type"))
        return headers;
    const bool sendsBody
        = resolved.method == "POST" || resolved.method == "PUT" || resolved.method == "PATCH";
    // The JSON default depends on the method, whereas the two form types below get theirs whatever
    // the method. Raw and binary bodies get no default.
    if (resolved.bodyType == "json" && sendsBody)
        headers.set("Content-Type", "application/json");
    else if (resolved.bodyType == "x-www-form-urlencoded")
        headers.set("Content-Type", "application/x-www-form-urlencoded");
    else if (resolved.bodyType == "form-data")
        headers.set("Content-Type", "multipart/form-data");
    return headers;
}

TextMap previewQueryParams(const Request& resolved)
{
    TextMap params;
    for (const KeyValueRow& row : resolved.params) {
        if (row.enabled && !row.key.empty())
            params.set(row.key, row.value);
    }
    // The API key is set after the rows, so it replaces a parameter of the same name. A key with
    // an empty name is skipped, but one with an empty value is kept.
    const AuthConfig auth = effectiveAuth(resolved);
    if (auth.apiKeyEnabled.value_or(false) && auth.apiKey && auth.apiKey->in == "query"
        && !auth.apiKey->key.empty())
        params.set(auth.apiKey->key, auth.apiKey->value);
    return params;
}

std::optional<std::string> previewBody(const Request& resolved)
{
    // Returns no value at all here, which callers can tell apart from the empty string that an
    // empty body gives.
    if (resolved.bodyType == "none" || methodHasNoBody(resolved.method))
        return std::nullopt;
    const RequestBody& body = resolved.body;
    if (resolved.bodyType == "json")
        return body.json.value_or(std::string(RequestBody::kDefaultJson));
    if (resolved.bodyType == "raw")
        return body.raw.value_or("");
    if (resolved.bodyType == "x-www-form-urlencoded")
        return uriComponentPairs(body.urlencoded.value_or(std::vector<KeyValueRow> {}));
    if (resolved.bodyType == "form-data") {
        std::string lines;
        for (const FormDataRow& row : body.formData.value_or(std::vector<FormDataRow> {})) {
            if (!row.enabled || row.key.empty())
                continue;
            if (!lines.empty())
                lines += '\n';
            // A file row shows the marker "[File]" in place of its value, giving a line such as
            // "photo: [File]".
            lines += row.key + ": " + (row.type == "file" ? std::string("[File]") : row.value);
        }
        return lines;
    }
    // Binary ends here, as does any unknown type: there is a body, but no text to show for it.
    return std::string();
}

} // namespace brindlet::editor
