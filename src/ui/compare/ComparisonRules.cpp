/*
 * Reduces two responses to a verdict, a header table and diff text. Headers first become lists of
 * lower-case names with one text value each, and the verdict and the table both work on those
 * lists. Bodies are tested by the cheapest means first: emptiness, identical text, size, and only
 * then parsing, which is also guarded by a nesting limit. No state is shared between calls.
 */
#include "ui/compare/ComparisonRules.h"

#include "ui/response/JsonLayout.h"
#include "ui/response/ResponseFormat.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace brindlet {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string lowerCase(std::string text)
{
    std::ranges::transform(
        text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Flattens a header value to one line: ["a", ["b", 1]] becomes "a, b, 1", and null becomes empty
// text. The separator depends on the text so far, so ["", "x"] gives "x" while ["x", ""] gives "x,
// ".
std::string valueText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_array()) {
        std::string joined;
        for (const Json& part : value) {
            if (!joined.empty())
                joined += ", ";
            joined += valueText(part);
        }
        return joined;
    }
    return value.is_null() ? std::string() : value.dump();
}

/// Lower-case name → value, in the map's order; the first spelling of a name wins.
std::vector<std::pair<std::string, std::string>> namedValues(const Json& headers)
{
    std::vector<std::pair<std::string, std::string>> values;
    if (!headers.is_object())
        return values;
    for (const auto& [name, value] : headers.items()) {
        std::string lower = lowerCase(name);
        if (std::ranges::find(values, lower, &std::pair<std::string, std::string>::first) == values.end())
            values.emplace_back(std::move(lower), valueText(value));
    }
    return values;
}

// Expects `name` in lower case already. The pointer refers into `values`, so it holds only while
// that vector lives unchanged.
const std::string* lookup(
    const std::vector<std::pair<std::string, std::string>>& values, const std::string& name)
{
    const auto found = std::ranges::find(values, name, &std::pair<std::string, std::string>::first);
    return found == values.end() ? nullptr : &found->second;
}

/// A container value, or none: not JSON-shaped, too deep to walk safely, or not parseable.
std::optional<Json> parsedContainer(std::string_view body)
{
    // Depth is measured on the raw text, before a parser or writer has to descend into it.
    if (!looksLikeJsonText(body) || jsonNestingDepth(body) > kMaxParsedNesting)
        return std::nullopt;
    auto parsed = parseJson(body);
    if (!parsed || !(parsed->is_object() || parsed->is_array()))
        return std::nullopt;
    return std::move(*parsed);
}

} // namespace

bool looksLikeJsonText(std::string_view body)
{
    return looksLikeJson(body, Json::object());
}

// The limit counts UTF-16 units, not bytes: 600,000 bytes of two-byte characters are 300,000
// units, so that body isn't large.
bool isLargeBody(std::string_view body)
{
    // Counting characters is linear; the byte length bounds it from above.
    return body.size() > kLargeBodyChars && utf16Length(body) > kLargeBodyChars;
}

bool bodiesEqual(std::string_view baseline, std::string_view compared)
{
    if (baseline.empty() || compared.empty())
        return baseline.empty() && compared.empty();
    // Comes before the size test so that large bodies with the same text still count as equal.
    if (baseline == compared)
        return true;
    if (isLargeBody(baseline) || isLargeBody(compared))
        return false;
    const auto left = parsedContainer(baseline);
    if (!left)
        return false;
    // The second body is parsed only once the first has proved to be a container. {"a":1} and {
    // "a": 1 } both write out as {"a":1} and so match.
    const auto right = parsedContainer(compared);
    return right && writeJsonCompact(*left) == writeJsonCompact(*right);
}

ComparisonResult compareResponses(const Response& baseline, const Response& compared)
{
    ComparisonResult result;
    result.statusDiffers = baseline.metadata.status != compared.metadata.status;
    const auto before = namedValues(baseline.metadata.headers);
    const auto after = namedValues(compared.metadata.headers);
    // Each name lands in one list only. With a=1, b=2 before and b=3, c=4 after, this loop finds c
    // added; the next finds a removed and b changed.
    for (const auto& [name, value] : after) {
        if (!lookup(before, name))
            result.headers.added.push_back(name);
    }
    for (const auto& [name, value] : before) {
        const std::string* other = lookup(after, name);
        if (!other)
            result.headers.removed.push_back(name);
        else if (*other != value)
            result.headers.changed.push_back(name);
        else
            result.headers.unchanged.push_back(name);
    }
    result.bodyDiffers = !bodiesEqual(baseline.body, compared.body);
    result.identical = !result.statusDiffers && !result.headers.any() && !result.bodyDiffers;
    return result;
}

// Whatever is too large, too deep or fails to parse comes back as it was, so the diff always has
// text to work on.
std::string rawDiffText(const std::string& body)
{
    if (isLargeBody(body))
        return body;
    if (!looksLikeJsonText(body) || jsonNestingDepth(body) > kMaxParsedNesting)
        return body;
    auto parsed = parseJson(body);
    return parsed ? writeJsonFile(*parsed) : body;
}

std::vector<HeaderRow> headerRows(const Json& baseline, const Json& compared)
{
    const auto before = namedValues(baseline);
    const auto after = namedValues(compared);
    std::vector<HeaderRow> rows;
    const auto addRow = [&](const std::string& name) {
        HeaderRow row;
        row.name = name;
        if (const std::string* value = lookup(before, name))
            row.baseline = *value;
        if (const std::string* value = lookup(after, name))
            row.compared = *value;
        // The status follows from the texts, not from whether the header exists: an empty value
        // against "x" is Added here, while compareResponses() lists it as changed. Absent against
        // empty stays Same.
        if (row.baseline.empty() && !row.compared.empty())
            row.status = HeaderRow::Status::Added;
        else if (row.compared.empty() && !row.baseline.empty())
            row.status = HeaderRow::Status::Removed;
        else if (row.differs())
            row.status = HeaderRow::Status::Changed;
        rows.push_back(std::move(row));
    };
    for (const auto& [name, value] : before)
        addRow(name);
    // Names found on both sides already have their row from the first loop.
    for (const auto& [name, value] : after) {
        if (!lookup(before, name))
            addRow(name);
    }
    return rows;
}

} // namespace brindlet
