/*
 * Splits pasted command text into words by the rules of a POSIX shell, PowerShell or cmd.exe. The
 * dialect is guessed from the text first, and for cmd.exe the carets are removed from the whole
 * text before scanning. scanScript then walks over blank and comment lines and sets the scanner's
 * position at each command; the scanner builds the words through one step function per dialect and
 * leaves its position for scanScript to go on from. splitShellWords stops at the first command,
 * splitShellScript collects those whose program the caller accepts.
 */
#include "core/formats/ShellWords.h"

#include "core/formats/TextUtil.h"
#include "core/model/Utf8.h"

#include <cstdint>

namespace brindlet {
namespace {

constexpr std::string_view kUnclosedQuote = "A quote is not closed";

// LF is left out because it ends a word and usually the command, which the scanner handles on its
// own.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isOperatorWord(std::string_view word)
{
    // Holds for whole words such as "|", "&&" or ">". "2>&1" and "a&b" contain other characters
    // and stay ordinary words.
    return !word.empty() && word.find_first_not_of("|&;<>") == std::string_view::npos;
}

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

// cmd.exe removes its carets before the program's own argument parser sees the line: "^x" is a
// literal x, "^" at a line end joins the next line (whose first character is taken literally, which
// is how DevTools smuggles a line break into an argument), and "%%" is a percent sign.
std::string removeCmdCarets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '^') {
            // A caret that ends the whole text has nothing to escape and is dropped.
            if (i + 1 >= text.size())
                break;
            std::size_t next = i + 1;
            if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n')
                ++next;
            // With LF for a line break, "a^ LF b" joins into "ab" apart from the blanks, while "a^
            // LF LF b" keeps one LF. A CR LF in either place is treated as one break, and a kept
            // break is written as a plain LF.
            if (text[next] == '\n') {
                i = next;
                std::size_t after = next + 1;
                if (after < text.size() && text[after] == '\r' && after + 1 < text.size()
                    && text[after + 1] == '\n')
                    ++after;
                if (after < text.size() && text[after] == '\n') {
                    out += '\n';
                    i = after;
                }
                continue;
            }
            // Stepping over the escaped character keeps it from being read again, so "^^" gives
            // one caret.
            out += text[next];
            i = next;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads one command line at a time in the rules of one shell.
class ShellScanner {
public:
    ShellScanner(std::string_view text, ShellDialect dialect)
        : m_text(text)
        , m_dialect(dialect)
    {
    }

    std::size_t pos() const { return m_pos; }
    void setPos(std::size_t pos) { m_pos = pos; }

    // Reads words up to the end of the command. A following line that starts with "-" is taken as
    // part of the command, since pasted documentation often lost its continuation characters.
    // Returns nothing, with the position at the line's end, when `wanted` refuses the first word.
    template <typename Wanted> std::optional<ShellCommand> readCommand(const Wanted& wanted)
    {
        ShellCommand command;
        bool stopped = false; // after a pipe or a separator the rest of the line belongs to another program
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') {
                // The LF is consumed even when the command ends here, so the position is then the
                // start of the next line.
                ++m_pos;
                if (!stopped && !command.words.empty() && nextLineStartsWithOption())
                    continue;
                break;
            }
            if (isBlank(c)) {
                ++m_pos;
                continue;
            }
            // Reached only at the start of a word; a "#" inside a word, as in a url fragment, is
            // taken by readWord.
            if (c == '#' && m_dialect != ShellDialect::Cmd) {
                skipToLineEnd();
                continue;
            }
            // Tells an empty argument written as "" from a bare continuation, and a quoted "|"
            // from a pipe.
            bool quoted = false;
            auto word = readWord(quoted);
            if (!word) {
                if (command.words.empty()) { // not even a program name: not a command of interest
                    skipToLineEnd();
                    return std::nullopt;
                }
                // The words read so far stay in the command, so the caller gets them together with
                // the error.
                command.error = word.error();
                skipToLineEnd();
                return command;
            }
            // Words after an operator are still read, though not stored, so that a quoted part
            // spanning several lines is consumed as a whole and its lines are not taken for new
            // commands.
            if (!quoted && isOperatorWord(*word))
                stopped = true;
            // A continuation alone reads as an empty unquoted word, which the shell drops.
            if (stopped || (!quoted && word->empty()))
                continue;
            // The first word alone is offered to `wanted`; words after it are stored without
            // asking.
            if (command.words.empty() && !wanted(*word)) {
                skipToLineEnd();
                return std::nullopt;
            }
            command.words.push_back(std::move(*word));
        }
        return command;
    }

private:
    // Only peeks: the position stays put, so the main loop skips the blanks itself.
    bool nextLineStartsWithOption() const
    {
        std::size_t q = m_pos;
        while (q < m_text.size() && isBlank(m_text[q]))
            ++q;
        return q < m_text.size() && m_text[q] == '-';
    }

    void skipToLineEnd()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n')
            ++m_pos;
    }

    bool atWordEnd() const
    {
        return m_pos >= m_text.size() || isBlank(m_text[m_pos]) || m_text[m_pos] == '\n';
    }

    Result<std::string> readWord(bool& quoted)
    {
        std::string word;
        // Each step must consume at least one character or return false, or this loop would not
        // end. Quoted and plain parts that touch join into one word: a'b c'd gives "ab cd".
        while (!atWordEnd()) {
            bool ok = true;
            switch (m_dialect) {
            case ShellDialect::Posix:
                ok = posixStep(word, quoted);
                break;
            case ShellDialect::PowerShell:
                ok = powerShellStep(word, quoted);
                break;
            case ShellDialect::Cmd:
                ok = cmdStep(word, quoted);
                break;
            }
            if (!ok)
                return std::unexpected(Error::make("unclosed_quote", std::string(kUnclosedQuote)));
        }
        return word;
    }

    // --- POSIX shell -------------------------------------------------------------------------

    bool posixStep(std::string& word, bool& quoted)
    {
        const char c = m_text[m_pos];
        if (c == '\\') {
            ++m_pos;
            if (m_pos >= m_text.size()) {
                word += '\\';
                return true;
            }
            // A continuation adds nothing and does not end the word, so "ab", a backslash, a line
            // break and "cd" give "abcd".
            if (skipLineBreak())
                return true;
            word += m_text[m_pos++];
            return true;
        }
        if (c == '\'') {
            quoted = true;
            // Nothing is an escape between single quotes, so the next single quote closes the
            // part, even after a backslash.
            const auto end = m_text.find('\'', m_pos + 1);
            if (end == std::string_view::npos)
                return false;
            word.append(m_text.substr(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
            return true;
        }
        if (c == '$' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
            quoted = true;
            m_pos += 2;
            return readAnsiC(word);
        }
        // The dollar sign of $"..." is dropped and the rest is read as a plain double-quoted part.
        // This is why the next test looks at the text again instead of at `c`.
        if (c == '$' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"')
            ++m_pos;
        if (m_text[m_pos] == '"') {
            quoted = true;
            ++m_pos;
            while (m_pos < m_text.size()) {
                const char d = m_text[m_pos];
                if (d == '"') {
                    ++m_pos;
                    return true;
                }
                if (d == '\\' && m_pos + 1 < m_text.size()) {
                    ++m_pos;
                    if (skipLineBreak())
                        continue;
                    const char e = m_text[m_pos];
                    // Inside double quotes a backslash disappears only before these four
                    // characters or a line break; "\n" stays a backslash and an n.
                    if (e != '$' && e != '`' && e != '"' && e != '\\')
                        word += '\\';
                    word += e;
                    ++m_pos;
                    continue;
                }
                word += d;
                ++m_pos;
            }
            return false;
        }
        word += m_text[m_pos++];
        return true;
    }

    // At a line break (LF or CR LF) after a continuation character: steps over it.
    bool skipLineBreak()
    {
        // Callers must make sure that m_pos is inside the text. When there is no line break here,
        // nothing is consumed.
        if (m_text[m_pos] == '\n') {
            ++m_pos;
            return true;
        }
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') {
            m_pos += 2;
            return true;
        }
        return false;
    }

    // Starts just after the opening $' and ends just past the closing quote. Returns false when
    // the text ends first.
    bool readAnsiC(std::string& word)
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '\'')
                return true;
            if (c != '\\' || m_pos >= m_text.size()) {
                word += c;
                continue;
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case 'a':
                word += '\a';
                break;
            case 'b':
                word += '\b';
                break;
            case 'e':
            case 'E':
                word += '\x1b';
                break;
            case 'f':
                word += '\f';
                break;
            case 'n':
                word += '\n';
                break;
            case 'r':
                word += '\r';
                break;
            case 't':
                word += '\t';
                break;
            case 'v':
                word += '\v';
                break;
            case '\\':
                word += '\\';
                break;
            case '\'':
                word += '\'';
                break;
            case '"':
                word += '"';
                break;
            case '?':
                word += '?';
                break;
            case 'c':
                // Keeps the low five bits: "\cA" turns 0x41 into 0x01.
                if (m_pos < m_text.size())
                    word += static_cast<char>(m_text[m_pos++] & 0x1F);
                break;
            case 'x':
                word += static_cast<char>(readNumber(16, 2));
                break;
            case 'u':
                appendUtf8(word, readNumber(16, 4));
                break;
            case 'U':
                appendUtf8(word, readNumber(16, 8));
                break;
            default:
                if (e >= '0' && e <= '7') {
                    // Steps back so that readNumber sees the first digit too: "\101" is read as 1,
                    // 0, 1 in base 8, which is 65, the letter A.
                    --m_pos;
                    word += static_cast<char>(readNumber(8, 3));
                } else {
                    // An unknown escape keeps its backslash.
                    word += '\\';
                    word += e;
                }
            }
        }
        return false;
    }

    std::uint32_t readNumber(int base, int maxDigits)
    {
        std::uint32_t value = 0;
        // Stops at the first character that is not a digit of `base` and leaves it unread. With no
        // digit at all the value is 0. The longest call, eight hexadecimal digits, just fits 32
        // bits.
        for (int i = 0; i < maxDigits && m_pos < m_text.size(); ++i) {
            const int digit = hexValue(m_text[m_pos]);
            if (digit < 0 || digit >= base)
                break;
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            ++m_pos;
        }
        return value;
    }

    // --- PowerShell --------------------------------------------------------------------------

    bool powerShellStep(std::string& word, bool& quoted)
    {
        const char c = m_text[m_pos];
        // Outside quotes a backtick makes the next character plain, so `n is the letter n here.
        // The special escapes are translated only inside double quotes, by appendPowerShellEscape.
        if (c == '`') {
            ++m_pos;
            if (m_pos >= m_text.size()) {
                word += '`';
                return true;
            }
            if (skipLineBreak())
                return true;
            word += m_text[m_pos++];
            return true;
        }
        if (c == '\'') {
            quoted = true;
            ++m_pos;
            while (m_pos < m_text.size()) {
                if (m_text[m_pos] == '\'') {
                    // A doubled single quote stands for one, so 'it''s' gives "it's".
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        word += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return true;
                }
                word += m_text[m_pos++];
            }
            return false;
        }
        if (c == '"') {
            quoted = true;
            ++m_pos;
            while (m_pos < m_text.size()) {
                const char d = m_text[m_pos++];
                if (d == '"') {
                    // A doubled quote stands for one quote and does not close the part: "a""b"
                    // gives a"b.
                    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                        word += '"';
                        ++m_pos;
                        continue;
                    }
                    return true;
                }
                if (d == '`' && m_pos < m_text.size()) {
                    appendPowerShellEscape(word, m_text[m_pos++]);
                    continue;
                }
                word += d;
            }
            return false;
        }
        word += m_text[m_pos++];
        return true;
    }

    void appendPowerShellEscape(std::string& word, char e)
    {
        switch (e) {
        case '0':
            // Stores a real NUL, so the word must be handled by its length and not as a C string.
            word += '\0';
            break;
        case 'a':
            word += '\a';
            break;
        case 'b':
            word += '\b';
            break;
        case 'e':
            word += '\x1b';
            break;
        case 'f':
            word += '\f';
            break;
        case 'n':
            word += '\n';
            break;
        case 'r':
            word += '\r';
            break;
        case 't':
            word += '\t';
            break;
        case 'v':
            word += '\v';
            break;
        case 'u':
            // `u{41} gives the letter A. Up to six digits are read and a missing closing brace is
            // tolerated; without an opening brace the result is just the letter u.
            if (m_pos < m_text.size() && m_text[m_pos] == '{') {
                ++m_pos;
                const std::uint32_t cp = readNumber(16, 6);
                if (m_pos < m_text.size() && m_text[m_pos] == '}')
                    ++m_pos;
                appendUtf8(word, cp);
                break;
            }
            word += e;
            break;
        default:
            word += e;
        }
    }

    // --- cmd.exe (carets already removed) and the program's argument parser -------------------

    // Backslashes are literal unless they run into a double quote: then each pair is one backslash
    // and an odd one escapes the quote.
    bool cmdStep(std::string& word, bool& quoted)
    {
        if (m_text[m_pos] == '"') {
            quoted = true;
            ++m_pos;
            return readCmdQuoted(word);
        }
        if (m_text[m_pos] == '\\') {
            // When this returns false the position is on a quote, which opens a quoted part and is
            // stepped over below.
            if (readCmdBackslashes(word))
                return true;
            quoted = true;
            ++m_pos;
            return readCmdQuoted(word);
        }
        word += m_text[m_pos++];
        return true;
    }

    // Returns false when the backslashes end before a quote that opens or closes a quoted part.
    bool readCmdBackslashes(std::string& word)
    {
        std::size_t count = 0;
        while (m_pos < m_text.size() && m_text[m_pos] == '\\') {
            ++count;
            ++m_pos;
        }
        // Not followed by a quote, so all of them are literal and "C:\dir\file" stays as written.
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
            word.append(count, '\\');
            return true;
        }
        // Three backslashes and a quote give one backslash and a literal quote. Two and a quote
        // give one backslash, with the quote left in place for the caller to act on.
        word.append(count / 2, '\\');
        if (count % 2 == 1) {
            word += '"';
            ++m_pos;
            return true;
        }
        return false;
    }

    bool readCmdQuoted(std::string& word)
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\\') {
                // A false result leaves the position on a closing or doubled quote. The test below
                // therefore reads the text again, since `c` is still the backslash.
                if (readCmdBackslashes(word))
                    continue;
            }
            if (m_text[m_pos] == '"') {
                ++m_pos;
                // A doubled quote inside the quoted part adds one quote and the part goes on.
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    word += '"';
                    ++m_pos;
                    continue;
                }
                return true;
            }
            word += m_text[m_pos++];
        }
        return false;
    }

    // A view, so the text must outlive the scanner. The words are copies and do not depend on it.
    std::string_view m_text;
    ShellDialect m_dialect;
    std::size_t m_pos = 0;
};

// Returns the comment text of a comment line, or nothing for any other line.
std::optional<std::string_view> commentOf(std::string_view trimmedLine, ShellDialect dialect)
{
    // A "#" at the start of a line marks a comment in every dialect, cmd.exe included, although
    // readCommand does not treat it so there.
    if (trimmedLine.starts_with('#'))
        return trim(trimmedLine.substr(1));
    if (dialect == ShellDialect::Cmd) {
        if (trimmedLine.starts_with("::"))
            return trim(trimmedLine.substr(2));
        // The word must end after "rem", so a line that starts with "remove" is not a comment.
        if (startsWithNoCase(trimmedLine, "rem") && (trimmedLine.size() == 3 || isBlank(trimmedLine[3])))
            return trim(trimmedLine.substr(3));
    }
    return std::nullopt;
}

// Runs over the lines of a text outside commands: blank lines close a block, comment lines are
// remembered for the command that follows them directly.
template <typename Wanted, typename OnCommand>
void scanScript(std::string_view text, ShellDialect dialect, const Wanted& wanted, OnCommand onCommand)
{
    ShellScanner scanner(text, dialect);
    std::size_t pos = 0;
    int block = 0;
    // Starts as true so that the first line with text opens block 1.
    bool afterBlank = true;
    std::string comment;
    while (pos < text.size()) {
        auto eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        const auto line = trim(text.substr(pos, eol - pos));
        if (line.empty()) {
            afterBlank = true;
            // A blank line cuts the tie between a comment and the command below it.
            comment.clear();
            pos = eol + 1;
            continue;
        }
        if (afterBlank) {
            ++block;
            afterBlank = false;
        }
        if (const auto note = commentOf(line, dialect)) {
            // Each comment line replaces the one before, so a command gets the last line of a
            // longer comment.
            comment = std::string(*note);
            pos = eol + 1;
            continue;
        }
        scanner.setPos(pos);
        std::optional<ShellCommand> read = scanner.readCommand(wanted);
        if (!read) {
            comment.clear();
            // A refused command leaves the scanner on the LF, hence the + 1. A finished one has
            // consumed it already, so its position is used as it is.
            pos = scanner.pos() + 1;
            continue;
        }
        ShellCommand command = std::move(*read);
        command.comment = std::move(comment);
        command.block = block;
        comment.clear();
        pos = scanner.pos();
        // The scanner's position is of no use here, since the search for the closing quote may
        // have run to the end of the text. Counting from the first line lets commands after the
        // next blank line still be found.
        if (command.error) {
            // Resume at the next blank line after the command's first line.
            std::size_t lineStart = eol + 1;
            while (lineStart < text.size()) {
                auto lineEnd = text.find('\n', lineStart);
                if (lineEnd == std::string_view::npos)
                    lineEnd = text.size();
                if (trim(text.substr(lineStart, lineEnd - lineStart)).empty())
                    break;
                lineStart = lineEnd + 1;
            }
            pos = lineStart;
        }
        if (!onCommand(std::move(command)))
            return;
    }
}

} // namespace

ShellDialect detectShellDialect(std::string_view text)
{
    const auto trimmed = trim(text);
    // A caret or a backtick that ends a line is a continuation and names its shell.
    for (std::size_t eol = trimmed.find('\n'); eol != std::string_view::npos;
         eol = trimmed.find('\n', eol + 1)) {
        // Takes the text from its start up to this line end, as only the last character counts.
        // Trimming also removes a CR, so CR LF text works the same way.
        const auto line = trim(trimmed.substr(0, eol));
        if (line.ends_with('^'))
            return ShellDialect::Cmd;
        if (line.ends_with('`'))
            return ShellDialect::PowerShell;
        if (line.ends_with('\\'))
            return ShellDialect::Posix;
    }
    const auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (auto at = trimmed.find(what); at != std::string_view::npos;
             at = trimmed.find(what, at + what.size()))
            ++n;
        return n;
    };
    // PowerShell's backtick makes the character after it plain: "`^\"" or "`\\\"" are not cmd's.
    const auto countUnescaped
        = [&](std::string_view what) { return count(what) - count("`" + std::string(what)); };
    if (countUnescaped("^\"") > 0)
        return ShellDialect::Cmd;
    if (!startsWithNoCase(trimmed, "curl.exe"))
        return ShellDialect::Posix;
    // A one-line Windows command: PowerShell escapes with backticks, cmd with backslashes and
    // doubled percent signs and carets. The escapes that are more frequent name the shell.
    const std::size_t powerShell = count("`\"") + count("`$") + count("``") + count("`n") + count("`r")
        + count("`^") + count("`%") + count("`\\");
    const std::size_t cmd = countUnescaped("\\\"") + count("%%") + count("^^");
    // A tie goes to cmd.exe, which includes a curl.exe line with no escapes at all. In curl.exe -d
    // "{`"a`":1}" the backtick form occurs twice and the cmd.exe forms not at all, so it is
    // PowerShell.
    return powerShell > cmd ? ShellDialect::PowerShell : ShellDialect::Cmd;
}

Result<std::vector<std::string>> splitShellWords(std::string_view text)
{
    const ShellDialect dialect = detectShellDialect(text);
    // The scanner only views this string, so it must live until scanScript returns.
    const std::string cleaned = dialect == ShellDialect::Cmd ? removeCmdCarets(text) : std::string(text);
    std::optional<ShellCommand> first;
    scanScript(
        cleaned, dialect, [](std::string_view) { return true; },
        [&](ShellCommand&& command) {
            // A line that holds just an operator yields a command with neither words nor an error;
            // returning true moves on to the next one.
            if (command.words.empty() && !command.error)
                return true;
            first = std::move(command);
            return false;
        });
    if (!first)
        return std::unexpected(Error::make("no_command", "The text holds no command"));
    // Tested before the words are returned, since a command with an unclosed quote may hold some
    // of its words.
    if (first->error)
        return std::unexpected(*first->error);
    return std::move(first->words);
}

std::vector<ShellCommand> splitShellScript(
    std::string_view text, const std::function<bool(std::string_view)>& isProgram)
{
    const ShellDialect dialect = detectShellDialect(text);
    const std::string cleaned = dialect == ShellDialect::Cmd ? removeCmdCarets(text) : std::string(text);
    std::vector<ShellCommand> commands;
    scanScript(cleaned, dialect, isProgram, [&](ShellCommand&& command) {
        // A command that failed is kept with its error, so one open quote does not hide the other
        // commands.
        if (!command.words.empty() || command.error)
            commands.push_back(std::move(command));
        return true;
    });
    return commands;
}

} // namespace brindlet
