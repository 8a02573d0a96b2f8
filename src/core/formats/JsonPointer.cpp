/*
 * Walks a JSON tree along a reference of the form #/a/b. The fragment is percent-decoded as a
 * whole, then cut at slashes, and each token is unescaped and looked up as an object key or array
 * index. A malformed piece and a missing member both end the walk with nullptr, so callers cannot
 * tell a bad reference from an absent target.
 */
#include "core/formats/JsonPointer.h"

#include <charconv>
#include <optional>
#include <string>

namespace brindlet {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A reference is a URI fragment, so "%7B" and friends stand for the characters they encode.
std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow: %7B passes, a trailing %7 does not.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // 7B gives 7 * 16 + 11 = 123, the opening brace.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<std::string> unescapeToken(std::string_view token)
{
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '~') {
            out += token[i];
            continue;
        }
        if (i + 1 == token.size())
            return std::nullopt;
        // Consuming the character here keeps this a single pass, so ~01 becomes ~1 and is not
        // unescaped again to a slash.
        const char next = token[++i];
        if (next == '0')
            out += '~';
        else if (next == '1')
            out += '/';
        else
            return std::nullopt;
    }
    return out;
}

const Json* step(const Json& current, const std::string& token)
{
    if (current.is_object()) {
        const auto it = current.find(token);
        return it == current.end() ? nullptr : &*it;
    }
    if (current.is_array()) {
        // Array indices are plain decimals without leading zeros.
        if (token.empty() || (token.size() > 1 && token.front() == '0'))
            return nullptr;
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
        // An unsigned target refuses a minus sign, and the end check refuses 1x, where only the 1
        // was read.
        if (ec != std::errc() || end != token.data() + token.size() || index >= current.size())
            return nullptr;
        return &current[index];
    }
    return nullptr;
}

} // namespace

const Json* resolveJsonReference(
    const Json& document, std::string_view reference, const std::function<const Json&(const Json&)>& open)
{
    const auto opened = [&](const Json* value) { return value && open ? &open(*value) : value; };
    if (reference.empty() || reference.front() != '#')
        return nullptr;
    const auto pointer = percentDecode(reference.substr(1));
    if (!pointer)
        return nullptr;
    if (pointer->empty())
        return opened(&document);
    if (pointer->front() != '/')
        return nullptr;

    const Json* current = opened(&document);
    std::string_view rest = std::string_view(*pointer).substr(1);
    while (current) {
        // Slashes are looked for after percent-decoding, so %2F separates tokens too; a slash
        // inside a key must be written ~1.
        const std::size_t slash = rest.find('/');
        const auto token = unescapeToken(rest.substr(0, slash));
        if (!token)
            return nullptr;
        current = opened(step(*current, *token));
        // No slash left means the token just taken was the whole rest, which may be empty and then
        // names the empty key.
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return current;
}

} // namespace brindlet
