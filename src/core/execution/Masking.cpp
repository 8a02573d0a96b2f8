/*
 * Turns secrets into text that can be shown or logged, and recognises them by name or by shape.
 * Masking counts UTF-8 characters through a table of byte offsets, so a cut never splits a
 * character. Error messages go through `redact` once per matcher, and each matcher reports where a
 * secret starting at a given byte ends, or 0. JSON is sanitised by member name: the name is tested
 * first, and only members with harmless names are copied or descended into. The functions share no
 * mutable state.
 */
#include "core/execution/Masking.h"

#include "core/execution/ValidationText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brindlet {

using namespace validation_text;

namespace {

constexpr std::string_view kMask = "\u2022";
constexpr std::string_view kRedacted = "***REDACTED***";

// `count` is in characters, but the bullet takes several bytes in UTF-8, hence the multiplied
// reserve.
std::string masks(std::size_t count)
{
    std::string out;
    out.reserve(count * kMask.size());
    for (std::size_t i = 0; i < count; ++i)
        out += kMask;
    return out;
}

// Byte offsets of each character of UTF-8 text, and of its end.
std::vector<std::size_t> characterOffsets(std::string_view text)
{
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx, so any other byte starts a character. "aé" is
        // three bytes and gives 0, 1, 3: always one entry more than there are characters.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            offsets.push_back(i);
    }
    offsets.push_back(text.size());
    return offsets;
}

bool isTokenCharacter(char c)
{
    return isAsciiAlphanumeric(c) || std::string_view("-._~+/").find(c) != std::string_view::npos;
}

bool isSeparator(char c)
{
    return c == '"' || c == ':' || c == '=' || isAsciiSpace(c);
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// `word` must be lower case, since only `text` is folded. `pos` must not exceed the text's size,
// or the unsigned subtraction wraps around.
bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view word)
{
    if (text.size() - pos < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lowerAscii(text[pos + i]) != word[i])
            return false;
    }
    return true;
}

// The end of a match of `word`, a run of separators, an optional quote, a value and an optional
// quote starting at `pos`, or 0. When the greedy separator run leaves no value, shorter runs are
// tried, as a backtracking pattern matcher would.
template <typename ValueCharacter>
std::size_t matchAssignment(std::string_view text, std::size_t pos, ValueCharacter&& isValueCharacter)
{
    std::size_t separatorsEnd = pos;
    while (separatorsEnd < text.size() && isSeparator(text[separatorsEnd]))
        ++separatorsEnd;
    // At least one separator is required, as `end` stops above `pos`. For `token="abc"` the run
    // takes `="`, the value is `abc` and the closing quote is consumed too. For `password==` the
    // full run leaves nothing, so one `=` is given back and becomes the value.
    for (std::size_t end = separatorsEnd; end > pos; --end) {
        for (const bool takeQuote : { true, false }) {
            std::size_t valueStart = end;
            if (takeQuote) {
                if (valueStart >= text.size() || !isQuote(text[valueStart]))
                    continue;
                ++valueStart;
            }
            std::size_t valueEnd = valueStart;
            while (valueEnd < text.size() && isValueCharacter(text[valueEnd]))
                ++valueEnd;
            if (valueEnd == valueStart)
                continue;
            return valueEnd < text.size() && isQuote(text[valueEnd]) ? valueEnd + 1 : valueEnd;
        }
    }
    return 0;
}

// The end of a secret starting at `pos`, or 0.
using SecretMatcher = std::size_t (*)(std::string_view text, std::size_t pos);

std::size_t matchBearer(std::string_view text, std::size_t pos)
{
    if (!startsWithNoCase(text, pos, "bearer"))
        return 0;
    std::size_t end = pos + 6;
    while (end < text.size() && isAsciiSpace(text[end]))
        ++end;
    const std::size_t tokenStart = end;
    while (end < text.size() && isTokenCharacter(text[end]))
        ++end;
    // Whitespace after the word and at least one token character are both required, so "bearer"
    // alone or "bearer-x" is left as it is.
    if (tokenStart == pos + 6 || end == tokenStart)
        return 0;
    // `=` is not a token character; it is accepted only here, as padding after the token.
    while (end < text.size() && text[end] == '=')
        ++end;
    return end;
}

std::size_t matchApiKey(std::string_view text, std::size_t pos)
{
    if (!startsWithNoCase(text, pos, "api"))
        return 0;
    std::size_t end = pos + 3;
    if (end < text.size() && (text[end] == '_' || text[end] == '-'))
        ++end;
    if (!startsWithNoCase(text, end, "key"))
        return 0;
    return matchAssignment(text, end + 3, isTokenCharacter);
}

std::size_t matchToken(std::string_view text, std::size_t pos)
{
    return startsWithNoCase(text, pos, "token") ? matchAssignment(text, pos + 5, isTokenCharacter) : 0;
}

std::size_t matchPassword(std::string_view text, std::size_t pos)
{
    if (!startsWithNoCase(text, pos, "password"))
        return 0;
    // A password may hold any character except quotes and whitespace, unlike the narrower token
    // alphabet.
    return matchAssignment(text, pos + 8, [](char c) { return !isQuote(c) && !isAsciiSpace(c); });
}

// Tries `match` at each byte and copies the byte when it fails. The keyword goes together with its
// value: "mytoken=abc" becomes "my***REDACTED***". A match always ends beyond `pos`, so 0 can
// safely mean none and the loop always advances.
std::string redact(std::string_view text, SecretMatcher match)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::size_t end = match(text, pos)) {
            out += kRedacted;
            pos = end;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

bool allOf(std::string_view text, bool (*test)(char))
{
    return std::all_of(text.begin(), text.end(), test);
}

bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBase64Character(char c)
{
    return isAsciiAlphanumeric(c) || c == '+' || c == '/';
}

} // namespace

// "brd_live_abc" gives "abc", while a bare "brd_live_" gives an empty view, which still counts as
// found. The result points into the caller's text and must not outlive it.
std::optional<std::string_view> afterProductKeyPrefix(std::string_view text)
{
    if (!text.starts_with(kProductKeyPrefix))
        return std::nullopt;
    text.remove_prefix(kProductKeyPrefix.size());
    for (std::string_view stage : { "live_", "test_", "dev_" }) {
        if (text.starts_with(stage))
            return text.substr(stage.size());
    }
    return std::nullopt;
}

std::string maskApiKey(std::string_view text, std::size_t visible)
{
    const std::vector<std::size_t> offsets = characterOffsets(text);
    // The last offset marks the end of the text, so it is not counted as a character.
    const std::size_t length = offsets.size() - 1;
    if (length <= visible)
        return std::string(text);
    if (text.starts_with(kSecretKeyPrefix) || text.starts_with(kPublishableKeyPrefix)) {
        // "sk-abcdefghij" has 13 characters and becomes "sk-abcd" followed by 6 bullets.
        const std::size_t kept = std::min<std::size_t>(7, length);
        return std::string(text.substr(0, offsets[kept])) + masks(length - kept);
    }
    if (text.starts_with(kProductKeyPrefix)) {
        const std::size_t first = text.find('_');
        const std::size_t second = text.find('_', first + 1);
        // "brd_live_abc" keeps "brd_live_". The bullet count is fixed at 32, so the result doesn't
        // reveal the key's length. Without a second underscore the general rule below applies.
        if (second != std::string_view::npos)
            return std::string(text.substr(0, second + 1)) + masks(32);
    }
    // At most 30% of the text is shown at the front, and the last 4 characters only if at least 4
    // stay hidden between. With 20 characters and `visible` 8, `shown` is 6: 6 characters, 10
    // bullets, 4 characters.
    const std::size_t shown = std::min(visible, length * 3 / 10);
    if (length > shown + 4 + 3) {
        return std::string(text.substr(0, offsets[shown])) + masks(length - shown - 4)
            + std::string(text.substr(offsets[length - 4]));
    }
    return std::string(text.substr(0, offsets[visible])) + masks(length - visible);
}

bool isSensitiveName(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> kWords = { "apikey", "api-key", "api_key", "auth",
        "bearer", "token", "password", "secret", "credential", "privatekey", "private-key", "private_key" };
    // Matching is by substring, so "X-Auth-Token" is caught, and so is "max_tokens".
    const std::string lower = asciiLower(name);
    return std::any_of(kWords.begin(), kWords.end(),
        [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

bool isSensitiveValue(std::string_view text)
{
    if (text.size() < 8)
        return false;
    // The length must be exact: the prefix plus 48 letters or digits, 51 bytes in all.
    if (text.starts_with(kSecretKeyPrefix) && text.size() == kSecretKeyPrefix.size() + 48
        && allOf(text.substr(kSecretKeyPrefix.size()), isAsciiAlphanumeric))
        return true;
    if (afterProductKeyPrefix(text))
        return true;
    if (text.size() >= 32 && allOf(text, isHexDigit))
        return true;
    // Up to two `=` of padding are dropped before measuring, so 40 characters followed by "=="
    // qualify by the 40 alone.
    std::string_view base64 = text;
    for (int i = 0; i < 2 && base64.ends_with('='); ++i)
        base64.remove_suffix(1);
    return base64.size() >= 40 && allOf(base64, isBase64Character);
}

// Without `deep`, a list is returned unchanged and nested values are copied whole; only the top
// object's own members are checked.
Json sanitizeForLog(const Json& value, bool deep)
{
    if (value.is_array()) {
        if (!deep)
            return value;
        Json out = Json::array();
        for (const Json& element : value)
            out.push_back(sanitizeForLog(element, deep));
        return out;
    }
    if (!value.is_object())
        return value;
    Json out = Json::object();
    for (const auto& [name, member] : value.items()) {
        // The name is tested before descending, so an object or list under a name such as "auth"
        // is replaced whole instead of being searched.
        if (isSensitiveName(name)) {
            const bool text = member.is_string() && !member.get_ref<const std::string&>().empty();
            out[name] = text ? maskApiKey(member.get_ref<const std::string&>(), 4) : std::string(kRedacted);
        } else if (deep && member.is_structured()) {
            out[name] = sanitizeForLog(member, deep);
        } else {
            out[name] = member;
        }
    }
    return out;
}

std::string sanitizeError(std::string_view message)
{
    std::string text(message);
    // Bearer must come first. "token: Bearer abc" becomes "token: ***REDACTED***", and the token
    // pass then finds no value, as `*` is not a token character. With the token pass first,
    // "Bearer" would be taken as the value and "abc" would remain.
    for (const SecretMatcher match : { matchBearer, matchApiKey, matchToken, matchPassword })
        text = redact(text, match);
    return text;
}

void clearSensitiveData(Json& value)
{
    if (!value.is_structured())
        return;
    // Children are emptied before their parent, because clearing the parent first would leave
    // nothing to visit. A list or map keeps its kind; a scalar passed in is left unchanged.
    for (Json& member : value)
        clearSensitiveData(member);
    value.clear();
}

} // namespace brindlet
