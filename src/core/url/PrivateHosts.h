#pragma once

// Which hosts are the user's own machine or private network, as written in a URL.

#include <array>
#include <optional>
#include <string_view>

namespace brindlet {

/// The four numbers of a host written as four dot-separated groups of one to three digits.
std::optional<std::array<int, 4>> dottedQuad(std::string_view host);

/// Loopback, private, link-local, "this network", multicast and broadcast IPv4 ranges.
bool isPrivateIpv4(const std::array<int, 4>& ip);

/// True for "localhost" (and names under it), a private IPv4 address (see `isPrivateIpv4`), and
/// the IPv6 loopback, link-local and unique local addresses, with or without brackets.
bool isLocalOrPrivateHost(std::string_view host);

} // namespace brindlet
