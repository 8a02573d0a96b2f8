#pragma once

// The cookies servers set, kept so later requests carry them like a browser would.

#include "core/model/Cookie.h"
#include "core/state/ApplyContext.h"

#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `cookieJar` section.
struct CookieJarState {
    /// In order of first arrival, which is the order they are sent in.
    std::vector<Cookie> cookies;
    /// Every distinct domain a stored cookie has had, sorted by character code.
    std::vector<std::string> domains;
    bool enabled = true;
    Json extra;

    bool operator==(const CookieJarState&) const = default;
};

namespace ops::cookieJar {

/// Parses one Set-Cookie header value received from `domain` (the request's host) and stores
/// the cookie, replacing the one with the same name, domain and path in its place.
struct AddCookiesFromHeader {
    static constexpr std::string_view type = "cookieJar/addCookiesFromHeader";
    std::string cookieString;
    std::string domain;
};

} // namespace ops::cookieJar

using CookieJarOperation = std::variant<ops::cookieJar::AddCookiesFromHeader>;

/// Applies one operation; answers whether anything changed.
bool apply(CookieJarState& state, const CookieJarOperation& operation, const ApplyContext& context);

/// RFC 6265 domain-match, ignoring letter case and one leading "." of `domain`: `host` equals
/// the domain or ends with "." followed by it.
bool domainMatches(std::string_view host, std::string_view domain);

void to_json(Json& json, const CookieJarState& state);
void from_json(const Json& json, CookieJarState& state);

} // namespace brindlet
