/*
 * Turns the stored parts of a URL back into text and lets callers replace single parts. The
 * getters build their strings on demand from the same members that the parser fills. Most setters
 * hand the new value to UrlParser, starting it in the state for that part so that it edits this
 * object in place; user name, password and search parameters are written directly. Parts that the
 * parser appends to must be emptied first, which the setters for path, query and fragment do.
 */
#include "core/url/Url.h"

#include "core/model/Utf8.h"
#include "core/url/PercentEncoding.h"
#include "core/url/UrlParser.h"
#include "core/url/UrlSearchParams.h"

namespace brindlet {

// Must name the same schemes as isSpecialScheme in the parser, which starts from this answer and
// then keeps its own flag.
bool Url::isSpecial() const
{
    return m_scheme == "http" || m_scheme == "https" || m_scheme == "ws" || m_scheme == "wss"
        || m_scheme == "ftp" || m_scheme == "file";
}

// Each segment gets a slash in front, so {"a", ""} becomes "/a/" and an empty list becomes no text
// at all.
std::string Url::serializedPath() const
{
    if (m_opaquePath)
        return *m_opaquePath;
    std::string out;
    for (const std::string& segment : m_path) {
        out += '/';
        out += segment;
    }
    return out;
}

std::string Url::hrefWithoutFragment() const
{
    std::string out = m_scheme;
    out += ':';
    if (m_host) {
        out += "//";
        if (!m_username.empty() || !m_password.empty()) {
            out += m_username;
            if (!m_password.empty()) {
                out += ':';
                out += m_password;
            }
            out += '@';
        }
        out += *m_host;
        if (m_port) {
            out += ':';
            out += std::to_string(*m_port);
        }
    } else if (!m_opaquePath && m_path.size() > 1 && m_path[0].empty()) {
        // Without this, a path starting with "//" would read back as a host.
        out += "/.";
    }
    out += serializedPath();
    if (m_query) {
        out += '?';
        out += *m_query;
    }
    return out;
}

std::string Url::href() const
{
    std::string out = hrefWithoutFragment();
    if (m_fragment) {
        out += '#';
        out += *m_fragment;
    }
    return out;
}

std::string Url::origin() const
{
    if (m_scheme == "blob") {
        const auto inner = parseUrl(serializedPath());
        if (inner && (inner->m_scheme == "http" || inner->m_scheme == "https"))
            return inner->origin();
        return "null";
    }
    if (m_scheme == "http" || m_scheme == "https" || m_scheme == "ws" || m_scheme == "wss"
        || m_scheme == "ftp")
        return m_scheme + "://" + host();
    return "null";
}

std::string Url::protocol() const
{
    return m_scheme + ':';
}

std::string Url::host() const
{
    if (!m_host)
        return {};
    if (!m_port)
        return *m_host;
    return *m_host + ':' + std::to_string(*m_port);
}

std::string Url::hostname() const
{
    return m_host.value_or(std::string());
}

std::string Url::port() const
{
    return m_port ? std::to_string(*m_port) : std::string();
}

std::string Url::pathname() const
{
    return serializedPath();
}

std::string Url::search() const
{
    // An empty query gives no text here, whereas href() still writes its "?".
    return m_query && !m_query->empty() ? '?' + *m_query : std::string();
}

std::string Url::hash() const
{
    return m_fragment && !m_fragment->empty() ? '#' + *m_fragment : std::string();
}

bool Url::cannotHaveCredentialsOrPort() const
{
    return !m_host || m_host->empty() || m_scheme == "file";
}

// Call this after resetting the query or fragment. With neither left, the path ends the URL, and
// parse() would trim trailing spaces there when reading the text back.
void Url::stripTrailingSpacesFromOpaquePath()
{
    if (!m_opaquePath || m_fragment || m_query)
        return;
    while (!m_opaquePath->empty() && m_opaquePath->back() == ' ')
        m_opaquePath->pop_back();
}

void Url::setProtocol(std::string_view value)
{
    // The added colon ends the scheme for the parser, so "https" and "https:" both work; whatever
    // follows the first colon is ignored.
    UrlParser::parseInto(*this, std::string(value) + ':', UrlParser::State::SchemeStart);
}

void Url::setUsername(std::string_view value)
{
    if (!cannotHaveCredentialsOrPort())
        m_username = percentEncode(toValidUtf8(value), PercentEncodeSet::Userinfo);
}

void Url::setPassword(std::string_view value)
{
    if (!cannotHaveCredentialsOrPort())
        m_password = percentEncode(toValidUtf8(value), PercentEncodeSet::Userinfo);
}

void Url::setHost(std::string_view value)
{
    if (!m_opaquePath)
        UrlParser::parseInto(*this, value, UrlParser::State::Host);
}

void Url::setHostname(std::string_view value)
{
    if (!m_opaquePath)
        UrlParser::parseInto(*this, value, UrlParser::State::Hostname);
}

void Url::setPort(std::string_view value)
{
    if (cannotHaveCredentialsOrPort())
        return;
    // Empty text removes the port. The parser would report an error for it and leave the old port
    // in place.
    if (value.empty())
        m_port.reset();
    else
        UrlParser::parseInto(*this, value, UrlParser::State::Port);
}

void Url::setPathname(std::string_view value)
{
    if (m_opaquePath)
        return;
    // The parser appends segments to m_path, so the old ones have to go first.
    m_path.clear();
    UrlParser::parseInto(*this, value, UrlParser::State::PathStart);
}

void Url::setSearch(std::string_view value)
{
    if (value.empty()) {
        m_query.reset();
        stripTrailingSpacesFromOpaquePath();
        return;
    }
    if (value.front() == '?')
        value.remove_prefix(1);
    // The parser appends to an existing query, so it must start empty. A value of just "?" ends
    // here as a present but empty query.
    m_query.emplace();
    UrlParser::parseInto(*this, value, UrlParser::State::Query);
}

void Url::setHash(std::string_view value)
{
    if (value.empty()) {
        m_fragment.reset();
        stripTrailingSpacesFromOpaquePath();
        return;
    }
    if (value.front() == '#')
        value.remove_prefix(1);
    // The Fragment state dereferences m_fragment without a check, so it must hold a value before
    // parsing starts.
    m_fragment.emplace();
    UrlParser::parseInto(*this, value, UrlParser::State::Fragment);
}

UrlSearchParams Url::searchParams() const
{
    return UrlSearchParams::parse(m_query.value_or(std::string()));
}

void Url::setSearchParams(const UrlSearchParams& params)
{
    // An empty list removes the query altogether, so href() shows no lone "?".
    std::string serialized = params.toString();
    if (serialized.empty()) {
        m_query.reset();
        stripTrailingSpacesFromOpaquePath();
    } else {
        m_query = std::move(serialized);
    }
}

Result<Url> parseUrl(std::string_view input, const Url* base)
{
    return UrlParser::parse(input, base);
}

Result<Url> parseUrl(std::string_view input, std::string_view base)
{
    auto baseUrl = UrlParser::parse(base, nullptr);
    if (!baseUrl)
        return baseUrl;
    // The base only has to live through this call, because the parser copies the parts it inherits
    // into the new Url.
    return UrlParser::parse(input, &*baseUrl);
}

} // namespace brindlet
