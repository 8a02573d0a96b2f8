/*
 * Looks for credentials in requests, collections and environments, by the names of fields and the
 * form of their values, and reports them as summary lines. findingsOf reduces a request to three
 * flags. The request scan words those flags directly, while the collection scan gathers them from
 * all folders and counts the requests per flag. The environment scan applies the name and value
 * tests to each variable. The inputs are taken as const and stay as they are.
 */
#include "core/formats/SecretScan.h"

#include "core/formats/TextUtil.h"
#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <algorithm>
#include <array>

namespace brindlet {
namespace {

// Compared as whole names with the lowercased header name, so entries must be written in lower
// case.
constexpr std::array<std::string_view, 12> kSensitiveHeaders { "authorization", "x-api-key", "x-auth-token",
    "x-access-token", "api-key", "apikey", "x-token", "x-secret", "x-password", "cookie", "x-csrf-token",
    "x-xsrf-token" };

// Searched for anywhere in the lowercased name, so "X-Session-Token" matches through "token".
// These entries must be lower case as well.
constexpr std::array<std::string_view, 12> kSensitiveFragments { "api_key", "apikey", "api-key", "token",
    "access_token", "auth_token", "secret", "password", "key", "auth", "credential", "client_secret" };

// Relative urls are read against this base so that their query can still be looked at.
constexpr std::string_view kRelativeBase = "http://relative.invalid";

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isUpperAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isBase64Url(char c)
{
    return isAlnum(c) || c == '_' || c == '-';
}

// How many characters from the start of `text` satisfy `accept`.
template <typename Accept> std::size_t runLength(std::string_view text, Accept accept)
{
    std::size_t n = 0;
    while (n < text.size() && accept(text[n]))
        ++n;
    return n;
}

// A prefix followed by at least `minimum` characters of a class.
template <typename Accept>
bool prefixThen(std::string_view value, std::string_view prefix, std::size_t minimum, Accept accept)
{
    // What follows the run does not matter: "ghp_" with a minimum of 36 needs 40 fitting
    // characters at the start, and any text may come after them.
    return value.starts_with(prefix) && runLength(value.substr(prefix.size()), accept) >= minimum;
}

bool isJsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A scheme word, white space, and at least one more character on the same line.
bool schemeThenText(std::string_view value, std::string_view scheme)
{
    if (!startsWithNoCase(value, scheme))
        return false;
    // Each round needs white space at p - 1 and looks at the character at p. In "Bearer x" the
    // space is at 6 and the "x" at 7, so the first round succeeds. Line breaks at p let the loop
    // run on, and "Bearer " ends it with nothing found.
    for (std::size_t p = scheme.size() + 1; p <= value.size() && isJsSpace(value[p - 1]); ++p)
        if (p < value.size() && value[p] != '\n' && value[p] != '\r')
            return true;
    return false;
}

bool isJsonWebToken(std::string_view value)
{
    if (!value.starts_with("ey"))
        return false;
    // Three parts of Base64url characters joined by dots. The first two may be empty after the
    // "ey", but the last needs at least one character.
    std::size_t at = 2 + runLength(value.substr(2), isBase64Url);
    if (at >= value.size() || value[at] != '.')
        return false;
    ++at;
    at += runLength(value.substr(at), isBase64Url);
    if (at >= value.size() || value[at] != '.')
        return false;
    return runLength(value.substr(at + 1), isBase64Url) >= 1;
}

bool isSlackToken(std::string_view value)
{
    // The size test keeps the reads at positions 3 and 4 in range; the shortest match has the
    // shape "xoxb-1".
    if (!value.starts_with("xox") || value.size() < 6)
        return false;
    if (std::string_view("baprs").find(value[3]) == std::string_view::npos || value[4] != '-')
        return false;
    return runLength(value.substr(5), [](char c) { return isAlnum(c) || c == '-'; }) >= 1;
}

bool isPlaceholder(std::string_view value)
{
    // Only the two ends are looked at, so "{{host}}/{{path}}" counts as a placeholder too.
    const auto trimmed = trim(value);
    return trimmed.starts_with("{{") && trimmed.ends_with("}}");
}

// A value that counts for an auth finding: present, not blank, not a placeholder.
bool counts(const std::optional<std::string>& value)
{
    return value && !trim(*value).empty() && !isPlaceholder(*value);
}
bool counts(const std::string& value)
{
    return !trim(value).empty() && !isPlaceholder(value);
}

bool isSensitiveName(std::string_view name)
{
    const std::string lower = toLowerAscii(trim(name));
    return std::any_of(kSensitiveFragments.begin(), kSensitiveFragments.end(),
        [&](std::string_view fragment) { return lower.find(fragment) != std::string::npos; });
}

bool isSensitiveHeader(std::string_view name)
{
    const std::string lower = toLowerAscii(trim(name));
    return std::find(kSensitiveHeaders.begin(), kSensitiveHeaders.end(), lower) != kSensitiveHeaders.end();
}

// One flag per kind, so a request with three sensitive headers still counts once in a collection's
// summary.
struct RequestFindings {
    bool auth = false;
    bool headers = false;
    bool params = false;
};

bool hasAuthFinding(const Request& request)
{
    const AuthConfig auth = effectiveAuth(request);
    // Tested before the type, so an enabled API key is found even when the request uses another
    // kind of auth.
    if (auth.apiKeyEnabled.value_or(false) && auth.apiKey && counts(auth.apiKey->value))
        return true;
    if (auth.type == "bearer")
        return counts(auth.bearerToken);
    if (auth.type == "basic") {
        // In encoded mode a blank or placeholder token is not the end: the username and password
        // are still looked at.
        if (auth.basicAuthMode.value_or("credentials") == "encoded" && counts(auth.basicAuthToken))
            return true;
        return auth.basicAuth && (counts(auth.basicAuth->username) || counts(auth.basicAuth->password));
    }
    if (auth.type == "oauth2")
        return auth.oauth2 && counts(auth.oauth2->accessToken);
    if (auth.type == "apikey")
        return auth.apiKey && counts(auth.apiKey->value);
    if (auth.type == "digest" || auth.type == "ntlm") {
        const OptionalBox<BasicAuth>& user = auth.type == "digest" ? auth.digestAuth : auth.ntlmAuth;
        return user && (counts(user->username) || counts(user->password));
    }
    // The secret key and the session token decide here; the other AWS fields do not count as a
    // finding.
    if (auth.type == "awsv4")
        return auth.awsSigV4 && (counts(auth.awsSigV4->secretKey) || counts(auth.awsSigV4->sessionToken));
    return false;
}

bool isParamFinding(std::string_view name, std::string_view value)
{
    // A sensitive name is enough even when the value is empty, so "token=" is a finding while
    // "token={{token}}" is not.
    return !isPlaceholder(value) && (isSensitiveName(name) || looksLikeSecret(value));
}

RequestFindings findingsOf(const Request& request)
{
    RequestFindings findings;
    findings.auth = hasAuthFinding(request);
    findings.headers
        = std::any_of(request.headers.begin(), request.headers.end(), [](const KeyValueRow& header) {
              // Disabled rows are passed over. The placeholder test comes first because a
              // sensitive name would otherwise match whatever the value is.
              return header.enabled && !isPlaceholder(header.value)
                  && (isSensitiveHeader(header.key) || looksLikeSecret(header.value));
          });
    findings.params = std::any_of(request.params.begin(), request.params.end(),
        [](const KeyValueRow& row) { return row.enabled && isParamFinding(row.key, row.value); });
    // The flag is already set when a row matched, so the query of the url is parsed only when the
    // rows gave nothing.
    if (!findings.params) {
        std::string url = request.url;
        // The slash makes "api/items?token=x" a path that can be read against the base. A url that
        // does not parse leaves the flag unset.
        if (!url.starts_with("http") && !url.starts_with("/"))
            url.insert(0, "/");
        if (const auto parsed = parseUrl(url, kRelativeBase)) {
            const auto query = parsed->searchParams();
            findings.params = std::any_of(query.entries().begin(), query.entries().end(),
                [](const auto& pair) { return isParamFinding(pair.first, pair.second); });
        }
    }
    return findings;
}

void collectFindings(const std::vector<CollectionNode>& nodes, std::vector<RequestFindings>& out)
{
    // Adds exactly one entry per request, at any folder depth, which is what lets the entries be
    // counted as requests.
    for (const auto& node : nodes) {
        if (node.isFolder())
            collectFindings(node.folder().items, out);
        else
            out.push_back(findingsOf(node.requestItem().request));
    }
}

std::string countLine(std::size_t count, std::string_view noun, std::string_view rest)
{
    // `rest` must bring its own leading space: 1 gives "1 request with ...", 2 gives "2 requests
    // with ...".
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s") + std::string(rest);
}

SecretScanResult resultOf(std::vector<std::string> summary)
{
    // Read before the move below, which may leave the vector empty.
    const bool found = !summary.empty();
    return { found, std::move(summary) };
}

} // namespace

bool looksLikeSecret(std::string_view value)
{
    if (trim(value).empty() || isPlaceholder(value))
        return false;
    // Each form must start at the first character. The hexadecimal test needs a leading run of at
    // least 32 digits, and longer text after it does not prevent a match.
    return schemeThenText(value, "bearer") || schemeThenText(value, "basic")
        || prefixThen(value, "sk-", 20, isAlnum) // AI-model service secret keys
        || prefixThen(value, "ghp_", 36, isAlnum) // source hosting classic personal access tokens
        || prefixThen(value, "github_pat_", 22, [](char c) { return isAlnum(c) || c == '_'; }) // fine-grained
        || isSlackToken(value) // team chat tokens
        || prefixThen(value, "AKIA", 16, isUpperAlnum) // cloud access key ids
        || prefixThen(value, "pk_live_", 1, isAlnum)
        || prefixThen(value, "sk_live_", 1, isAlnum) // payment keys
        || runLength(value, isHex) >= 32 || isJsonWebToken(value);
}

SecretScanResult scanRequestForSecrets(const Request& request)
{
    const RequestFindings findings = findingsOf(request);
    std::vector<std::string> summary;
    if (findings.auth)
        summary.emplace_back("Auth configuration detected");
    if (findings.headers)
        summary.emplace_back("Sensitive headers detected");
    if (findings.params)
        summary.emplace_back("Sensitive URL parameters detected");
    return resultOf(std::move(summary));
}

SecretScanResult scanCollectionForSecrets(const Collection& collection)
{
    std::vector<RequestFindings> all;
    collectFindings(collection.items, all);
    // Takes a pointer to one of the flags, so the same counting serves all three kinds.
    const auto count = [&](bool RequestFindings::*kind) {
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const RequestFindings& f) { return f.*kind; }));
    };
    std::vector<std::string> summary;
    if (const auto n = count(&RequestFindings::auth))
        summary.push_back(countLine(n, "request", " with auth configuration"));
    if (const auto n = count(&RequestFindings::headers))
        summary.push_back(countLine(n, "request", " with sensitive headers"));
    if (const auto n = count(&RequestFindings::params))
        summary.push_back(countLine(n, "request", " with sensitive URL parameters"));
    return resultOf(std::move(summary));
}

SecretScanResult scanEnvironmentForSecrets(const Environment& environment)
{
    // A sensitive name counts here even when the value is empty or a placeholder, unlike the test
    // for parameters. A variable that matches by both name and value is counted once.
    const auto n
        = static_cast<std::size_t>(std::count_if(environment.variables.begin(), environment.variables.end(),
            [](const auto& entry) { return isSensitiveName(entry.first) || looksLikeSecret(entry.second); }));
    std::vector<std::string> summary;
    if (n > 0)
        summary.push_back(countLine(n, "variable", " may contain secrets"));
    return resultOf(std::move(summary));
}

} // namespace brindlet
