#pragma once

#include "core/model/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

class UrlSearchParams;

/// A URL as the WHATWG URL Standard models it. Values come from `parseUrl`; the accessors and
/// setters behave as those of the web's URL object.
class Url {
public:
    /// The scheme in lower case, without the colon.
    const std::string& scheme() const { return m_scheme; }
    /// True for the schemes with special handling: ftp, file, http, https, ws, wss.
    bool isSpecial() const;
    /// True for URLs such as "mailto:x" whose path is one text rather than segments.
    bool hasOpaquePath() const { return m_opaquePath.has_value(); }
    /// The serialised host, absent for URLs without one (an empty host is an empty text).
    const std::optional<std::string>& hostValue() const { return m_host; }
    /// The port, absent when it is the scheme's default or none was given.
    std::optional<std::uint16_t> portNumber() const { return m_port; }
    /// The path segments of a hierarchical path (empty for an opaque path).
    const std::vector<std::string>& pathSegments() const { return m_path; }
    /// The query without "?", absent when the URL has none (an empty query is an empty text).
    const std::optional<std::string>& query() const { return m_query; }
    /// The fragment without "#", absent when the URL has none.
    const std::optional<std::string>& fragment() const { return m_fragment; }

    /// The whole URL, serialised.
    std::string href() const;
    /// The URL without its fragment.
    std::string hrefWithoutFragment() const;
    /// "scheme://host[:port]" for http(s), ws(s) and ftp, the origin of the embedded URL for
    /// blob, otherwise "null".
    std::string origin() const;
    /// The scheme with its colon ("https:").
    std::string protocol() const;
    /// The user name, percent-encoded.
    const std::string& username() const { return m_username; }
    /// The password, percent-encoded.
    const std::string& password() const { return m_password; }
    /// The host with ":" and the port when there is one; empty without a host.
    std::string host() const;
    /// The host alone (IPv6 addresses keep their brackets); empty without a host.
    std::string hostname() const;
    /// The port in decimal, empty when absent.
    std::string port() const;
    /// The path as the URL writes it (segments joined by "/", or the opaque path).
    std::string pathname() const;
    /// "?" and the query, empty when the query is absent or empty.
    std::string search() const;
    /// "#" and the fragment, empty when the fragment is absent or empty.
    std::string hash() const;

    // Setters follow the web's URL object: a value that does not fit leaves the URL as it is
    // (or, as there, only partly applied, e.g. a host with a bad port keeps the new host).
    void setProtocol(std::string_view value);
    void setUsername(std::string_view value);
    void setPassword(std::string_view value);
    void setHost(std::string_view value);
    void setHostname(std::string_view value);
    void setPort(std::string_view value);
    void setPathname(std::string_view value);
    void setSearch(std::string_view value);
    void setHash(std::string_view value);

    /// The query read as application/x-www-form-urlencoded.
    UrlSearchParams searchParams() const;
    /// Writes `params` as the query (no query at all when the list is empty).
    void setSearchParams(const UrlSearchParams& params);

    friend bool operator==(const Url&, const Url&) = default;

private:
    friend class UrlParser;

    bool cannotHaveCredentialsOrPort() const;
    void stripTrailingSpacesFromOpaquePath();
    std::string serializedPath() const;

    std::string m_scheme;
    std::string m_username;
    std::string m_password;
    std::optional<std::string> m_host;
    std::optional<std::uint16_t> m_port;
    std::vector<std::string> m_path;
    std::optional<std::string> m_opaquePath;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

/// Parses `input` (UTF-8) against `base` with the URL Standard's basic URL parser.
Result<Url> parseUrl(std::string_view input, const Url* base = nullptr);

/// Parses `base`, then `input` against it, as the web's `new URL(input, base)`.
Result<Url> parseUrl(std::string_view input, std::string_view base);

} // namespace brindlet
