/*
 * Reads JSON as a stream of tokens, checking the grammar as it goes and without building a tree.
 * m_expect holds what may come next, m_open records for each open container whether it is an
 * object, and m_at is the read position. next() picks a reader from that state, and each reader
 * moves m_at and sets the state for the following call. Failure is final: every later call returns
 * Invalid too. Token texts are slices of the input, quotes and escapes included, so the input must
 * outlive them.
 */
#include "ui/response/JsonScanner.h"

#include "core/model/Json.h"

namespace brindlet {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

JsonScanner::JsonScanner(std::string_view text, std::size_t maxDepth)
    : m_text(text)
    , m_maxDepth(maxDepth)
{
}

JsonScanner::Token JsonScanner::fail()
{
    m_expect = Expect::Done;
    m_at = m_text.size() + 1; // past the end: nothing more is read
    return { Kind::Invalid, {} };
}

void JsonScanner::skipSpace()
{
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++m_at;
    }
}

// Relies on m_open already describing the container around the value. With none open, only white
// space may follow.
void JsonScanner::afterValue()
{
    m_expect = m_open.empty() ? Expect::Done : Expect::CommaOrClose;
}

JsonScanner::Token JsonScanner::next()
{
    if (m_at > m_text.size())
        return { Kind::Invalid, {} };
    skipSpace();
    // Running out of text is an end only after a complete top-level value; `[1` fails here.
    // Further calls after End return End again.
    if (m_at == m_text.size())
        return m_expect == Expect::Done ? Token { Kind::End, {} } : fail();
    const char c = m_text[m_at];
    switch (m_expect) {
    case Expect::Done:
        return fail();
    case Expect::Value:
        return readValue();
    case Expect::ValueOrClose:
        return c == ']' ? close(false) : readValue();
    case Expect::KeyOrClose:
        if (c == '}')
            return close(true);
        [[fallthrough]];
    case Expect::Key: {
        if (c != '"')
            return fail();
        // The colon is consumed along with the key, so the token after a Key is the start of its
        // value or Invalid.
        const Token key = readString(Kind::Key);
        if (key.kind == Kind::Invalid)
            return key;
        skipSpace();
        if (m_at == m_text.size() || m_text[m_at] != ':')
            return fail();
        ++m_at;
        m_expect = Expect::Value;
        return key;
    }
    case Expect::CommaOrClose:
        // This state is only entered with a container open, so back() is valid. The bracket has to
        // match its kind: `[1}` fails.
        if (c == '}' || c == ']')
            return (c == '}') == m_open.back() ? close(m_open.back()) : fail();
        if (c != ',')
            return fail();
        ++m_at;
        // After a comma a closing bracket is no longer allowed, which is what rejects `[1,]` and
        // `{"a":1,}`. The call below goes just one level deep, because the state has changed.
        m_expect = m_open.back() ? Expect::Key : Expect::Value;
        return next();
    }
    return fail();
}

JsonScanner::Token JsonScanner::readValue()
{
    const char c = m_text[m_at];
    switch (c) {
    case '{':
        return open(true);
    case '[':
        return open(false);
    case '"': {
        const Token token = readString(Kind::String);
        if (token.kind != Kind::Invalid)
            afterValue();
        return token;
    }
    case 't':
        return readWord("true", Kind::True);
    case 'f':
        return readWord("false", Kind::False);
    case 'n':
        return readWord("null", Kind::Null);
    default:
        return c == '-' || isDigit(c) ? readNumber() : fail();
    }
}

JsonScanner::Token JsonScanner::open(bool object)
{
    // Checked before pushing, so at most m_maxDepth containers are open: with a limit of 2, the
    // third bracket of `[[[` fails.
    if (m_open.size() >= m_maxDepth)
        return fail();
    m_open.push_back(object);
    m_expect = object ? Expect::KeyOrClose : Expect::ValueOrClose;
    return { object ? Kind::BeginObject : Kind::BeginArray, m_text.substr(m_at++, 1) };
}

JsonScanner::Token JsonScanner::close(bool object)
{
    // Popped before afterValue, which must see the parent to decide between a comma and the end of
    // the text.
    m_open.pop_back();
    afterValue();
    return { object ? Kind::EndObject : Kind::EndArray, m_text.substr(m_at++, 1) };
}

JsonScanner::Token JsonScanner::readString(Kind kind)
{
    const std::size_t start = m_at;
    std::size_t at = start + 1;
    while (at < m_text.size()) {
        // Unsigned, because where char is signed the bytes of non-ASCII characters would be
        // negative and fail the control character test below.
        const auto c = static_cast<unsigned char>(m_text[at]);
        if (c == '"') {
            m_at = at + 1;
            return { kind, m_text.substr(start, m_at - start) };
        }
        if (c < 0x20)
            return fail();
        if (c != '\\') {
            ++at;
            continue;
        }
        if (at + 1 >= m_text.size())
            return fail();
        const char escaped = m_text[at + 1];
        if (escaped == 'u') {
            // The escape takes six bytes, the backslash, the u and four hex digits. Only the
            // digits are checked, not whether surrogates come in pairs.
            if (at + 6 > m_text.size())
                return fail();
            for (std::size_t i = at + 2; i < at + 6; ++i) {
                if (!isHexDigit(m_text[i]))
                    return fail();
            }
            at += 6;
        } else if (std::string_view("\"\\/bfnrt").find(escaped) != std::string_view::npos) {
            at += 2;
        } else {
            return fail();
        }
    }
    return fail();
}

JsonScanner::Token JsonScanner::readNumber()
{
    const std::size_t start = m_at;
    std::size_t at = start;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < m_text.size() && isDigit(m_text[at]))
            ++at;
        return at - from;
    };
    if (m_text[at] == '-')
        ++at;
    // A leading zero stands alone. In `01` the token ends after the 0, and the 1 makes the next
    // call fail.
    if (at < m_text.size() && m_text[at] == '0')
        ++at;
    else if (digits() == 0)
        return fail();
    if (at < m_text.size() && m_text[at] == '.') {
        ++at;
        if (digits() == 0)
            return fail();
    }
    if (at < m_text.size() && (m_text[at] == 'e' || m_text[at] == 'E')) {
        ++at;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            ++at;
        if (digits() == 0)
            return fail();
    }
    m_at = at;
    afterValue();
    return { Kind::Number, m_text.substr(start, at - start) };
}

JsonScanner::Token JsonScanner::readWord(std::string_view word, Kind kind)
{
    // substr stops at the end of the text, so a cut-off word such as `tr` simply compares unequal.
    // Trailing letters, as in `nullx`, are caught by the next call.
    if (m_text.substr(m_at, word.size()) != word)
        return fail();
    const std::size_t start = m_at;
    m_at += word.size();
    afterValue();
    return { kind, m_text.substr(start, word.size()) };
}

bool isScalar(JsonScanner::Kind kind)
{
    using Kind = JsonScanner::Kind;
    return kind == Kind::String || kind == Kind::Number || kind == Kind::True || kind == Kind::False
        || kind == Kind::Null;
}

std::optional<std::string> decodeJsonString(std::string_view literal)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return std::nullopt;
    const std::string_view inner = literal.substr(1, literal.size() - 2);
    // Without a backslash the content is already the decoded text, so the full parser is needed
    // only for escapes.
    if (inner.find('\\') == std::string_view::npos)
        return std::string(inner);
    auto parsed = parseJson(literal);
    if (!parsed || !parsed->is_string())
        return std::nullopt;
    return parsed->get<std::string>();
}

// Returns the value as one token: the kind of its first token and the text up to its last. For "a"
// in `{"a":[1, 2]}` that is BeginArray with `[1, 2]`. The whole text must be valid, even past the
// member found.
std::optional<JsonScanner::Token> topLevelMember(
    std::string_view text, std::string_view name, std::size_t maxDepth)
{
    using Kind = JsonScanner::Kind;
    JsonScanner scanner(text, maxDepth);
    if (scanner.next().kind != Kind::BeginObject)
        return std::nullopt;
    std::optional<JsonScanner::Token> found;
    for (JsonScanner::Token key = scanner.next(); key.kind != Kind::EndObject; key = scanner.next()) {
        if (key.kind != Kind::Key)
            return std::nullopt;
        const JsonScanner::Token first = scanner.next();
        JsonScanner::Token last = first;
        // Skips to the end of a nested value, when the depth is back to 1. The Invalid test is
        // needed because a failed scanner leaves its containers open and would loop forever.
        while (scanner.depth() > 1 && last.kind != Kind::Invalid)
            last = scanner.next();
        if (last.kind == Kind::Invalid)
            return std::nullopt;
        if (decodeJsonString(key.text) == name) {
            const auto length
                = static_cast<std::size_t>(last.text.data() + last.text.size() - first.text.data());
            // Overwrites an earlier match, so the last of several equal names wins.
            found = JsonScanner::Token { first.kind, std::string_view(first.text.data(), length) };
        }
    }
    return scanner.next().kind == Kind::End ? found : std::nullopt;
}

} // namespace brindlet
