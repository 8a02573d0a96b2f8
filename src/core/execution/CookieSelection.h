#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

class Url;
struct Cookie;

/// The time an Expires text names, in milliseconds since the Unix epoch: an HTTP date in any of
/// the forms servers send (read as RFC 6265 reads cookie dates) or an ISO 8601 date or date-time.
std::optional<std::int64_t> parseCookieDate(std::string_view text);

/// True when `cookie` goes with a request to `url` at `nowMs`: its domain and path match, it is
/// not secure-only on a plain connection, and it has not expired.
bool cookieMatches(const Cookie& cookie, const Url& url, std::int64_t nowMs);

/// The Cookie header for a request to `url`: the matching cookies of `jar` in its order, each
/// as name=value, joined by "; ". None when nothing matches or the URL does not parse.
std::optional<std::string> cookieHeaderFor(
    const std::vector<Cookie>& jar, std::string_view url, std::int64_t nowMs);

} // namespace brindlet
