#pragma once

#include "core/model/Error.h"

#include <string>
#include <string_view>

namespace brindlet {

/// The byte sets of the URL Standard, each a superset of the one before it (except Fragment,
/// which only adds to C0Control).
enum class PercentEncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded,
};

/// True when `byte` must be written as a percent escape under `set`.
bool inPercentEncodeSet(unsigned char byte, PercentEncodeSet set);

/// Appends `input` (UTF-8) to `out`, escaping every byte of `set`; with `spaceAsPlus` a space becomes "+".
void appendPercentEncoded(
    std::string& out, std::string_view input, PercentEncodeSet set, bool spaceAsPlus = false);

/// `input` with every byte of `set` written as "%" and two upper-case hexadecimal digits.
std::string percentEncode(std::string_view input, PercentEncodeSet set, bool spaceAsPlus = false);

/// `input` with every byte but ASCII letters, digits and "-._~" (the unreserved characters of
/// RFC 3986) written as an upper-case percent escape, as curl's --data-urlencode writes it.
std::string percentEncodeAllButUnreserved(std::string_view input);

/// The URL Standard's lenient decoding: "%" followed by two hexadecimal digits becomes that byte,
/// anything else is kept as it is. The result may be invalid UTF-8.
std::string percentDecode(std::string_view input);

/// The scripting language's encodeURIComponent: every byte except ASCII letters, digits and
/// - _ . ! ~ * ' ( ) written as an upper-case percent escape.
std::string encodeUriComponent(std::string_view input);

/// The scripting language's decodeURIComponent: every escape decoded; a malformed escape or
/// escapes that do not form UTF-8 fail with "URI malformed".
Result<std::string> decodeUriComponent(std::string_view input);

} // namespace brindlet
