/*
 * Turns Postman test scripts into assertion and capture rows and writes such rows back as script
 * lines, using regular expressions for a fixed set of statement shapes instead of a JavaScript
 * parser. Reading goes line by line: the test wrapper is peeled off, the rest is split into
 * statements, and each is tried as a body alias, an expectation or a capture. The current test
 * name and the body aliases carry over between lines, so lines must be read in script order.
 * Writing emits shapes that the reading half also recognises, so a change to one half usually
 * needs its counterpart in the other.
 */
#include "core/formats/PostmanScripts.h"

#include "core/checks/Pattern.h"
#include "core/model/Json.h"

#include <algorithm>
#include <map>
#include <optional>

namespace brindlet {

namespace {

namespace target = check_target;
namespace op = check_operator;

// One compiled pattern per shape and thread; the shapes are fixed, so compiling cannot fail.
const Pattern& pattern(const std::string& expression)
{
    // Being thread-local, the cache can be filled without a lock. Inserting into a std::map leaves
    // existing elements in place, so a returned reference stays valid while later patterns are
    // added.
    thread_local std::map<std::string, Pattern, std::less<>> compiled;
    if (const auto found = compiled.find(expression); found != compiled.end())
        return found->second;
    return compiled.emplace(expression, *Pattern::compile(expression)).first->second;
}

// Anchors the expression to the whole text, tolerating outer whitespace and one trailing
// semicolon. The added group is non-capturing, so group numbers stay those of the expression
// passed in, with 0 as the full match, and alternatives such as `true|false` stay inside the
// anchors.
std::optional<std::vector<std::string>> matchWhole(const std::string& expression, std::string_view text)
{
    auto match = pattern("^\\s*(?:" + std::string(expression) + ")\\s*;?\\s*$").groups(text);
    // A failure to evaluate the pattern is treated like text that does not match.
    return match ? *match : std::nullopt;
}

// Has no capturing group, whereas kQuoted adds two (double-quoted content, then single-quoted) and
// kAccessor one. Callers index groups by position, so adding a capture to any of these shifts the
// numbers used after it.
constexpr std::string_view kBareLiteral = R"(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|true|false|null)";
constexpr std::string_view kQuoted = R"re((?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'))re";
constexpr std::string_view kAccessor = R"(((?:\.[A-Za-z_$][\w$]*|\[\d+\]|\[(?:"[^"]*"|'[^']*')\])*))";

// Takes the content of a kQuoted match whose two groups begin at `first`. The form that was not
// used leaves its group empty, so the other is taken; for `""` or `''` both are empty and so is
// the result.
std::string quotedText(const std::vector<std::string>& groups, std::size_t first)
{
    const std::string& raw = !groups[first].empty() ? groups[first] : groups[first + 1];
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Drops the backslash and keeps the character after it, so `say \"hi\"` becomes `say
        // "hi"`.
        if (raw[i] == '\\' && i + 1 < raw.size())
            ++i;
        text += raw[i];
    }
    return text;
}

// `.data[0]["odd key"]` after the parsed body becomes `$.data[0]['odd key']`.
std::string pathOf(std::string_view accessor)
{
    std::string path = "$";
    for (std::size_t i = 0; i < accessor.size(); ++i)
        path += accessor[i] == '"' ? '\'' : accessor[i];
    return path;
}

// A literal of a script as the text an assertion compares with.
std::optional<std::string> literalText(std::string_view literal)
{
    // Quoted text is tried first, so `"200"` and `200` both come out as 200, without quotes.
    const auto quoted = matchWhole(std::string(kQuoted), literal);
    if (quoted)
        return quotedText(*quoted, 1);
    if (matchWhole(std::string(kBareLiteral), literal)) {
        // The match allowed padding around the literal, so it is trimmed here: ` 200 ` starts at
        // index 1 and yields `200`.
        const std::size_t start = literal.find_first_not_of(" \t");
        return std::string(literal.substr(start, literal.find_last_not_of(" \t;") - start + 1));
    }
    return std::nullopt;
}

// What an assertion or capture looks at. `property` holds the header name or the JSON path and
// stays empty for status, time, size and whole-body subjects.
struct Subject {
    std::string target;
    std::string property;
};

// Holds the state of one pass over one script. `read` moves its result out at the end, so each
// script gets a fresh reader.
class ScriptReader {
public:
    ConvertedScript read(const std::vector<std::string>& lines);

private:
    bool readLine(const std::string& line);
    bool readStatement(std::string_view statement);
    std::optional<Subject> subjectOf(std::string_view text) const;
    bool readExpectation(std::string_view statement);
    bool readCapture(std::string_view statement);
    void add(Subject subject, std::string_view operation, std::string expected);

    ConvertedScript m_out;
    // Name of the pm.test block being read, given to each assertion added. It is empty outside a
    // block.
    std::string m_testName;
    // Variables that were assigned `pm.response.json()`; subjectOf accepts them in place of that
    // call in later statements.
    std::vector<std::string> m_bodyAliases;
};

// Maps a script expression to what it reads from the response, or to nothing if it has no row
// form, which makes the calling statement unconverted.
std::optional<Subject> ScriptReader::subjectOf(std::string_view text) const
{
    if (matchWhole(R"(pm\.response\.code)", text))
        return Subject { std::string(target::kStatus), {} };
    if (matchWhole(R"(pm\.response\.responseTime)", text))
        return Subject { std::string(target::kResponseTime), {} };
    if (matchWhole(R"(pm\.response\.responseSize)", text))
        return Subject { std::string(target::kBodySize), {} };
    if (matchWhole(R"(pm\.response\.text\(\))", text))
        return Subject { std::string(target::kBody), {} };
    if (const auto header
        = matchWhole(R"(pm\.response\.headers\.get\()" + std::string(kQuoted) + R"(\))", text))
        return Subject { std::string(target::kHeader), quotedText(*header, 1) };
    // The call and the known aliases become alternatives in one non-capturing group, leaving the
    // accessor as group 1. With alias `body`, `body.items[0].id` gives `.items[0].id` and so the
    // path `$.items[0].id`; a bare `body` gives `$`.
    std::string bodies = R"(pm\.response\.json\(\))";
    for (const std::string& alias : m_bodyAliases)
        bodies += "|" + alias;
    if (const auto json = matchWhole("(?:" + bodies + ")" + std::string(kAccessor), text))
        return Subject { std::string(target::kJsonPath), pathOf((*json)[1]) };
    return std::nullopt;
}

void ScriptReader::add(Subject subject, std::string_view operation, std::string expected)
{
    Assertion assertion;
    assertion.name = m_testName;
    assertion.target = std::move(subject.target);
    assertion.property = std::move(subject.property);
    assertion.op = operation;
    assertion.expected = std::move(expected);
    m_out.assertions.push_back(std::move(assertion));
}

// Tries the two `pm.response.to` shorthands, then the general expect form. Rows are added just
// before returning true, so a false result leaves nothing behind from this statement.
bool ScriptReader::readExpectation(std::string_view statement)
{
    if (const auto status = matchWhole(R"(pm\.response\.to\.have\.status\((\d{3})\))", statement)) {
        add({ std::string(target::kStatus), {} }, op::kEquals, (*status)[1]);
        return true;
    }
    if (const auto header = matchWhole(
            R"(pm\.response\.to\.(not\.)?have\.header\()" + std::string(kQuoted) + R"(\))", statement)) {
        // Group 1 is the optional `not.`, which pushes the quoted header name to groups 2 and 3.
        add({ std::string(target::kHeader), quotedText(*header, 2) },
            (*header)[1].empty() ? op::kExists : op::kNotExists, {});
        return true;
    }
    // pm.expect(SUBJECT).to.CHAIN(ARGUMENT)
    const auto expect
        = matchWhole(R"(pm\.expect\((.+)\)\.to((?:\.not)?)\.(?:be\.)?(\w+)(?:\((.*)\))?)", statement);
    // Groups are 1 subject, 2 `.not` or empty, 3 the chain word and 4 the argument.
    // `pm.expect(pm.response.code).to.be.below(400)` gives `pm.response.code`, empty, `below` and
    // `400`, and becomes a less-than row on the status.
    if (!expect)
        return false;
    const auto subject = subjectOf((*expect)[1]);
    if (!subject)
        return false;
    const bool negated = !(*expect)[2].empty();
    const std::string& chain = (*expect)[3];
    const std::string& argument = (*expect)[4];
    // `exist` is handled before the literal check below because it takes no argument, and an empty
    // argument is not a literal.
    if (chain == "exist" && argument.empty()) {
        add(*subject, negated ? op::kNotExists : op::kExists, {});
        return true;
    }
    // The argument is a regular expression between slashes, not a quoted or bare literal, so it
    // needs its own branch ahead of literalText.
    if (chain == "match" && !negated) {
        const auto regex = matchWhole(R"(/(.+)/[a-z]*)", argument);
        if (!regex)
            return false;
        add(*subject, op::kMatches, (*regex)[1]);
        return true;
    }
    if ((chain == "a" || chain == "an") && !negated) {
        const auto type = literalText(argument);
        if (!type)
            return false;
        add(*subject, op::kIsType, *type);
        return true;
    }
    const auto value = literalText(argument);
    if (!value)
        return false;
    // One chain word with its operator and the operator for its negation. An empty `negated` means
    // there is no opposite, so `.not.be.above(5)` is refused and its line stays as text.
    struct Chain {
        std::string_view word;
        std::string_view plain;
        std::string_view negated;
    };
    static const Chain kChains[] = { { "eql", op::kEquals, op::kNotEquals },
        { "equal", op::kEquals, op::kNotEquals }, { "eq", op::kEquals, op::kNotEquals },
        { "include", op::kContains, op::kNotContains }, { "contain", op::kContains, op::kNotContains },
        { "below", op::kLessThan, {} }, { "lessThan", op::kLessThan, {} }, { "above", op::kGreaterThan, {} },
        { "greaterThan", op::kGreaterThan, {} } };
    const auto found = std::find_if(
        std::begin(kChains), std::end(kChains), [&](const Chain& c) { return c.word == chain; });
    if (found == std::end(kChains) || (negated && found->negated.empty()))
        return false;
    add(*subject, negated ? found->negated : found->plain, *value);
    return true;
}

// Reads `pm.<store>.set("name", value)`, where the value must be a header or a place in the JSON
// body. `pm.environment.set("token", pm.response.json().token)` becomes variable `token` with path
// `$.token`.
bool ScriptReader::readCapture(std::string_view statement)
{
    const auto set = matchWhole(R"(pm\.(environment|collectionVariables|variables|globals)\.set\()"
            + std::string(kQuoted) + R"(\s*,\s*(.+)\))",
        statement);
    if (!set)
        return false;
    // Group 4 is the value, since the store name takes group 1 and the quoted variable name groups
    // 2 and 3.
    const auto subject = subjectOf((*set)[4]);
    if (!subject || (subject->target != target::kJsonPath && subject->target != target::kHeader))
        return false;
    Capture capture;
    capture.variable = quotedText(*set, 2);
    capture.source = subject->target == target::kHeader ? capture_source::kHeader : capture_source::kJsonPath;
    capture.property = subject->property;
    // `environment`, `variables` and `globals` all map to the environment scope;
    // `collectionVariables` alone maps to the collection.
    capture.scope
        = (*set)[1] == "collectionVariables" ? capture_scope::kCollection : capture_scope::kEnvironment;
    m_out.captures.push_back(std::move(capture));
    return true;
}

bool ScriptReader::readStatement(std::string_view statement)
{
    // Blank pieces count as read, because splitting at a final semicolon leaves one and a line
    // with just the test opener reduces to one.
    if (statement.find_first_not_of(" \t") == std::string_view::npos)
        return true;
    if (const auto alias
        = matchWhole(R"((?:var|let|const)\s+([A-Za-z_$][\w$]*)\s*=\s*pm\.response\.json\(\))", statement)) {
        // An alias yields no row, but must be recorded before the statements that use it are read.
        m_bodyAliases.push_back((*alias)[1]);
        return true;
    }
    return readExpectation(statement) || readCapture(statement);
}

// Statements end at ';' outside quotes and parentheses.
std::vector<std::string_view> statementsOf(std::string_view text)
{
    std::vector<std::string_view> statements;
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            // Skips the escaped character, so a `\"` within a string does not end it and a later
            // semicolon stays part of that string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'' || c == '`') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ';' && depth == 0) {
            statements.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    statements.push_back(text.substr(start));
    return statements;
}

// Handles a whole test on one line as well as one spread over several. `pm.test("ok", () => {
// pm.response.to.have.status(200); });` loses its opener and closer, leaving the status statement
// to be read under the name `ok`.
bool ScriptReader::readLine(const std::string& line)
{
    std::string_view rest = line;
    // The first check is that the pattern could be evaluated, the second that it matched. The
    // match is anchored at the line start, so the length of group 0 is exactly the prefix to
    // remove.
    if (const auto opener = pattern(R"(^\s*pm\.test\(\s*)" + std::string(kQuoted)
            + R"(\s*,\s*(?:function\s*\(\s*\)|\(\s*\)\s*=>)\s*\{)")
                                .groups(line);
        opener && *opener) {
        m_testName = quotedText(**opener, 1);
        rest.remove_prefix((**opener)[0].size());
    }
    bool closes = false;
    // Searched in what the opener left over, and anchored at the end so that group 0 can be cut
    // off as a suffix.
    if (const auto closer = pattern(R"(\}\s*\)\s*;?\s*$)").groups(rest); closer && *closer) {
        rest.remove_suffix((**closer)[0].size());
        closes = true;
    }
    bool read = true;
    // The call stands before `&& read` so that later statements are still read after one fails;
    // the other order would skip them, along with any alias they declare.
    for (std::string_view statement : statementsOf(rest))
        read = readStatement(statement) && read;
    // Cleared after the statements, as those on the closing line still belong to the test.
    if (closes)
        m_testName.clear();
    return read;
}

ConvertedScript ScriptReader::read(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::size_t text = line.find_first_not_of(" \t");
        // Blank lines and whole-line `//` comments are dropped: they produce no rows and are not
        // listed as unconverted.
        if (text == std::string::npos || line.compare(text, 2, "//") == 0)
            continue;
        // The sizes mark where this line's rows begin, so a partly read line can be undone by
        // shrinking both lists back to them.
        const std::size_t assertionsBefore = m_out.assertions.size();
        const std::size_t capturesBefore = m_out.captures.size();
        if (!readLine(line)) {
            // A line is converted whole or kept whole: half of it as rows would change its meaning.
            m_out.assertions.resize(assertionsBefore);
            m_out.captures.resize(capturesBefore);
            m_out.unconverted.push_back(line);
        }
    }
    // A member is not moved implicitly on return, so the explicit move avoids copying the lists.
    return std::move(m_out);
}

std::string jsString(std::string_view text)
{
    // Uses the JSON form of a string, with its quotes and escapes, as the script literal.
    return Json(std::string(text)).dump();
}

// `$.data[0]['odd key']` as the accessor after the parsed body.
std::string accessorOf(std::string_view path)
{
    if (path.starts_with('$'))
        path.remove_prefix(1);
    // A path without a leading dot or bracket gets a dot, so `items[0]` becomes `.items[0]`. `$`
    // alone becomes empty and stands for the whole body.
    std::string accessor = path.empty() || path.front() == '.' || path.front() == '[' ? "" : ".";
    for (const char c : path)
        accessor += c == '\'' ? '"' : c;
    return accessor;
}

// The reverse of subjectOf. A target not named in the checks is written as a JSON body access with
// its property as the path.
std::string subjectText(const Assertion& assertion)
{
    if (assertion.target == target::kStatus)
        return "pm.response.code";
    if (assertion.target == target::kResponseTime)
        return "pm.response.responseTime";
    if (assertion.target == target::kBodySize)
        return "pm.response.responseSize";
    if (assertion.target == target::kBody)
        return "pm.response.text()";
    if (assertion.target == target::kHeader)
        return "pm.response.headers.get(" + jsString(assertion.property) + ")";
    return "pm.response.json()" + accessorOf(assertion.property);
}

// Numbers, booleans and null are written bare, so the value compares as the same kind.
std::string literalOf(const std::string& expected)
{
    return matchWhole(std::string(kBareLiteral), expected) ? expected : jsString(expected);
}

// Writes one assertion as a statement, or gives nothing for an operator without a script form,
// which makes writeTestScript leave the row out.
std::optional<std::string> expectationOf(const Assertion& assertion)
{
    const std::string expect = "pm.expect(" + subjectText(assertion) + ").to";
    const std::string_view name = assertion.op;
    // The status shorthand is used just for three digits, the shape readExpectation accepts.
    // Status equal to `200` gives `to.have.status(200)`, while `20` falls through to `.eql(20)`.
    if (name == op::kEquals && assertion.target == target::kStatus
        && matchWhole(R"(\d{3})", assertion.expected))
        return "pm.response.to.have.status(" + assertion.expected + ");";
    if (name == op::kExists && assertion.target == target::kHeader)
        return "pm.response.to.have.header(" + jsString(assertion.property) + ");";
    if (name == op::kExists || name == op::kNotExists)
        return expect + (name == op::kNotExists ? ".not" : "") + ".exist;";
    if (name == op::kMatches)
        return expect + ".match(/" + assertion.expected + "/);";
    if (name == op::kIsType)
        return expect
            + (assertion.expected == "array" || assertion.expected == "object" ? ".be.an(" : ".be.a(")
            + jsString(assertion.expected) + ");";
    static const std::pair<std::string_view, std::string_view> kChains[]
        = { { op::kEquals, ".eql(" }, { op::kNotEquals, ".not.eql(" }, { op::kContains, ".include(" },
              { op::kNotContains, ".not.include(" }, { op::kLessThan, ".be.below(" },
              { op::kGreaterThan, ".be.above(" } };
    for (const auto& [operation, chain] : kChains) {
        if (operation == name)
            return expect + std::string(chain) + literalOf(assertion.expected) + ");";
    }
    return std::nullopt;
}

} // namespace

ConvertedScript convertTestScript(const std::vector<std::string>& lines)
{
    return ScriptReader().read(lines);
}

// Writes each enabled assertion as a three-line pm.test block, then the captures as single
// statements outside any block. Disabled rows are left out.
std::vector<std::string> writeTestScript(
    const std::vector<Assertion>& assertions, const std::vector<Capture>& captures)
{
    std::vector<std::string> lines;
    for (const Assertion& assertion : assertions) {
        const std::optional<std::string> expectation = expectationOf(assertion);
        if (!expectation || !assertion.enabled)
            continue;
        // An unnamed assertion is titled with its target and operator, so that title becomes its
        // name if the script is read again.
        lines.push_back("pm.test("
            + jsString(assertion.name.empty() ? assertion.target + " " + assertion.op : assertion.name)
            + ", function () {");
        lines.push_back("    " + *expectation);
        lines.push_back("});");
    }
    for (const Capture& capture : captures) {
        // Captures by body pattern have no statement form here, and one without a variable has
        // nothing to store into, so both are omitted.
        if (!capture.enabled || capture.variable.empty() || capture.source == capture_source::kBodyPattern)
            continue;
        const std::string store
            = capture.scope == capture_scope::kCollection ? "collectionVariables" : "environment";
        const std::string value = capture.source == capture_source::kHeader
            ? "pm.response.headers.get(" + jsString(capture.property) + ")"
            : "pm.response.json()" + accessorOf(capture.property);
        lines.push_back("pm." + store + ".set(" + jsString(capture.variable) + ", " + value + ");");
    }
    return lines;
}

} // namespace brindlet
