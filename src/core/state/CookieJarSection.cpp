/*
 * Turns one Set-Cookie header value into a stored cookie and keeps the jar's two lists in step.
 * apply hands the header to parseSetCookie, which gives back a finished cookie or nothing, and
 * nothing leaves the state untouched. A finished cookie overwrites its match or goes to the end,
 * then its domain joins the domain list if it is new. The parser works on views into the header
 * and copies text only into the cookie it returns.
 */
#include "core/state/CookieJarSection.h"

#include "core/model/Id.h"
#include "core/model/JsonRecord.h"

#include <algorithm>
#include <optional>

namespace brindlet {
namespace {

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // The earlier check proved that a character to keep exists, so the last search succeeds and
    // the length cannot wrap.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

char lowerAscii(char c)
{
    // Upper and lower case ASCII letters lie 32 apart, so 'A' (65) becomes 'a' (97). Other bytes,
    // including those of multi-byte characters, pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalsAsciiIgnoreCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// The result holds at least one piece, even for empty text, so callers may use front(). Empty
// pieces are kept: "a;;b" gives "a", "" and "b". The pieces point into `text` and must not outlive
// it.
std::vector<std::string_view> splitAll(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::optional<Cookie> parseSetCookie(std::string_view header, std::string_view requestHost, std::int64_t now)
{
    const std::vector<std::string_view> pieces = splitAll(header, ';');
    const std::string_view pair = trim(pieces.front());
    const std::size_t equals = pair.find('=');
    // Without "=", `equals` is npos and the whole pair becomes the name, with an empty value. The
    // split is at the first "=", so "a=b=c" gives the name "a" and the value "b=c", while "=x" has
    // no name and is refused.
    const std::string_view name = trim(pair.substr(0, equals));
    if (name.empty())
        return std::nullopt;

    Cookie cookie;
    cookie.id = newIdOrThrow();
    cookie.name = std::string(name);
    cookie.value
        = equals == std::string_view::npos ? std::string() : std::string(trim(pair.substr(equals + 1)));
    cookie.domain = std::string(requestHost);
    cookie.createdAt = cookie.updatedAt = now;
    bool domainFromAttribute = false;

    // Piece 0 was the name and value, so attributes start at 1. They are handled in order, which
    // lets a later Path, Domain or Expires override an earlier one; unknown keys are skipped.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string_view attribute = trim(pieces[i]);
        const std::size_t split = attribute.find('=');
        const std::string_view key = trim(attribute.substr(0, split));
        // Keeps "no equals sign" (nullopt) apart from "equals sign with nothing after it" (empty
        // text). Expires stores the second as empty text, but is unset by the first.
        const std::optional<std::string_view> value = split == std::string_view::npos
            ? std::nullopt
            : std::optional(trim(attribute.substr(split + 1)));
        if (equalsAsciiIgnoreCase(key, "expires")) {
            cookie.expires = value ? std::optional<std::string>(*value) : std::nullopt;
        } else if (equalsAsciiIgnoreCase(key, "path")) {
            cookie.path = value && !value->empty() ? std::string(*value) : "/";
        } else if (equalsAsciiIgnoreCase(key, "domain")) {
            // An empty Domain also undoes an earlier one: the flag is cleared and the request host
            // is restored.
            domainFromAttribute = value && !value->empty();
            cookie.domain = domainFromAttribute ? std::string(*value) : std::string(requestHost);
        } else if (equalsAsciiIgnoreCase(key, "secure")) {
            cookie.secure = true;
        } else if (equalsAsciiIgnoreCase(key, "httponly")) {
            cookie.httpOnly = true;
        } else if (equalsAsciiIgnoreCase(key, "samesite")) {
            if (value && (*value == "Strict" || *value == "Lax" || *value == "None"))
                cookie.sameSite = std::string(*value);
        }
    }
    if (cookie.domain.empty())
        cookie.domain = std::string(requestHost);
    // A Domain attribute must cover the host that sent it, or the whole cookie is dropped. For
    // host "a.example.com", "example.com" is accepted and "b.example.com" is not.
    if (domainFromAttribute && !domainMatches(requestHost, cookie.domain))
        return std::nullopt;
    return cookie;
}

} // namespace

bool domainMatches(std::string_view host, std::string_view domain)
{
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    if (equalsAsciiIgnoreCase(host, domain))
        return true;
    // The size test comes first because the unsigned subtraction would wrap for a shorter host.
    // For "a.example.com" (13) and "example.com" (11) the index is 1, a dot, so it matches;
    // "badexample.com" has "d" at index 2 and does not.
    return host.size() > domain.size() && host[host.size() - domain.size() - 1] == '.'
        && equalsAsciiIgnoreCase(host.substr(host.size() - domain.size()), domain);
}

bool apply(CookieJarState& state, const CookieJarOperation& operation, const ApplyContext& context)
{
    // The variant has a single alternative, so get cannot pick the wrong one. A second operation
    // type would need a real dispatch here, or get would throw.
    const auto& op = std::get<ops::cookieJar::AddCookiesFromHeader>(operation);
    if (op.cookieString.empty())
        return false;
    std::optional<Cookie> cookie = parseSetCookie(op.cookieString, op.domain, context.nowMs);
    if (!cookie)
        return false;

    const auto same = std::ranges::find_if(state.cookies, [&](const Cookie& c) {
        return c.name == cookie->name && c.domain == cookie->domain && c.path == cookie->path;
    });
    // The whole cookie is overwritten, including its id and creation time; only its position in
    // the list survives.
    if (same != state.cookies.end())
        *same = *cookie;
    else
        state.cookies.push_back(*cookie);

    if (std::ranges::find(state.domains, cookie->domain) == state.domains.end()) {
        state.domains.push_back(cookie->domain);
        std::ranges::sort(state.domains);
    }
    return true;
}

void to_json(Json& json, const CookieJarState& state)
{
    json = Json::object();
    json["cookies"] = state.cookies;
    json["domains"] = state.domains;
    json["enabled"] = state.enabled;
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, CookieJarState& state)
{
    json_record::FieldReader read(json);
    read("cookies", state.cookies);
    read("domains", state.domains);
    read("enabled", state.enabled);
    state.extra = read.extra();
}

} // namespace brindlet
