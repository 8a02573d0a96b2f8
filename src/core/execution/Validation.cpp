/*
 * Judges user input before it is used: URLs, headers, body sizes, names, keys and addresses, plus
 * helpers that clean URLs, HTML and JSON. The check functions return a Verdict that accepts or
 * carries the message to show, and the first rule that fails decides that message. The functions
 * share constant tables and keep no state, so they can be called in any order. The tables are in
 * lower case, so text is lowered before it is compared with them.
 */
#include "core/execution/Validation.h"

#include "core/execution/Masking.h"
#include "core/execution/ValidationText.h"
#include "core/model/Json.h"
#include "core/model/Utf8.h"
#include "core/url/PrivateHosts.h"
#include "core/url/Url.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace brindlet {

using namespace validation_text;

namespace {

constexpr std::array<std::string_view, 5> kBlockedSchemes
    = { "javascript:", "data:", "vbscript:", "file:", "about:" };
// The colon is part of each entry because the parsed protocol is compared whole.
constexpr std::array<std::string_view, 4> kAllowedSchemes = { "https:", "http:", "ws:", "wss:" };
constexpr std::array<std::string_view, 4> kMetadataHosts
    = { "169.254.169.254", "metadata.google.internal", "metadata.azure.com", "metadata" };
// Searched for anywhere in the host, unlike the metadata hosts, which must match exactly.
constexpr std::array<std::string_view, 4> kLoopbackTexts
    = { "localhost", "127.0.0.1", "0.0.0.0", "127.0.0.0" };
// Compared with the host after its brackets are removed; "::ffff:" begins an IPv4 address mapped
// into IPv6.
constexpr std::array<std::string_view, 5> kPrivateIpv6Prefixes
    = { "fe80:", "fc00:", "fd00:", "::1", "::ffff:" };
constexpr std::array<std::string_view, 8> kManagedHeaders = { "host", "content-length", "transfer-encoding",
    "connection", "keep-alive", "upgrade", "te", "trailer" };

// Compares exactly, case included, so the caller lowers the text first.
template <std::size_t N> bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list)
{
    for (std::string_view item : list) {
        if (text == item)
            return true;
    }
    return false;
}

// Matches in any letter case: "JavaScript:x" gives "javascript:". The view returned points into
// the constant table, not into the local lowered copy, so it stays valid after the return.
std::optional<std::string_view> blockedScheme(std::string_view url)
{
    const std::string lower = asciiLower(url);
    for (std::string_view scheme : kBlockedSchemes) {
        if (std::string_view(lower).starts_with(scheme))
            return scheme;
    }
    return std::nullopt;
}

// Returns the message of the first rule that matches, or nothing when none does. The host must
// already be in lower case.
std::optional<std::string> privateNetworkRefusal(std::string_view host)
{
    // An IPv6 host is tested by its prefixes: containing "::1" is also true of public addresses
    // such as 2606:4700::1111, so only the exact loopback counts as loopback.
    const bool ipv6 = host.find(':') != std::string_view::npos;
    for (std::string_view loopback : kLoopbackTexts) {
        if (host.find(loopback) != std::string_view::npos)
            return "BLOCKED: Loopback addresses are forbidden";
    }
    if (host == "[::1]")
        return "BLOCKED: Loopback addresses are forbidden";
    if (const auto quad = dottedQuad(host); quad && isPrivateIpv4(*quad))
        return "BLOCKED: Private IP ranges are forbidden for security";
    if (ipv6) {
        // A URL writes an IPv6 host in brackets, which would defeat the prefix test: "[fe80::1]"
        // is tested as "fe80::1" and matches "fe80:".
        std::string_view bare = host;
        if (bare.starts_with('[') && bare.ends_with(']'))
            bare = bare.substr(1, bare.size() - 2);
        for (std::string_view prefix : kPrivateIpv6Prefixes) {
            if (bare.starts_with(prefix))
                return "BLOCKED: Private IPv6 addresses are forbidden";
        }
    }
    return std::nullopt;
}

bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative, and
        // text such as "é" would be refused. Tab, carriage return and line feed all fall below
        // 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

Verdict checkUrl(std::string_view url, const UrlCheckOptions& options)
{
    if (url.empty())
        return Verdict::refuse("URL is required");
    // Comes before the placeholder branch, which returns early, so "javascript:{{x}}" is still
    // refused.
    if (const auto scheme = blockedScheme(url))
        return Verdict::refuse(
            "Blocked: " + std::string(*scheme) + " protocol is not allowed for security reasons");
    // A URL with placeholders may not parse until they are filled in, so it is judged by its start
    // alone and the host rules below are not applied to it.
    if (url.find("{{") != std::string_view::npos && url.find("}}") != std::string_view::npos) {
        if (url.starts_with("http://") || url.starts_with("https://") || url.starts_with("{{"))
            return Verdict::accept();
        return Verdict::refuse("URL must start with http://, https://, or an environment variable");
    }
    const Result<Url> parsed = parseUrl(url);
    if (!parsed)
        return Verdict::refuse("Invalid URL format");
    if (!isOneOf(parsed->protocol(), kAllowedSchemes)) {
        std::string allowed;
        for (std::string_view scheme : kAllowedSchemes)
            allowed += (allowed.empty() ? "" : ", ") + std::string(scheme);
        return Verdict::refuse("Invalid protocol. Allowed: " + allowed);
    }
    const std::string host = asciiLower(parsed->hostname());
    // Tested outside the setting below, so allowing private addresses does not open these hosts.
    if (isOneOf(host, kMetadataHosts))
        return Verdict::refuse("BLOCKED: Cloud metadata endpoints are forbidden");
    if (!options.allowPrivateNetworkAddresses) {
        if (auto refusal = privateNetworkRefusal(host))
            return Verdict::refuse(std::move(*refusal));
    }
    return Verdict::accept();
}

// A blocked scheme empties the whole text; other text comes back unchanged, whether or not it is a
// valid URL.
std::string sanitizeUrl(std::string_view url)
{
    return blockedScheme(url) ? std::string() : std::string(url);
}

Verdict checkHeader(std::string_view name, std::string_view value)
{
    // Lowered first, so "Content-Length" is caught too.
    if (isOneOf(asciiLower(name), kManagedHeaders))
        return Verdict::refuse(
            "Header \"" + std::string(name) + "\" is managed by the system and cannot be modified");
    for (const char c : name) {
        // Narrower than HTTP itself, which also permits characters such as "_" in a name.
        if (!isAsciiAlphanumeric(c) && c != '-')
            return Verdict::refuse("Header name contains invalid characters");
    }
    // A line break in a value would end the header and start another one.
    if (hasControlCharacter(value))
        return Verdict::refuse("Header value contains control characters");
    return Verdict::accept();
}

Verdict checkBodySize(std::string_view body, double limitMb)
{
    // Counted in bytes, not characters, and the limit itself passes: 0.5 MB allows 524288 bytes.
    if (static_cast<double>(utf8ByteLength(body)) <= limitMb * 1048576)
        return Verdict::accept();
    std::array<char, 32> limit {};
    // Writes the shortest form, "10" or "0.5", where std::to_string would give "10.000000". No
    // terminator is written, so the text ends at written.ptr.
    const auto written = std::to_chars(limit.data(), limit.data() + limit.size(), limitMb);
    return Verdict::refuse(
        "Request body exceeds maximum size of " + std::string(limit.data(), written.ptr) + "MB");
}

Verdict checkName(std::string_view name, std::size_t maxLength)
{
    // Also true of an empty name, since all_of holds when there is nothing to test.
    if (std::all_of(name.begin(), name.end(), isAsciiSpace))
        return Verdict::refuse("Name is required");
    // Counts code points, so a letter that takes several bytes in UTF-8 counts once.
    if (codePointCount(name) > maxLength)
        return Verdict::refuse("Name must be less than " + std::to_string(maxLength) + " characters");
    if (hasControlCharacter(name))
        return Verdict::refuse("Name contains invalid characters");
    return Verdict::accept();
}

// Judges by shape alone, so a long plain identifier can also pass. Text under 20 characters never
// does, because the two prefixed shapes are longer still, with 48 and at least 32 characters after
// their prefix.
bool isApiKey(std::string_view text)
{
    const auto keyCharacters = [](std::string_view part) {
        for (const char c : part) {
            if (!isAsciiAlphanumeric(c) && c != '_' && c != '-')
                return false;
        }
        return true;
    };
    if (text.empty())
        return false;
    if (text.size() >= 20 && keyCharacters(text))
        return true;
    if (text.starts_with(kSecretKeyPrefix) && text.size() == kSecretKeyPrefix.size() + 48) {
        const std::string_view rest = text.substr(kSecretKeyPrefix.size());
        return std::all_of(rest.begin(), rest.end(), isAsciiAlphanumeric);
    }
    if (const auto rest = afterProductKeyPrefix(text))
        return rest->size() >= 32 && keyCharacters(*rest);
    return false;
}

bool isEmail(std::string_view text)
{
    // The first "@" divides the text; a second one lands in the domain and is refused there.
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0)
        return false;
    for (const char c : text.substr(0, at)) {
        if (!isAsciiAlphanumeric(c) && std::string_view("._%+-").find(c) == std::string_view::npos)
            return false;
    }
    // The domain: letters, digits, "." and "-", ending in "." and two or more letters.
    const std::string_view domain = text.substr(at + 1);
    const std::size_t lastDot = domain.rfind('.');
    // The missing dot is tested first, because the subtraction needs a real position. For
    // "example.org" it gives 11 - 7 - 1 = 3, which passes; "example.c" gives 1 and fails.
    if (lastDot == std::string_view::npos || lastDot == 0 || domain.size() - lastDot - 1 < 2)
        return false;
    for (const char c : domain.substr(0, lastDot)) {
        if (!isAsciiAlphanumeric(c) && c != '.' && c != '-')
            return false;
    }
    const std::string_view topLevel = domain.substr(lastDot + 1);
    return std::all_of(topLevel.begin(), topLevel.end(), isAsciiLetter);
}

bool isEnvVarName(std::string_view text)
{
    // Digits and "_" may follow but not lead: "API_KEY2" passes, "2KEY" and "_KEY" do not.
    if (text.empty() || !isAsciiLetter(text.front()))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isAsciiAlphanumeric(c) || c == '_'; });
}

std::string escapeHtml(std::string_view text)
{
    std::string out;
    // A lower bound, since replacements make the text longer: "a=b" grows from 3 characters to the
    // 8 of "a&#x3D;b".
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#x27;";
            break;
        case '/':
            out += "&#x2F;";
            break;
        case '`':
            out += "&#x60;";
            break;
        case '=':
            out += "&#x3D;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Parsing and writing again drops the original spacing, and text that does not parse becomes an
// empty object, so the caller gets JSON either way.
std::string sanitizeJson(std::string_view text)
{
    const Result<Json> parsed = parseJson(text);
    return parsed ? writeJsonCompact(*parsed) : std::string("{}");
}

} // namespace brindlet
