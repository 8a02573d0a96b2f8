/*
 * Turns one YAML document into a Json value, and lets callers try JSON first and fall back to
 * YAML. yaml-cpp parses the text and sends events to a builder, which keeps a stack of open
 * containers and attaches each finished value to the container above it, or keeps it as the result
 * when none is open. Plain scalars are resolved to null, booleans, numbers or text by their
 * spelling. The builder also counts values and nesting, throwing once a limit is passed; parseYaml
 * turns that and the parser's own exceptions into errors.
 */
#include "core/formats/YamlReader.h"

#include "core/formats/DocumentLimits.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

namespace brindlet {
namespace {

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

// Lets the parser read the caller's text in place instead of from a copy.
class ViewStreamBuffer : public std::streambuf {
public:
    // setg takes non-const pointers, hence the cast, but the area is only read. The inherited
    // underflow reports the end of input once it is used up. The viewed text must outlive the
    // buffer.
    explicit ViewStreamBuffer(std::string_view text)
    {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// Raised inside the event handler, whose callbacks cannot return a failure; caught in parseYaml.
struct YamlLimitError {
    std::string message;
};

bool isNullText(std::string_view s)
{
    return s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL";
}

std::optional<bool> boolFromText(std::string_view s)
{
    if (s == "true" || s == "True" || s == "TRUE")
        return true;
    if (s == "false" || s == "False" || s == "FALSE")
        return false;
    return std::nullopt;
}

bool allDigits(std::string_view s, int base)
{
    // An empty run counts as no digits, which keeps "0x", "-" and "1e" from passing as numbers.
    if (s.empty())
        return false;
    for (const char c : s) {
        const bool ok = base == 8 ? (c >= '0' && c <= '7')
            : base == 10          ? (c >= '0' && c <= '9')
                                  : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok)
            return false;
    }
    return true;
}

std::optional<Json> unsignedFromText(std::string_view digits, int base)
{
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Digits that overflow 64 bits yield nothing, and the caller decides what becomes of them.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return Json(value);
}

std::optional<Json> floatFromText(std::string_view s)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return Json(value);
}

// [-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?
bool isCoreFloat(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    const bool hasInt = i > intStart;
    bool hasFraction = false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        hasFraction = i > fracStart;
    }
    if (!hasInt && !hasFraction)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        if (!allDigits(s.substr(i), 10))
            return false;
        return true;
    }
    return i == s.size();
}

// "0o17" gives 15 and "0x1F" gives 31, while "010" is decimal 10. Octal or hexadecimal digits
// beyond 64 bits give no number, so the scalar stays text.
std::optional<Json> numberFromText(std::string_view s)
{
    if (s.starts_with("0o") && allDigits(s.substr(2), 8))
        return unsignedFromText(s.substr(2), 8);
    if (s.starts_with("0x") && allDigits(s.substr(2), 16))
        return unsignedFromText(s.substr(2), 16);

    // Negative integers are read as signed with their "-" included; others go without their sign
    // through the unsigned reader, which reaches twice as far.
    const bool negative = !s.empty() && s.front() == '-';
    const std::string_view magnitude
        = (!s.empty() && (s.front() == '-' || s.front() == '+')) ? s.substr(1) : s;
    if (allDigits(magnitude, 10)) {
        if (negative) {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
            if (ec == std::errc() && end == s.data() + s.size())
                return Json(value);
        } else if (auto value = unsignedFromText(magnitude, 10)) {
            return value;
        }
        // Beyond 64 bits the value is kept as the nearest double, as a JSON reader would.
    }
    if (isCoreFloat(s)) {
        // from_chars takes no leading "+".
        return floatFromText(!s.empty() && s.front() == '+' ? s.substr(1) : s);
    }
    return std::nullopt;
}

Json resolvePlainScalar(const std::string& text)
{
    if (isNullText(text))
        return nullptr;
    if (const auto flag = boolFromText(text))
        return *flag;
    if (auto number = numberFromText(text))
        return std::move(*number);
    return text;
}

// yaml-cpp reports "?" for an untagged plain scalar and "!" for a quoted one, so a quoted "12"
// stays text. A core tag whose text does not fit, such as !!int on "abc", also leaves the text
// unchanged.
Json resolveTaggedScalar(const std::string& tag, const std::string& text)
{
    if (tag == "?")
        return resolvePlainScalar(text);
    if (!tag.starts_with(kCoreTagPrefix))
        return text;
    const std::string_view kind = std::string_view(tag).substr(kCoreTagPrefix.size());
    if (kind == "null" && isNullText(text))
        return nullptr;
    if (kind == "bool") {
        if (const auto flag = boolFromText(text))
            return *flag;
    }
    if (kind == "int" || kind == "float") {
        if (auto number = numberFromText(text))
            return std::move(*number);
    }
    return text;
}

// Values finish from the inside out: open pushes a frame, close pops it, and complete hands the
// finished value to the frame now on top. Use one builder per document, since the count, anchors
// and result are never reset.
class JsonBuilder : public YAML::EventHandler {
public:
    explicit JsonBuilder(std::size_t valueBudget)
        : m_budget(valueBudget)
    {
    }

    Json takeResult() { return std::move(m_result); }

    void OnDocumentStart(const YAML::Mark&) override { }
    void OnDocumentEnd() override { }

    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override
    {
        if (expectsKey()) {
            // JSON member names are strings, so a null key is given this name.
            m_frames.back().key = "null";
            return;
        }
        complete(nullptr, 1, anchor);
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        // A container's anchor is recorded only when it closes, so in "&a [*a]" the alias finds
        // nothing.
        const auto it = m_anchors.find(anchor);
        if (it == m_anchors.end())
            throw YamlLimitError { at(mark) + "an alias refers to a node that contains it" };
        const Json& target = it->second.value;
        if (expectsKey()) {
            if (target.is_structured())
                throw YamlLimitError { at(mark) + "a map key must be a plain value" };
            // A target that is not a string lends its JSON text as the name: an anchored 0x1F
            // becomes the key "31".
            m_frames.back().key = target.is_string() ? target.get<std::string>() : target.dump();
            return;
        }
        // Checked before the target is copied, so an expansion over the budget is refused without
        // first building the copy.
        reserve(it->second.count);
        complete(Json(target), it->second.count, YAML::NullAnchor);
    }

    void OnScalar(
        const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor, const std::string& value) override
    {
        if (expectsKey()) {
            // Keys keep their written text and are never resolved: the key 0x1F stays "0x1F", and
            // true becomes "true".
            m_frames.back().key = value;
            if (anchor != YAML::NullAnchor)
                m_anchors[anchor] = { Json(value), 1 };
            return;
        }
        complete(resolveTaggedScalar(tag, value), 1, anchor);
    }

    void OnSequenceStart(
        const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open(mark, Json::array(), anchor);
    }

    void OnSequenceEnd() override { close(); }

    void OnMapStart(
        const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open(mark, Json::object(), anchor);
    }

    void OnMapEnd() override { close(); }

private:
    struct Frame {
        Json value;
        // Members are gathered here and moved into the object when it closes: a growing ordered
        // object would copy every member deeply on each reallocation.
        std::vector<std::pair<std::string, Json>> members;
        // Holds a map's key from the key event until its value completes; empty means that the
        // next event is a key.
        std::optional<std::string> key;
        YAML::anchor_t anchor = YAML::NullAnchor;
        // The builder's count when this container opened, from which close works out the size of
        // its subtree.
        std::size_t countAtStart = 0;
    };

    // Keeps the size of the whole subtree beside the value, so each alias is charged for
    // everything it copies.
    struct Anchored {
        Json value;
        std::size_t count = 0;
    };

    static std::string at(const YAML::Mark& mark)
    {
        // yaml-cpp marks count from zero, while messages count from one.
        return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1) + ": ";
    }

    bool expectsKey() const
    {
        return !m_frames.empty() && m_frames.back().value.is_object() && !m_frames.back().key;
    }

    void open(const YAML::Mark& mark, Json container, YAML::anchor_t anchor)
    {
        if (expectsKey())
            throw YamlLimitError { at(mark) + "a map key must be a plain value" };
        if (m_frames.size() >= kMaxDocumentNesting)
            throw YamlLimitError { at(mark) + "the document is nested deeper than "
                + std::to_string(kMaxDocumentNesting) + " levels" };
        m_frames.push_back({ std::move(container), {}, std::nullopt, anchor, m_count });
    }

    void close()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.value.is_object())
            frame.value = objectOfMembers(std::move(frame.members));
        // The contents plus one for the container itself. In [1, [2, 3]] the inner list starts at
        // 1 and ends at 3, giving 3; resetting the count to 1 lets complete add those 3 without
        // counting them twice. The outer list then comes to 5.
        const std::size_t count = m_count - frame.countAtStart + 1;
        m_count = frame.countAtStart;
        complete(std::move(frame.value), count, frame.anchor);
    }

    void reserve(std::size_t count) const
    {
        if (m_count + count > m_budget)
            throw YamlLimitError { "the document expands to more than " + std::to_string(m_budget)
                + " values through its aliases" };
    }

    void complete(Json value, std::size_t count, YAML::anchor_t anchor)
    {
        reserve(count);
        m_count += count;
        // The anchor takes its copy here, before the value is moved into its parent or the result.
        if (anchor != YAML::NullAnchor)
            m_anchors[anchor] = { value, count };
        if (m_frames.empty()) {
            m_result = std::move(value);
            return;
        }
        Frame& parent = m_frames.back();
        if (parent.value.is_array()) {
            parent.value.push_back(std::move(value));
            return;
        }
        parent.members.emplace_back(std::move(*parent.key), std::move(value));
        // A moved-from optional still holds a value, so without this reset expectsKey would take
        // the next key for a value.
        parent.key.reset();
    }

    std::size_t m_budget;
    // Values completed so far, aliased copies included; an open container is added only when it
    // closes.
    std::size_t m_count = 0;
    std::vector<Frame> m_frames;
    std::unordered_map<YAML::anchor_t, Anchored> m_anchors;
    Json m_result;
};

Error yamlError(std::string detail)
{
    return Error::make("invalid_yaml", "Invalid YAML: " + std::move(detail));
}

} // namespace

// The budget grows with the input: 1,000 bytes allow 104,000 values. Text without any document
// gives a null value, not an error.
Result<Json> parseYaml(std::string_view text)
{
    // Without aliases a document cannot hold more values than it has characters; the allowance lets
    // ordinary anchors be reused while stopping alias bombs early.
    const std::size_t budget = 4 * text.size() + 100'000;
    try {
        ViewStreamBuffer buffer(text);
        std::istream stream(&buffer);
        YAML::Parser parser(stream);
        JsonBuilder builder(budget);
        if (!parser.HandleNextDocument(builder))
            return Json();
        Json result = builder.takeResult();
        // A second pass with its own builder looks for another document. That document is parsed
        // in full, so a syntax error in it is reported in place of the message below.
        JsonBuilder rest(budget);
        if (parser.HandleNextDocument(rest))
            return std::unexpected(yamlError("the text holds more than one document"));
        return result;
    } catch (const YamlLimitError& e) {
        return std::unexpected(Error::make("yaml_limit", "Invalid YAML: " + e.message));
    } catch (const YAML::Exception& e) {
        return std::unexpected(yamlError("line " + std::to_string(e.mark.line + 1) + ", column "
            + std::to_string(e.mark.column + 1) + ": " + e.msg));
    }
}

Result<Json> parseJsonOrYaml(std::string_view text)
{
    auto json = parseJson(text);
    if (json)
        return json;
    return parseYamlAfterJson(text, json.error());
}

Result<Json> parseYamlAfterJson(std::string_view text, const Error& jsonError)
{
    // Input too deep for the JSON reader is refused at once, without a YAML attempt.
    if (jsonError.code == "too_deep")
        return std::unexpected(Error::make("too_deep", "Invalid JSON: " + jsonError.message));
    auto yaml = parseYaml(text);
    if (yaml)
        return yaml;
    // When both readers fail, an opening brace or bracket suggests that JSON was meant, so an
    // unclosed {"a": 1 reports the JSON error. Other text gets the YAML error.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && (text[start] == '{' || text[start] == '['))
        return std::unexpected(Error::make("invalid_json", "Invalid JSON: " + jsonError.message));
    return yaml;
}

} // namespace brindlet
