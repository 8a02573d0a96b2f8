/*
 * Turns JSON text into an indented, coloured drawing and answers questions about it. layoutJson
 * pulls tokens from a JsonScanner one at a time and hands them to a Writer, which appends text,
 * colour spans and scalars to a single JsonLayout; one invalid token discards the whole result.
 * Offsets in spans and scalars count UTF-16 units of the drawn QString, not bytes of the source.
 * scalarValue and isEmptyLike work from that drawing, while jsonNestingDepth reads raw text and
 * needs neither scanner nor layout.
 */
#include "ui/response/JsonLayout.h"

#include "core/model/Utf8.h"
#include "ui/response/JsonScanner.h"
#include "ui/response/ResponseFormat.h"

#include <algorithm>

namespace brindlet {

namespace {

using Ink = TextView::Tone;
using Kind = JsonScanner::Kind;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Ink inkOf(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return Ink::String;
    case Kind::Number:
        return Ink::Number;
    case Kind::True:
    case Kind::False:
        return Ink::Boolean;
    case Kind::Null:
        return Ink::Null;
    default:
        return Ink::Bracket;
    }
}

// Falls back to the raw text between the quotes when the literal can't be decoded. Cutting one
// character off each end relies on Key tokens including both quotes.
std::string keyText(std::string_view literal)
{
    if (auto decoded = decodeJsonString(literal))
        return std::move(*decoded);
    return std::string(literal.substr(1, literal.size() - 2));
}

/// Writes tokens as they come: a container's first member, a comma and a closing bracket each
/// start a new line, so no token has to be looked ahead of.
class Writer {
public:
    void token(const JsonScanner::Token& token)
    {
        switch (token.kind) {
        case Kind::Key:
            beginMember();
            append(fromUtf8(token.text), Ink::Member);
            append(QStringLiteral(": "), Ink::Punctuation);
            m_key = keyText(token.text);
            m_afterKey = true;
            break;
        case Kind::BeginObject:
        case Kind::BeginArray:
            beginMember();
            append(fromUtf8(token.text), Ink::Bracket);
            // Pushed only now, because beginMember had to count this container as a member of its
            // parent and indent it at the parent's level.
            m_open.push_back({ token.kind == Kind::BeginObject, 0 });
            break;
        case Kind::EndObject:
        case Kind::EndArray: {
            // Popped before the new line, so the closing bracket is indented like the line that
            // opened it. Without members there is no line break, and an empty container stays `{}`
            // or `[]`, the form isEmptyLike compares with.
            const Container done = m_open.back();
            m_open.pop_back();
            if (done.members > 0)
                newLine();
            append(fromUtf8(token.text), Ink::Bracket);
            m_lastInk = Ink::Plain; // a comma after a container takes the text colour
            break;
        }
        default:
            scalar(token);
            break;
        }
    }

    JsonLayout take() { return std::move(m_out); }

private:
    struct Container {
        bool object = false;
        std::size_t members = 0;
    };

    void append(const QString& piece, Ink ink, int scalar = -1)
    {
        const qsizetype start = m_out.text.size();
        m_out.text += piece;
        if (ink != Ink::Plain)
            m_out.spans.push_back({ start, m_out.text.size(), ink, scalar });
    }

    void newLine()
    {
        m_out.text += QLatin1Char('\n');
        m_out.text.resize(m_out.text.size() + static_cast<qsizetype>(m_open.size() * 2), QLatin1Char(' '));
    }

    /// Starts a member of the open container: a comma after the one before, then its own line.
    /// The value after a member name goes on the name's line.
    void beginMember()
    {
        // The key has already been counted and given its line, so its value must add neither a
        // comma nor a break.
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_open.empty())
            return;
        Container& open = m_open.back();
        if (open.members > 0)
            append(QStringLiteral(","), m_lastInk);
        // List members are named by position, read before the count goes up: in `[5,6]` the 6 gets
        // the key "1".
        if (!open.object)
            m_key = std::to_string(open.members);
        ++open.members;
        newLine();
    }

    void scalar(const JsonScanner::Token& token)
    {
        // Has to run first: it writes the comma in the previous value's ink and the indent, both
        // of which must come before `start` is measured and m_lastInk changes.
        beginMember();
        const int index = static_cast<int>(m_out.scalars.size());
        const qsizetype start = m_out.text.size();
        m_lastInk = inkOf(token.kind);
        append(fromUtf8(token.text), m_lastInk, index);
        m_out.scalars.push_back({ start, m_out.text.size(), m_open.empty() ? std::string("root") : m_key });
    }

    JsonLayout m_out;
    std::vector<Container> m_open;
    std::string m_key;
    bool m_afterKey = false;
    Ink m_lastInk = Ink::Plain;
};

// Ignores the exponent, since zero times any power of ten is still zero: `-0.00` and `0e5` pass,
// while `0.10` fails at the 1. The test of the first character keeps out words and quoted strings.
bool isZeroNumber(const QString& text)
{
    if (text.isEmpty() || !(text.front() == QLatin1Char('-') || text.front().isDigit()))
        return false;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (c != QLatin1Char('-') && c != QLatin1Char('0') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

std::optional<JsonLayout> layoutJson(std::string_view text)
{
    // The scanner accepts any byte from 0x80 up inside strings, so the encoding has to be checked
    // here.
    if (!isValidUtf8(text))
        return std::nullopt;
    // A byte order mark is no part of the JSON, and not something to draw.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    JsonScanner scanner(text, kMaxParsedNesting);
    Writer writer;
    for (JsonScanner::Token token = scanner.next(); token.kind != Kind::End; token = scanner.next()) {
        if (token.kind == Kind::Invalid)
            return std::nullopt;
        writer.token(token);
    }
    return writer.take();
}

QString scalarValue(const JsonLayout& layout, const JsonScalar& scalar)
{
    const QString written = layout.text.mid(scalar.start, scalar.end - scalar.start);
    if (!written.startsWith(QLatin1Char('"')))
        return written;
    // Kept in a named variable because the view passed to decodeJsonString points into its bytes.
    const QByteArray literal = written.toUtf8();
    if (auto decoded
        = decodeJsonString(std::string_view(literal.constData(), static_cast<std::size_t>(literal.size()))))
        return QString::fromStdString(*decoded);
    return written.mid(1, written.size() - 2);
}

bool isEmptyLike(const JsonLayout& layout)
{
    const QString& text = layout.text;
    if (text == QLatin1String("{}") || text == QLatin1String("[]"))
        return true;
    // A scalar that spans the whole text has no container around it. `[0]` is drawn over three
    // lines with its 0 at offset 4, so it does not count as empty.
    const bool rootScalar = layout.scalars.size() == 1 && layout.scalars.front().start == 0
        && layout.scalars.front().end == text.size();
    if (!rootScalar)
        return false;
    return text == QLatin1String("null") || text == QLatin1String("false") || text == QLatin1String("\"\"")
        || isZeroNumber(text);
}

// Counts without validating: kinds of bracket are not matched, and a closing one with nothing open
// is ignored, which keeps the unsigned depth from wrapping. `{"a":[1,"]"]}` gives 2.
std::size_t jsonNestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace brindlet
