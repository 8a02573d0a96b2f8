/*
 * Finds the path to one scalar by scanning the text again and keeping a stack of the containers
 * open at that point. Each frame holds the current key or index, so the path is simply the stack
 * read from the outside in. Scalars are numbered in token order, as layoutJson numbers them, and
 * both use the same nesting limit.
 */
#include "ui/response/JsonPath.h"

#include "ui/response/JsonScanner.h"
#include "ui/response/ResponseFormat.h"

#include <vector>

namespace brindlet {

namespace {

using Kind = JsonScanner::Kind;

bool isIdentifier(std::string_view name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Quotes and backslashes are escaped so they can't end the bracketed name early: `it's` becomes
// `['it\'s']`.
std::string memberSegment(const std::string& name)
{
    if (isIdentifier(name))
        return "." + name;
    std::string quoted = "['";
    for (const char c : name) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "']";
}

// `key` is used for objects and `index` for arrays; the index is the number of members already
// finished.
struct Frame {
    bool object = false;
    std::string key;
    std::size_t index = 0;
};

std::string pathOf(const std::vector<Frame>& open)
{
    std::string path = "$";
    for (const Frame& frame : open)
        path += frame.object ? memberSegment(frame.key) : "[" + std::to_string(frame.index) + "]";
    return path;
}

} // namespace

std::string jsonPathOfScalar(std::string_view text, int scalar)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    JsonScanner scanner(text, kMaxParsedNesting);
    std::vector<Frame> open;
    int seen = 0;
    // An array counts a member once the member is over.
    const auto memberDone = [&open] {
        if (!open.empty() && !open.back().object)
            ++open.back().index;
    };
    for (JsonScanner::Token token = scanner.next(); token.kind != Kind::End; token = scanner.next()) {
        switch (token.kind) {
        case Kind::Invalid:
            return {};
        case Kind::Key:
            open.back().key = decodeJsonString(token.text).value_or(std::string(token.text));
            break;
        case Kind::BeginObject:
        case Kind::BeginArray:
            open.push_back({ token.kind == Kind::BeginObject, {}, 0 });
            break;
        case Kind::EndObject:
        case Kind::EndArray:
            // The pop comes first, so that the finished container is counted in its parent's index
            // and not its own.
            open.pop_back();
            memberDone();
            break;
        default:
            // In `{"items":[{"id":7,"name":"x"}]}` number 1 is "x", giving `$.items[0].name`; a
            // scalar at the root gives `$`.
            if (seen++ == scalar)
                return pathOf(open);
            memberDone();
            break;
        }
    }
    return {};
}

} // namespace brindlet
