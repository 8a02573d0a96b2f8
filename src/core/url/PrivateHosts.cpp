/*
 * Decides whether a URL's host, given as text, points at the user's own machine or private
 * network, without looking anything up. The host is lowercased, then tested as a localhost name,
 * as a dotted IPv4 address and last as an IPv6 address. A name of any other form counts as not
 * local.
 */
#include "core/url/PrivateHosts.h"

#include <charconv>
#include <string>

namespace brindlet {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string lowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

} // namespace

std::optional<std::array<int, 4>> dottedQuad(std::string_view host)
{
    std::array<int, 4> parts {};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t start = pos;
        // The cap of three digits makes "1234.0.0.1" fail: the group ends after "123", and the
        // next character is "4" instead of a dot.
        while (pos < host.size() && isDigit(host[pos]) && pos - start < 3)
            ++pos;
        if (pos == start)
            return std::nullopt;
        std::from_chars(host.data() + start, host.data() + pos, parts[i]);
        if (i < 3) {
            if (pos >= host.size() || host[pos] != '.')
                return std::nullopt;
            ++pos;
        }
    }
    if (pos != host.size())
        return std::nullopt;
    return parts;
}

bool isPrivateIpv4(const std::array<int, 4>& ip)
{
    const int a = ip[0];
    const int b = ip[1];
    return a == 10 || a == 127 || a == 0 || a == 224 || a == 255 || (a == 172 && b >= 16 && b <= 31)
        || (a == 192 && b == 168) || (a == 169 && b == 254);
}

bool isLocalOrPrivateHost(std::string_view host)
{
    const std::string lower = lowerAscii(host);
    std::string_view name = lower;
    // One trailing dot is dropped, so "localhost." matches too.
    if (name.ends_with('.'))
        name.remove_suffix(1);
    if (name == "localhost" || name.ends_with(".localhost"))
        return true;
    if (const auto quad = dottedQuad(name))
        return isPrivateIpv4(*quad);
    if (name.starts_with('[') && name.ends_with(']'))
        name = name.substr(1, name.size() - 2);
    // The prefixes below are meant for IPv6 text only. Without this check a name such as
    // "fd-shop.example" would match "fd".
    if (name.find(':') == std::string_view::npos)
        return false;
    return name == "::1" || name.starts_with("fe80:") || name.starts_with("fc") || name.starts_with("fd");
}

} // namespace brindlet
