#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// Reads a JSON text token by token, checking it against the JSON grammar as it goes, so a body
/// can be re-indented or searched without building a value and without losing how each string
/// and number was written. The tokens point into the text, which must outlive the scanner.
class JsonScanner {
public:
    enum class Kind {
        BeginObject,
        EndObject,
        BeginArray,
        EndArray,
        /// A member name, as written between its quotation marks (the ":" after it is read too).
        Key,
        String,
        Number,
        True,
        False,
        Null,
        /// The text ended after one whole value.
        End,
        /// The text is not JSON, or is nested deeper than allowed; every later call answers this too.
        Invalid,
    };

    struct Token {
        Kind kind = Kind::Invalid;
        /// The token as written: a string or key with its quotation marks and escapes.
        std::string_view text;
    };

    JsonScanner(std::string_view text, std::size_t maxDepth);

    Token next();
    /// Containers open after the last token read.
    std::size_t depth() const { return m_open.size(); }

private:
    enum class Expect { Value, ValueOrClose, Key, KeyOrClose, CommaOrClose, Done };

    Token readValue();
    Token readString(Kind kind);
    Token readNumber();
    Token readWord(std::string_view word, Kind kind);
    Token open(bool object);
    Token close(bool object);
    Token fail();
    void skipSpace();
    void afterValue();

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_maxDepth;
    /// True for each open object, false for each open array.
    std::vector<bool> m_open;
    Expect m_expect = Expect::Value;
};

/// True for the scanner's kinds that are values without members.
bool isScalar(JsonScanner::Kind kind);

/// The text of a string literal the scanner read (with its quotation marks), its escapes
/// resolved; none for an escape that names no character (a lone surrogate such as "\ud800").
std::optional<std::string> decodeJsonString(std::string_view literal);

/// The value of the member `name` of a text that is a JSON object: its first token's kind and
/// its whole text as written. The last of repeated names wins, as when the text is parsed. None
/// when the text is not an object, has no such member, or is not JSON.
std::optional<JsonScanner::Token> topLevelMember(
    std::string_view text, std::string_view name, std::size_t maxDepth);

} // namespace brindlet
