#pragma once

#include "core/model/Error.h"

#include <string>
#include <string_view>

namespace brindlet {

/// Parses the host of a URL and answers its serialisation: a lower-case ASCII domain, an IPv4
/// address in dotted decimal, an IPv6 address compressed between square brackets, or, with
/// `isOpaque` (hosts of non-special schemes), the percent-encoded text.
Result<std::string> parseHost(std::string_view input, bool isOpaque);

/// The URL Standard's "domain to ASCII" (not strict): UTS #46 processing, non-transitional,
/// without the STD3 rules and without the DNS length limits.
Result<std::string> domainToAscii(std::string_view domain);

} // namespace brindlet
