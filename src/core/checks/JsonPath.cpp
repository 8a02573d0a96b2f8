/*
 * Finds one value in JSON text by following a path. parseJsonPath turns the written path into
 * names and indexes, and locateJsonValue follows them with a single Scanner. That scanner's
 * position is the shared state: enterMember and enterElement each leave it on the value they
 * found, which is where the next step begins. Absence is reported as false or an empty optional,
 * and malformed text as an error.
 */
#include "core/checks/JsonPath.h"

#include <charconv>

namespace brindlet {

namespace {

// Errors in the path and errors in the body carry different codes, invalid_json_path here and
// invalid_json in documentError, so callers can tell which one to blame.
Error pathError(std::string_view text, std::string_view reason)
{
    return Error::make(
        "invalid_json_path", "Invalid JSON path \"" + std::string(text) + "\": " + std::string(reason));
}

Error documentError(std::string_view reason)
{
    return Error::make("invalid_json", "The body is not valid JSON: " + std::string(reason));
}

// A name written without quotes ends at these characters; a member called a.b has to be written
// ['a.b'].
bool isNameCharacter(char c)
{
    return c != '.' && c != '[' && c != ']' && c != ' ';
}

// Reads the JSON string starting at `at` (on its opening quote), decoding escapes into `out`
// when given. Leaves `at` after the closing quote.
bool readString(std::string_view text, std::size_t& at, std::string* out)
{
    // Steps over the opening quote without testing it, as callers have already seen it.
    ++at;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"')
            return true;
        if (c != '\\') {
            if (out)
                out->push_back(c);
            continue;
        }
        if (at >= text.size())
            return false;
        const char escaped = text[at++];
        // When only skipping, consuming the escaped character is enough: an escaped quote can't
        // end the string, and the digits after a u pass as ordinary characters.
        if (!out)
            continue;
        switch (escaped) {
        case 'n':
            out->push_back('\n');
            break;
        case 't':
            out->push_back('\t');
            break;
        case 'r':
            out->push_back('\r');
            break;
        case 'b':
            out->push_back('\b');
            break;
        case 'f':
            out->push_back('\f');
            break;
        case 'u': {
            if (at + 4 > text.size())
                return false;
            unsigned code = 0;
            if (std::from_chars(text.data() + at, text.data() + at + 4, code, 16).ptr != text.data() + at + 4)
                return false;
            at += 4;
            // A surrogate pair makes one code point.
            if (code >= 0xD800 && code <= 0xDBFF && at + 6 <= text.size() && text[at] == '\\'
                && text[at + 1] == 'u') {
                unsigned low = 0;
                std::from_chars(text.data() + at + 2, text.data() + at + 6, low, 16);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    at += 6;
                }
            }
            // Writes the code point as UTF-8, in one to four bytes by size: 0xE9 becomes C3 A9,
            // 0x20AC becomes E2 82 AC and 0x1F600 becomes F0 9F 98 80.
            if (code < 0x80) {
                out->push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                out->push_back(static_cast<char>(0xC0 | (code >> 6)));
                out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else if (code < 0x10000) {
                out->push_back(static_cast<char>(0xE0 | (code >> 12)));
                out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                out->push_back(static_cast<char>(0xF0 | (code >> 18)));
                out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
                out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            break;
        }
        default:
            // Quote, backslash and slash stand for themselves; other unknown escapes also keep
            // their character.
            out->push_back(escaped);
            break;
        }
    }
    return false;
}

// A cursor over text it does not own, so the document must outlive the scanner and the views it
// returns. The position only moves forward, which is why a lookup never rereads a skipped member.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    void skipSpace()
    {
        while (m_at < m_text.size()
            && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    // Moves past white space first, so the position may change even though nothing is consumed.
    // The end of the text reads as a NUL character.
    char peek()
    {
        skipSpace();
        return m_at < m_text.size() ? m_text[m_at] : '\0';
    }

    // On a mismatch the character stays in place, so callers can try one delimiter after another.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    std::size_t at() const { return m_at; }

    bool readKey(std::string& key)
    {
        key.clear();
        return peek() == '"' && readString(m_text, m_at, &key);
    }

    // Moves past one value without looking inside it; nesting is counted, not recursed into.
    Result<std::string_view> skipValue()
    {
        // Peeking comes before start is recorded, which keeps leading white space out of the
        // returned text.
        const char first = peek();
        const std::size_t start = m_at;
        if (first == '"') {
            if (!readString(m_text, m_at, nullptr))
                return std::unexpected(documentError("a string does not end"));
        } else if (first == '{' || first == '[') {
            // For [1,{"a":"]"}] the depth goes 1, 2, 1, 0: the bracket inside the string is not
            // counted, because strings are passed over whole.
            std::size_t depth = 0;
            while (m_at < m_text.size()) {
                const char c = m_text[m_at];
                if (c == '"') {
                    if (!readString(m_text, m_at, nullptr))
                        return std::unexpected(documentError("a string does not end"));
                    continue;
                }
                ++m_at;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    break;
            }
            if (depth != 0)
                return std::unexpected(documentError("an object or array does not end"));
        } else {
            // A number or literal runs up to the next delimiter or blank; whether it is a proper
            // value is left to kindOf.
            while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' && m_text[m_at] != ']'
                && m_text[m_at] != ' ' && m_text[m_at] != '\n' && m_text[m_at] != '\r'
                && m_text[m_at] != '\t')
                ++m_at;
            // Catches a gap such as the one in {"a":,}. It also guarantees text that isn't empty,
            // which kindOf needs to look at the first character.
            if (m_at == start)
                return std::unexpected(documentError("a value is missing"));
        }
        return m_text.substr(start, m_at - start);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Needs at least one character. The first one decides for strings, objects and arrays, literals
// must match in full, and the rest must be a number to its last character, so tru and 12abc have
// no kind.
std::optional<JsonKind> kindOf(std::string_view value)
{
    switch (value.front()) {
    case '"':
        return JsonKind::String;
    case '{':
        return JsonKind::Object;
    case '[':
        return JsonKind::Array;
    case 't':
        return value == "true" ? std::optional(JsonKind::Boolean) : std::nullopt;
    case 'f':
        return value == "false" ? std::optional(JsonKind::Boolean) : std::nullopt;
    case 'n':
        return value == "null" ? std::optional(JsonKind::Null) : std::nullopt;
    default:
        break;
    }
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc {} || end != value.data() + value.size())
        return std::nullopt;
    return JsonKind::Number;
}

// A step into a value that is no object or array leads nowhere, when that value is JSON at all.
Result<bool> noContainer(Scanner& scanner)
{
    // Following a.b into {"a":5} ends here with false, since 5 is a value without members;
    // {"a":oops} gives an error instead.
    Result<std::string_view> value = scanner.skipValue();
    if (!value)
        return std::unexpected(value.error());
    if (!kindOf(*value))
        return std::unexpected(documentError("\"" + std::string(value->substr(0, 40)) + "\" is not a value"));
    return false;
}

// Enters the object at the scanner and stops on the value of member `name`.
Result<bool> enterMember(Scanner& scanner, const std::string& name)
{
    if (scanner.peek() != '{')
        return noContainer(scanner);
    scanner.take('{');
    std::string key;
    // An empty object has to be recognised before the loop, which would take its closing brace for
    // a missing name.
    if (scanner.take('}'))
        return false;
    while (true) {
        if (!scanner.readKey(key))
            return std::unexpected(documentError("a member name is missing"));
        if (!scanner.take(':'))
            return std::unexpected(documentError("a ':' is missing after \"" + key + "\""));
        // Stops right after the colon, with the value unread. When a name occurs twice, the first
        // one wins.
        if (key == name)
            return true;
        if (auto skipped = scanner.skipValue(); !skipped)
            return std::unexpected(skipped.error());
        if (scanner.take('}'))
            return false;
        // After a comma the loop insists on another name, so searching past the last member of
        // {"a":1,} ends in an error.
        if (!scanner.take(','))
            return std::unexpected(documentError("a ',' or '}' is missing"));
    }
}

// Enters the array at the scanner and stops on element `index`.
Result<bool> enterElement(Scanner& scanner, std::size_t index)
{
    if (scanner.peek() != '[')
        return noContainer(scanner);
    scanner.take('[');
    // Without this test, index 0 of an empty array would count as found.
    if (scanner.take(']'))
        return false;
    // Looking for index 2 in [10,20] skips 10, takes the comma, skips 20 and meets the closing
    // bracket, so the answer is false. A found element is not examined here; the next step or the
    // final skipValue does that.
    for (std::size_t i = 0;; ++i) {
        if (i == index)
            return true;
        if (auto skipped = scanner.skipValue(); !skipped)
            return std::unexpected(skipped.error());
        if (scanner.take(']'))
            return false;
        if (!scanner.take(','))
            return std::unexpected(documentError("a ',' or ']' is missing"));
    }
}

} // namespace

// Reads the path from left to right, with expectName telling whether a bare name may come next.
// $.data[0].id gives the steps data, 0 and id, while $ alone or an empty text gives none and so
// means the whole document.
Result<JsonPath> parseJsonPath(std::string_view text)
{
    JsonPath path;
    std::size_t at = 0;
    if (text.starts_with('$'))
        at = 1;
    bool expectName = at == 0; // `data[0]` starts with a name, `$` with a step
    while (at < text.size()) {
        const char c = text[at];
        if (c == '[') {
            const std::size_t close = text.find(']', at);
            if (close == std::string_view::npos)
                return std::unexpected(pathError(text, "a '[' is not closed"));
            std::string_view inside = text.substr(at + 1, close - at - 1);
            // The size test stops a single quote character from serving as both ends. Quotes also
            // decide the kind of step: ['0'] names a member, [0] is an index. The text between
            // them is taken as it stands, without escapes.
            if (inside.size() >= 2 && (inside.front() == '\'' || inside.front() == '"')
                && inside.back() == inside.front()) {
                path.steps.emplace_back(std::string(inside.substr(1, inside.size() - 2)));
            } else {
                std::size_t index = 0;
                const auto [end, error]
                    = std::from_chars(inside.data(), inside.data() + inside.size(), index);
                // Refuses empty brackets, negative numbers, trailing characters and numbers too
                // large for the index type.
                if (inside.empty() || error != std::errc {} || end != inside.data() + inside.size())
                    return std::unexpected(
                        pathError(text, "\"" + std::string(inside) + "\" is not an index"));
                path.steps.emplace_back(index);
            }
            at = close + 1;
            expectName = false;
            continue;
        }
        if (c == '.') {
            // A second dot in a row is an error, but one at the very start is let through, so .id
            // reads like id.
            if (expectName && at > 0)
                return std::unexpected(pathError(text, "'..' (a search at any depth) is not supported"));
            ++at;
            expectName = true;
            continue;
        }
        // Reached for $id or a[0]b, where a name follows without a separator.
        if (!expectName)
            return std::unexpected(
                pathError(text, "a '.' or '[' is missing before \"" + std::string(text.substr(at)) + "\""));
        const std::size_t start = at;
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        // Happens when the name would begin with a blank or a closing bracket.
        if (at == start)
            return std::unexpected(pathError(text, "a member name is empty"));
        path.steps.emplace_back(std::string(text.substr(start, at - start)));
        expectName = false;
    }
    // The position test spares an empty path, for which expectName is still true.
    if (expectName && at > 0 && text.back() == '.')
        return std::unexpected(pathError(text, "it ends with '.'"));
    return path;
}

std::string_view jsonKindName(JsonKind kind)
{
    switch (kind) {
    case JsonKind::String:
        return "string";
    case JsonKind::Number:
        return "number";
    case JsonKind::Boolean:
        return "boolean";
    case JsonKind::Array:
        return "array";
    case JsonKind::Object:
        return "object";
    case JsonKind::Null:
        return "null";
    }
    return "null";
}

Result<std::optional<JsonValueText>> locateJsonValue(std::string_view document, const JsonPath& path)
{
    Scanner scanner(document);
    // Rejects an empty or blank body even when the path has no steps.
    if (scanner.peek() == '\0')
        return std::unexpected(documentError("the body is empty"));
    for (const auto& step : path.steps) {
        Result<bool> entered = std::holds_alternative<std::string>(step)
            ? enterMember(scanner, std::get<std::string>(step))
            : enterElement(scanner, std::get<std::size_t>(step));
        if (!entered)
            return std::unexpected(entered.error());
        if (!*entered)
            return std::optional<JsonValueText>();
    }
    // The scanner now stands on the target, and text after that value is not read or checked.
    Result<std::string_view> value = scanner.skipValue();
    if (!value)
        return std::unexpected(value.error());
    const std::optional<JsonKind> kind = kindOf(*value);
    if (!kind)
        return std::unexpected(documentError("\"" + std::string(value->substr(0, 40)) + "\" is not a value"));
    // The text is a view into the document, not a copy, and a string keeps its quotes and escapes.
    return std::optional(JsonValueText { *value, *kind });
}

} // namespace brindlet
