/*
 * Reads a JSON object whose values are all strings, in one pass and without building a JSON tree.
 * `readTextMembers` drives a small cursor class through the braces, names, colons and commas, and
 * gives up at the first thing that does not fit. Both names and values go through the same string
 * reader, which undoes escapes and checks the UTF-8.
 */
#include "core/state/TextMembers.h"

#include "core/model/Utf8.h"

#include <set>

namespace brindlet {
namespace {

// A cursor over text it does not own. `m_at` moves forward and never passes the end of `m_text`,
// which the subtraction and `substr` calls below rely on. A failed read does not put the cursor
// back, so the caller has to stop after one.
class TextReader {
public:
    explicit TextReader(std::string_view text)
        : m_text(text)
    {
    }

    /// Skips white space and takes `c` when it comes next.
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }

    /// Where the next token starts.
    std::size_t at()
    {
        skipSpace();
        return m_at;
    }

    /// A JSON string, unescaped; `std::nullopt` when it is not one or is not valid UTF-8.
    std::optional<std::string> text()
    {
        if (!take('"'))
            return std::nullopt;
        // Used just to reject an unclosed string early and to size the buffer; the loop below
        // finds the end again by itself while it undoes the escapes.
        const std::optional<std::size_t> end = closingQuote();
        if (!end)
            return std::nullopt;
        // The escaped text is never shorter than what it stands for: one allocation, no copies.
        std::string out;
        out.reserve(*end - m_at);
        for (;;) {
            const std::size_t run = m_at;
            while (m_at < m_text.size() && !special(m_text[m_at]))
                ++m_at;
            // Copies a whole stretch of plain characters at once; the character that ended it is
            // then a quote, a backslash or a control character.
            out.append(m_text.substr(run, m_at - run));
            if (m_at == m_text.size())
                return std::nullopt;
            const char c = m_text[m_at++];
            if (c == '"')
                break;
            if (c != '\\' || !unescape(out))
                return std::nullopt; // a raw control character or a bad escape
        }
        // Checked once over the finished text, since the runs above copy bytes from 0x80 up
        // without looking at them.
        if (!isValidUtf8(out))
            return std::nullopt;
        return out;
    }

private:
    // Where the text that starts at `m_at` ends: the first quote not escaped by the backslashes
    // before it.
    std::optional<std::size_t> closingQuote() const
    {
        for (std::size_t from = m_at;;) {
            const std::size_t quote = m_text.find('"', from);
            if (quote == std::string_view::npos)
                return std::nullopt;
            std::size_t backslashes = 0;
            // An even number of backslashes are pairs that escape each other, so the quote is
            // real. In `a\"b"` the first quote has one before it and is skipped, and the second
            // has none and ends the text. Counting stops at `m_at`, so nothing before the string
            // is looked at.
            while (quote - backslashes > m_at && m_text[quote - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return quote;
            from = quote + 1;
        }
    }

    static bool special(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

    void skipSpace()
    {
        while (m_at < m_text.size()
            && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool unescape(std::string& out)
    {
        if (m_at == m_text.size())
            return false;
        switch (m_text[m_at++]) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return codePoint(out);
        default:
            return false;
        }
    }

    std::optional<char32_t> hexUnit()
    {
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            // Each digit adds four bits: `00e9` gives 0, 0, 0xE and then 0xE9.
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<char32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return unit;
    }

    // After "\u": one unit, or a high and a low surrogate escaped one after the other.
    bool codePoint(std::string& out)
    {
        std::optional<char32_t> unit = hexUnit();
        // A low surrogate cannot come first, so it is refused here, before the pair is handled.
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF))
            return false;
        char32_t point = *unit;
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (m_text.substr(m_at, 2) != "\\u")
                return false;
            m_at += 2;
            const std::optional<char32_t> low = hexUnit();
            if (!low || *low < 0xDC00 || *low > 0xDFFF)
                return false;
            point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
        }
        appendUtf8(out, point);
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<TextMembers> readTextMembers(std::string_view text)
{
    TextReader reader(text);
    if (!reader.take('{'))
        return std::nullopt;
    TextMembers members;
    std::set<std::string, std::less<>> names;
    // An empty object skips the loop. Inside it a comma must be followed by another member, so
    // `{"a":"b",}` fails when the next name is read.
    if (!reader.take('}')) {
        do {
            std::optional<std::string> name = reader.text();
            if (!name || !reader.take(':'))
                return std::nullopt;
            const std::size_t valueStart = reader.at();
            std::optional<std::string> value = reader.text();
            // The set gets a copy of the name because the original is moved into the member below;
            // a failed insert means the name came twice.
            if (!value || !names.insert(*name).second)
                return std::nullopt;
            // A view into the caller's `text`, not a copy, so the members must not be used after
            // that text is gone.
            const std::string_view stored = text.substr(valueStart, reader.at() - valueStart);
            members.push_back({ std::move(*name), std::move(*value), stored });
        } while (reader.take(','));
        if (!reader.take('}'))
            return std::nullopt;
    }
    // Anything but white space after the closing brace makes the whole text unacceptable.
    if (!reader.atEnd())
        return std::nullopt;
    return members;
}

} // namespace brindlet
