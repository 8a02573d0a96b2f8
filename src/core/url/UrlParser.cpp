/*
 * Reads URL text one character at a time through a state machine and writes the parts straight
 * into a Url. A full parse starts at the scheme and moves through authority, host, port, path,
 * query and fragment, taking missing leading parts from the base URL. A setter enters at a later
 * state with an override, which makes most states stop once their own part is done. Text gathers
 * in m_buffer until a delimiter shows what it was, so a state that finishes with the buffer must
 * clear it before the next one begins.
 */
#include "core/url/UrlParser.h"

#include "core/model/Utf8.h"
#include "core/url/HostParser.h"
#include "core/url/PercentEncoding.h"
#include "core/url/Url.h"

namespace brindlet {

namespace {

// Input bytes are widened through unsigned char to 0..255, so -1 cannot be mistaken for one of
// them.
constexpr int kEof = -1;

Error urlError(std::string message)
{
    return Error::make("invalid_url", "Invalid URL: " + std::move(message));
}

bool isAsciiAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(int c)
{
    return c >= '0' && c <= '9';
}
char toLower(int c)
{
    // In ASCII an upper-case letter differs from its lower-case form by the bit 0x20: "A" is 0x41
    // and "a" is 0x61.
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
}

bool isWindowsDriveLetter(std::string_view s)
{
    return s.size() == 2 && isAsciiAlpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool isNormalizedWindowsDriveLetter(std::string_view s)
{
    return isWindowsDriveLetter(s) && s[1] == ':';
}

// The letter pair must stand alone or be followed by a delimiter: "C:/x" and "C|" qualify, "C:x"
// does not.
bool startsWithWindowsDriveLetter(std::string_view s)
{
    if (s.size() < 2 || !isWindowsDriveLetter(s.substr(0, 2)))
        return false;
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i]))
            return false;
    }
    return true;
}

bool isSingleDotSegment(std::string_view s)
{
    return s == "." || equalsIgnoringCase(s, "%2e");
}

// Dots written as "%2e" count as well, in either case and in any mix, so an encoded ".." also
// climbs a level.
bool isDoubleDotSegment(std::string_view s)
{
    return s == ".." || equalsIgnoringCase(s, ".%2e") || equalsIgnoringCase(s, "%2e.")
        || equalsIgnoringCase(s, "%2e%2e");
}

bool isSpecialScheme(std::string_view scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp"
        || scheme == "file";
}

// "file" is special but has no default port, so callers must expect an empty result. Comparing
// that result with a number gives false.
std::optional<std::uint16_t> defaultPort(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

bool isC0ControlOrSpace(char c)
{
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
    // text at the ends of the input would be trimmed.
    return static_cast<unsigned char>(c) <= 0x20;
}
bool isTabOrNewline(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// With an override the special flag comes from the scheme the URL already has, since the Scheme
// state may not run. Tabs and line breaks are removed everywhere in the input, for setters too.
UrlParser::UrlParser(Url& url, std::string input, const Url* base, std::optional<State> stateOverride)
    : m_url(url)
    , m_input(std::move(input))
    , m_base(base)
    , m_stateOverride(stateOverride)
    , m_state(stateOverride.value_or(State::SchemeStart))
    , m_special(url.isSpecial())
{
    std::erase_if(m_input, isTabOrNewline);
}

// Trims control characters and spaces at both ends, which setters do not do. The result is built
// in a local Url, so a failed parse hands back only the error and no half-filled URL.
Result<Url> UrlParser::parse(std::string_view input, const Url* base)
{
    std::size_t begin = 0, end = input.size();
    while (begin < end && isC0ControlOrSpace(input[begin]))
        ++begin;
    while (end > begin && isC0ControlOrSpace(input[end - 1]))
        --end;
    Url url;
    UrlParser parser(url, toValidUtf8(input.substr(begin, end - begin)), base, std::nullopt);
    if (auto error = parser.run())
        return std::unexpected(std::move(*error));
    return url;
}

// Edits the URL in place and drops the error. Parts written before a failure stay: for "h:x"
// entered at Host, the host becomes "h" and the port is left alone.
void UrlParser::parseInto(Url& url, std::string_view input, State stateOverride)
{
    UrlParser parser(url, toValidUtf8(input), nullptr, stateOverride);
    (void)parser.run();
}

// The text after the current character, for looking ahead; empty at or past the end of the input.
std::string_view UrlParser::remaining() const
{
    const auto next = static_cast<std::size_t>(m_pointer + 1);
    return next < m_input.size() ? std::string_view(m_input).substr(next) : std::string_view();
}

// Changes the scheme and the cached flag together. Setting m_scheme directly would leave m_special
// stale, and with it the handling of backslashes, empty hosts and queries.
void UrlParser::setScheme(std::string scheme)
{
    m_special = isSpecialScheme(scheme);
    m_url.m_scheme = std::move(scheme);
}

void UrlParser::shortenPath()
{
    auto& path = m_url.m_path;
    if (m_url.m_scheme == "file" && path.size() == 1 && isNormalizedWindowsDriveLetter(path[0]))
        return;
    if (!path.empty())
        path.pop_back();
}

std::optional<Error> UrlParser::run()
{
    Url& url = m_url;
    const auto size = static_cast<std::ptrdiff_t>(m_input.size());
    // The pointer moves on after every pass. A state that writes --m_pointer therefore hands the
    // same character to the next state, and ++m_pointer skips one already seen through
    // remaining().
    for (;; ++m_pointer) {
        const int c = m_pointer >= 0 && m_pointer < size
            ? static_cast<unsigned char>(m_input[static_cast<std::size_t>(m_pointer)])
            : kEof;
        switch (m_state) {
        case State::SchemeStart:
            if (isAsciiAlpha(c)) {
                m_buffer += toLower(c);
                m_state = State::Scheme;
            } else if (!m_stateOverride) {
                m_state = State::NoScheme;
                --m_pointer;
            } else {
                return urlError("the scheme must start with a letter");
            }
            break;

        case State::Scheme:
            if (isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.') {
                m_buffer += toLower(c);
            } else if (c == ':') {
                if (m_stateOverride) {
                    // A setter may not move between special and other schemes, because host and
                    // path follow different rules there. Returning without an error leaves the URL
                    // unchanged.
                    if (m_special != isSpecialScheme(m_buffer))
                        return std::nullopt;
                    // File URLs have no credentials or port, so a URL that carries either cannot
                    // become one.
                    if ((!url.m_username.empty() || !url.m_password.empty() || url.m_port)
                        && m_buffer == "file")
                        return std::nullopt;
                    // A file URL may have an empty host, but the other special schemes need one,
                    // so the change is refused.
                    if (url.m_scheme == "file" && url.m_host && url.m_host->empty())
                        return std::nullopt;
                }
                setScheme(m_buffer);
                if (m_stateOverride) {
                    // A port can become the default through the new scheme: with port 443 stored,
                    // changing http to https drops it.
                    if (url.m_port && url.m_port == defaultPort(url.m_scheme))
                        url.m_port.reset();
                    return std::nullopt;
                }
                m_buffer.clear();
                // What follows the colon decides the form. "http:x" is relative if the base is
                // http too, and otherwise names the host "x"; "foo:/x" has a segmented path;
                // "mailto:x" has an opaque one.
                if (url.m_scheme == "file") {
                    m_state = State::File;
                } else if (m_special && m_base && m_base->m_scheme == url.m_scheme) {
                    m_state = State::SpecialRelativeOrAuthority;
                } else if (m_special) {
                    m_state = State::SpecialAuthoritySlashes;
                } else if (remaining().starts_with('/')) {
                    m_state = State::PathOrAuthority;
                    ++m_pointer;
                } else {
                    url.m_opaquePath.emplace();
                    m_state = State::OpaquePath;
                }
            } else if (!m_stateOverride) {
                m_buffer.clear();
                m_state = State::NoScheme;
                // The text had no scheme after all, as in "a/b". The pointer goes to -1 so that
                // the loop's increment restarts at the first character.
                m_pointer = -1;
            } else {
                return urlError("the scheme contains an invalid character");
            }
            break;

        case State::NoScheme:
            // A base with an opaque path has no segments to resolve against, so only a fragment
            // such as "#top" can be applied to it.
            if (!m_base || (m_base->hasOpaquePath() && c != '#'))
                return urlError("a relative URL needs a base URL");
            if (m_base->hasOpaquePath() && c == '#') {
                setScheme(m_base->m_scheme);
                url.m_opaquePath = m_base->m_opaquePath;
                url.m_query = m_base->m_query;
                url.m_fragment.emplace();
                m_state = State::Fragment;
            } else if (m_base->m_scheme != "file") {
                m_state = State::Relative;
                --m_pointer;
            } else {
                m_state = State::File;
                --m_pointer;
            }
            break;

        case State::SpecialRelativeOrAuthority:
            if (c == '/' && remaining().starts_with('/')) {
                m_state = State::SpecialAuthorityIgnoreSlashes;
                ++m_pointer;
            } else {
                m_state = State::Relative;
                --m_pointer;
            }
            break;

        case State::PathOrAuthority:
            if (c == '/') {
                m_state = State::Authority;
            } else {
                m_state = State::Path;
                --m_pointer;
            }
            break;

        case State::Relative:
            setScheme(m_base->m_scheme);
            if (c == '/' || (m_special && c == '\\')) {
                m_state = State::RelativeSlash;
            } else {
                url.m_username = m_base->m_username;
                url.m_password = m_base->m_password;
                url.m_host = m_base->m_host;
                url.m_port = m_base->m_port;
                url.m_path = m_base->m_path;
                url.m_query = m_base->m_query;
                if (c == '?') {
                    url.m_query.emplace();
                    m_state = State::Query;
                } else if (c == '#') {
                    url.m_fragment.emplace();
                    m_state = State::Fragment;
                } else if (c != kEof) {
                    url.m_query.reset();
                    shortenPath();
                    m_state = State::Path;
                    --m_pointer;
                }
            }
            break;

        case State::RelativeSlash:
            if (m_special && (c == '/' || c == '\\')) {
                m_state = State::SpecialAuthorityIgnoreSlashes;
            } else if (c == '/') {
                m_state = State::Authority;
            } else {
                // A single slash keeps the base's credentials, host and port but not its path. Two
                // slashes would have started a new authority.
                url.m_username = m_base->m_username;
                url.m_password = m_base->m_password;
                url.m_host = m_base->m_host;
                url.m_port = m_base->m_port;
                m_state = State::Path;
                --m_pointer;
            }
            break;

        case State::SpecialAuthoritySlashes:
            m_state = State::SpecialAuthorityIgnoreSlashes;
            if (c == '/' && remaining().starts_with('/'))
                ++m_pointer;
            else
                --m_pointer;
            break;

        case State::SpecialAuthorityIgnoreSlashes:
            if (c != '/' && c != '\\') {
                m_state = State::Authority;
                --m_pointer;
            }
            break;

        case State::Authority:
            if (c == '@') {
                // A further "@" shows that the previous one belonged to the credentials, so it is
                // put back in encoded form. In "a@b@h" the user name becomes "a%40b" and the host
                // is "h".
                if (m_atSignSeen)
                    m_buffer.insert(0, "%40");
                m_atSignSeen = true;
                for (char byte : m_buffer) {
                    // The first colon separates user name from password and is dropped; later ones
                    // are part of the password. The flag outlives this loop, so text after another
                    // "@" still goes to the password.
                    if (byte == ':' && !m_passwordTokenSeen) {
                        m_passwordTokenSeen = true;
                        continue;
                    }
                    appendPercentEncoded(m_passwordTokenSeen ? url.m_password : url.m_username,
                        std::string_view(&byte, 1), PercentEncodeSet::Userinfo);
                }
                m_buffer.clear();
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (m_special && c == '\\')) {
                if (m_atSignSeen && m_buffer.empty())
                    return urlError("the host is missing after the credentials");
                m_pointer -= static_cast<std::ptrdiff_t>(m_buffer.size()) + 1;
                m_buffer.clear();
                m_state = State::Host;
            } else {
                m_buffer += static_cast<char>(c);
            }
            break;

        case State::Host:
        case State::Hostname:
            // Setters enter at Host or Hostname whatever the scheme is, so file URLs are sent on
            // to their own host rules here.
            if (m_stateOverride && url.m_scheme == "file") {
                --m_pointer;
                m_state = State::FileHost;
            } else if (c == ':' && !m_insideBrackets) {
                if (m_buffer.empty())
                    return urlError("the host is missing");
                // This comes before the host is stored, so setting a host name of "h:80" leaves
                // the old host untouched.
                if (m_stateOverride == State::Hostname)
                    return urlError("a host name cannot take a port");
                auto host = parseHost(m_buffer, !m_special);
                if (!host)
                    return std::move(host.error());
                url.m_host = std::move(*host);
                m_buffer.clear();
                m_state = State::Port;
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (m_special && c == '\\')) {
                --m_pointer;
                if (m_special && m_buffer.empty())
                    return urlError("the host is missing");
                // Other schemes may have an empty host, but not while credentials or a port still
                // depend on it.
                if (m_stateOverride && m_buffer.empty()
                    && (!url.m_username.empty() || !url.m_password.empty() || url.m_port))
                    return urlError("the host cannot be emptied while credentials or a port remain");
                auto host = parseHost(m_buffer, !m_special);
                if (!host)
                    return std::move(host.error());
                url.m_host = std::move(*host);
                m_buffer.clear();
                m_state = State::PathStart;
                if (m_stateOverride)
                    return std::nullopt;
            } else {
                // Colons inside brackets belong to an IPv6 address. In "[::1]:80" only the last
                // one starts the port.
                if (c == '[')
                    m_insideBrackets = true;
                else if (c == ']')
                    m_insideBrackets = false;
                m_buffer += static_cast<char>(c);
            }
            break;

        case State::Port:
            if (isAsciiDigit(c)) {
                m_buffer += static_cast<char>(c);
            } else if (c == kEof || c == '/' || c == '?' || c == '#' || (m_special && c == '\\')
                || m_stateOverride) {
                if (!m_buffer.empty()) {
                    unsigned long port = 0;
                    for (char digit : m_buffer) {
                        port = port * 10 + static_cast<unsigned long>(digit - '0');
                        // Checked after each digit, so a long run of digits is rejected before the
                        // sum can overflow.
                        if (port > 65535)
                            return urlError("the port is out of range");
                    }
                    if (defaultPort(url.m_scheme) == port)
                        url.m_port.reset();
                    else
                        url.m_port = static_cast<std::uint16_t>(port);
                    m_buffer.clear();
                    if (m_stateOverride)
                        return std::nullopt;
                }
                if (m_stateOverride)
                    return urlError("the port is not a number");
                m_state = State::PathStart;
                --m_pointer;
            } else {
                return urlError("the port is not a number");
            }
            break;

        case State::File:
            setScheme("file");
            url.m_host.emplace();
            if (c == '/' || c == '\\') {
                m_state = State::FileSlash;
            } else if (m_base && m_base->m_scheme == "file") {
                url.m_host = m_base->m_host;
                url.m_path = m_base->m_path;
                url.m_query = m_base->m_query;
                if (c == '?') {
                    url.m_query.emplace();
                    m_state = State::Query;
                } else if (c == '#') {
                    url.m_fragment.emplace();
                    m_state = State::Fragment;
                } else if (c != kEof) {
                    url.m_query.reset();
                    // A drive letter in the input replaces the base's path completely; anything
                    // else resolves beside the base's last segment.
                    if (!startsWithWindowsDriveLetter(
                            std::string_view(m_input).substr(static_cast<std::size_t>(m_pointer))))
                        shortenPath();
                    else
                        url.m_path.clear();
                    m_state = State::Path;
                    --m_pointer;
                }
            } else {
                m_state = State::Path;
                --m_pointer;
            }
            break;

        case State::FileSlash:
            if (c == '/' || c == '\\') {
                m_state = State::FileHost;
            } else {
                if (m_base && m_base->m_scheme == "file") {
                    url.m_host = m_base->m_host;
                    if (!startsWithWindowsDriveLetter(
                            std::string_view(m_input).substr(static_cast<std::size_t>(m_pointer)))
                        && !m_base->m_path.empty() && isNormalizedWindowsDriveLetter(m_base->m_path[0]))
                        url.m_path.push_back(m_base->m_path[0]);
                }
                m_state = State::Path;
                --m_pointer;
            }
            break;

        case State::FileHost:
            if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --m_pointer;
                if (!m_stateOverride && isWindowsDriveLetter(m_buffer)) {
                    // The buffer is kept: it becomes the first path segment.
                    m_state = State::Path;
                } else if (m_buffer.empty()) {
                    url.m_host.emplace();
                    if (m_stateOverride)
                        return std::nullopt;
                    m_state = State::PathStart;
                } else {
                    auto host = parseHost(m_buffer, !m_special);
                    if (!host)
                        return std::move(host.error());
                    if (*host == "localhost")
                        host->clear();
                    url.m_host = std::move(*host);
                    if (m_stateOverride)
                        return std::nullopt;
                    m_buffer.clear();
                    m_state = State::PathStart;
                }
            } else {
                m_buffer += static_cast<char>(c);
            }
            break;

        case State::PathStart:
            if (m_special) {
                m_state = State::Path;
                if (c != '/' && c != '\\')
                    --m_pointer;
            } else if (!m_stateOverride && c == '?') {
                url.m_query.emplace();
                m_state = State::Query;
            } else if (!m_stateOverride && c == '#') {
                url.m_fragment.emplace();
                m_state = State::Fragment;
            } else if (c != kEof) {
                m_state = State::Path;
                if (c != '/')
                    --m_pointer;
            } else if (m_stateOverride && !url.m_host) {
                // Emptying the path of a URL without a host leaves one empty segment, written as
                // "/". With no segment, "foo:" would read back as a URL with an opaque path.
                url.m_path.emplace_back();
            }
            break;

        case State::Path: {
            const bool slash = c == '/' || (m_special && c == '\\');
            // A path setter cannot start a query or fragment, so "?" and "#" are taken as
            // characters of the segment.
            if (c == kEof || slash || (!m_stateOverride && (c == '?' || c == '#'))) {
                if (isDoubleDotSegment(m_buffer)) {
                    shortenPath();
                    // A dot segment at the end still names a directory, and the empty segment
                    // keeps its final slash: "/a/b/.." leaves {"a", ""}, or "/a/".
                    if (!slash)
                        url.m_path.emplace_back();
                } else if (isSingleDotSegment(m_buffer) && !slash) {
                    url.m_path.emplace_back();
                } else if (!isSingleDotSegment(m_buffer)) {
                    // The first segment of a file path is stored with a colon, so "C|" becomes
                    // "C:". shortenPath() recognises a drive only in that form.
                    if (url.m_scheme == "file" && url.m_path.empty() && isWindowsDriveLetter(m_buffer))
                        m_buffer[1] = ':';
                    url.m_path.push_back(m_buffer);
                }
                m_buffer.clear();
                if (c == '?') {
                    url.m_query.emplace();
                    m_state = State::Query;
                } else if (c == '#') {
                    url.m_fragment.emplace();
                    m_state = State::Fragment;
                }
            } else {
                const char byte = static_cast<char>(c);
                appendPercentEncoded(m_buffer, std::string_view(&byte, 1), PercentEncodeSet::Path);
            }
            break;
        }

        case State::OpaquePath:
            if (c == '?') {
                url.m_query.emplace();
                m_state = State::Query;
            } else if (c == '#') {
                url.m_fragment.emplace();
                m_state = State::Fragment;
            } else if (c == ' ') {
                // A space right before the query or fragment would be lost when they are removed.
                const std::string_view rest = remaining();
                *url.m_opaquePath += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
            } else if (c != kEof) {
                const char byte = static_cast<char>(c);
                appendPercentEncoded(
                    *url.m_opaquePath, std::string_view(&byte, 1), PercentEncodeSet::C0Control);
            }
            break;

        case State::Query:
            if ((!m_stateOverride && c == '#') || c == kEof) {
                // The query is collected whole and encoded once at its end, with a set that
                // depends on whether the scheme is special. A setter keeps "#" as part of the
                // query.
                if (!url.m_query)
                    url.m_query.emplace();
                appendPercentEncoded(*url.m_query, m_buffer,
                    m_special ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query);
                m_buffer.clear();
                if (c == '#') {
                    url.m_fragment.emplace();
                    m_state = State::Fragment;
                }
            } else {
                m_buffer += static_cast<char>(c);
            }
            break;

        case State::Fragment:
            // Nothing ends a fragment but the end of the input, so a second "#" is part of it.
            // Each state that leads here creates m_fragment first.
            if (c != kEof) {
                const char byte = static_cast<char>(c);
                appendPercentEncoded(*url.m_fragment, std::string_view(&byte, 1), PercentEncodeSet::Fragment);
            }
            break;
        }
        // Tested after the switch so that the state in charge sees the end and can store its
        // buffer. If it stepped the pointer back, the next state gets to see the end as well.
        if (m_pointer >= size)
            return std::nullopt;
    }
}

} // namespace brindlet
