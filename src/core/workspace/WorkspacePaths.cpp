/*
 * Turns display names into file names and handles "/"-separated paths purely as text, without
 * asking the file system whether anything exists. Names pass through slugifyName before they
 * become path segments, and joinPath then puts the segments together.
 */
#include "core/workspace/WorkspacePaths.h"

#include "core/formats/TextUtil.h"
#include "core/state/TextCase.h"

namespace brindlet {
namespace {

constexpr std::string_view kDroppedCharacters = "#@!$%^*()+=[]{}|\\:;\"'<>,?/";

// The result is a view into the caller's text. The front is optional because joinPath must keep
// the leading "/" of an absolute first segment.
std::string_view trimSlashes(std::string_view text, bool front)
{
    while (front && !text.empty() && text.front() == '/')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return text;
}

} // namespace

// Works in passes: lower case, trim, replace, then close up hyphens. "R&D - (v2)!" becomes "r&d -
// (v2)!" and then "randd-v2".
std::string slugifyName(std::string_view name)
{
    const std::string lower = lowerCase(name);
    std::string_view text = lower;
    while (!text.empty()) {
        const std::size_t length = unicodeSpaceLength(text, 0);
        if (length == 0)
            break;
        text.remove_prefix(length);
    }
    // Trailing white space: find where the last run of spaces begins.
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = unicodeSpaceLength(text, i);
        i += length > 0 ? length : 1;
        if (length == 0)
            end = i;
    }
    text = text.substr(0, end);

    std::string slug;
    slug.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t length = unicodeSpaceLength(text, i); length > 0) {
            while (i < text.size() && unicodeSpaceLength(text, i) > 0)
                i += unicodeSpaceLength(text, i);
            if (!slug.ends_with('-'))
                slug += '-';
            continue;
        }
        // Works byte by byte; the dropped characters are all ASCII, so the bytes of multi-byte
        // UTF-8 characters pass through unchanged.
        const char c = text[i++];
        if (c == '&')
            slug += "and";
        else if (c == '-') {
            if (!slug.ends_with('-'))
                slug += '-';
        } else if (kDroppedCharacters.find(c) == std::string_view::npos)
            slug += c;
    }
    // Deleting a character can bring two hyphens together ("a - ! - b"): close them up.
    std::string merged;
    merged.reserve(slug.size());
    for (const char c : slug) {
        if (c != '-' || !merged.ends_with('-'))
            merged += c;
    }
    // Runs are already closed up, so one hyphen at most is left at each end.
    if (merged.starts_with('-'))
        merged.erase(0, 1);
    if (merged.ends_with('-'))
        merged.pop_back();
    // Dots are not dropped above, so "." and ".." can get this far; as paths they would mean the
    // current and the parent folder.
    if (merged.empty() || merged == "." || merged == "..")
        return "unnamed";
    return merged;
}

std::string joinPath(std::string_view first, std::initializer_list<std::string_view> rest)
{
    std::string path(trimSlashes(first, false));
    // The root folder itself keeps its "/", so paths below it stay absolute.
    if (path.empty() && !first.empty())
        path = "/";
    for (std::string_view segment : rest) {
        segment = trimSlashes(segment, true);
        if (segment.empty())
            continue;
        // The root already ends in "/": "/" with "a" gives "/a", while "/data/" with "/a/" gives
        // "/data/a".
        if (!path.empty() && !path.ends_with('/'))
            path += '/';
        path += segment;
    }
    return path;
}

// Returns a view into path, so the text behind it must outlive the result.
std::string_view lastPathSegment(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace brindlet
