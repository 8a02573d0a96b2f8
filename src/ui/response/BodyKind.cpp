/*
 * Classifies a response body as binary or text, and as a possible picture, from its headers and
 * its bytes. The Content-Type value is trimmed and lower-cased first, because the later
 * comparisons are exact and in lower case. isBinaryBody then tries the media type, a NUL near the
 * start and UTF-8 validity in that order, so the scan of the whole body comes last.
 */
#include "ui/response/BodyKind.h"

#include "core/model/Response.h"
#include "core/model/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindlet {

namespace {

/// How far into a body a NUL byte marks it as binary: text formats never hold one, while
/// binary headers almost always do within their first few kilobytes.
constexpr std::size_t kNulSniffBytes = 8192;

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first: for a shorter text the subtraction would wrap around and
    // substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isBinaryMediaType(std::string_view type)
{
    // Structured-syntax suffixes name text formats whatever their family ("image/svg+xml").
    if (endsWith(type, "+xml") || endsWith(type, "+json"))
        return false;
    for (const std::string_view family : { "image/", "audio/", "video/", "font/" }) {
        if (startsWith(type, family))
            return true;
    }
    constexpr std::array exact { std::string_view("application/octet-stream"),
        std::string_view("application/pdf"), std::string_view("application/gzip"),
        std::string_view("application/x-gzip"), std::string_view("application/x-tar"),
        std::string_view("application/x-bzip2"), std::string_view("application/x-xz"),
        std::string_view("application/x-7z-compressed"), std::string_view("application/vnd.rar"),
        std::string_view("application/x-rar-compressed"), std::string_view("application/wasm"),
        std::string_view("application/cbor"), std::string_view("application/msgpack"),
        std::string_view("application/x-msgpack"), std::string_view("application/vnd.ms-excel"),
        std::string_view("application/msword") };
    if (std::ranges::find(exact, type) != exact.end())
        return true;
    // zip-based (xlsx, docx, epub, jar) and protobuf types come under many names.
    return type.find("zip") != std::string_view::npos || type.find("protobuf") != std::string_view::npos;
}

} // namespace

std::string mediaTypeOf(const Json& headers)
{
    const std::vector<std::string> values = headerValues(headers, "content-type");
    if (values.empty())
        return {};
    // Only the first value counts. Without a semicolon find returns npos and the whole value is
    // kept; "text/html; charset=utf-8" becomes "text/html".
    std::string type = values.front().substr(0, values.front().find(';'));
    const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    type.erase(type.begin(), std::find_if_not(type.begin(), type.end(), isBlank));
    // base() of the reverse iterator points just past the last non-blank character, so only the
    // trailing blanks are erased.
    type.erase(std::find_if_not(type.rbegin(), type.rend(), isBlank).base(), type.end());
    std::ranges::transform(
        type, type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

bool isBinaryBody(std::string_view body, const Json& headers)
{
    // The view refers to a temporary string that lives until this call returns, so the function
    // must not keep it.
    if (isBinaryMediaType(mediaTypeOf(headers)))
        return true;
    if (body.substr(0, kNulSniffBytes).find('\0') != std::string_view::npos)
        return true;
    return !isValidUtf8(body);
}

bool mayBeImage(std::string_view mediaType, bool binary)
{
    return binary || startsWith(mediaType, "image/");
}

} // namespace brindlet
