/*
 * Joins a URL and its parameter rows into one text and splits an edited text back into both. A
 * single test decides which rows appear in the text, and both directions use it; otherwise typed
 * pieces would land in the wrong rows. Searches for delimiters share a scan that steps over
 * placeholders. Nothing is escaped or unescaped on the way.
 */
#include "core/model/UrlText.h"

#include <algorithm>
#include <iterator>

namespace brindlet {

namespace {

// The first of `delimiters` at or after `from` that is not inside a `{{…}}`, or npos.
std::size_t findOutsidePlaceholders(std::string_view text, std::string_view delimiters, std::size_t from = 0)
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text.compare(i, 2, "{{") == 0) {
            const std::size_t close = text.find("}}", i + 2);
            // Without a closing "}}" the braces are ordinary text, and delimiters after them
            // count. Otherwise the index goes to the last brace and the loop's increment steps
            // past it.
            if (close != std::string_view::npos) {
                i = close + 1;
                continue;
            }
        }
        if (delimiters.find(text[i]) != std::string_view::npos)
            return i;
    }
    return std::string_view::npos;
}

bool showsInUrl(const KeyValueRow& row)
{
    return row.enabled && !row.key.empty();
}

std::vector<KeyValueRow> queryRows(std::string_view query)
{
    std::vector<KeyValueRow> rows;
    while (!query.empty()) {
        const std::size_t amp = findOutsidePlaceholders(query, "&");
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view {} : query.substr(amp + 1);
        // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c". A piece without one
        // gets an empty value.
        const std::size_t equals = findOutsidePlaceholders(piece, "=");
        const std::string_view key = piece.substr(0, equals);
        if (key.empty())
            continue;
        const std::string_view value
            = equals == std::string_view::npos ? std::string_view {} : piece.substr(equals + 1);
        rows.push_back({ std::string(key), std::string(value), true, {} });
    }
    return rows;
}

} // namespace

std::string urlText(std::string_view url, const std::vector<KeyValueRow>& params)
{
    const std::size_t hash = findOutsidePlaceholders(url, "#");
    const std::string_view beforeFragment = url.substr(0, hash);
    std::string text(beforeFragment);
    // A URL that already has a query is continued: "/p?a=1" with row b=2 becomes "/p?a=1&b=2".
    char separator = findOutsidePlaceholders(beforeFragment, "?") == std::string_view::npos ? '?' : '&';
    for (const KeyValueRow& row : params) {
        if (!showsInUrl(row))
            continue;
        text += separator;
        text += row.key;
        text += '=';
        text += row.value;
        separator = '&';
    }
    if (hash != std::string_view::npos)
        text += url.substr(hash);
    return text;
}

UrlWithRows splitUrlText(std::string_view text, std::vector<KeyValueRow> params)
{
    // Searching for both finds whichever comes first; in "/p#x?y" the question mark belongs to the
    // fragment.
    const std::size_t question = findOutsidePlaceholders(text, "?#");
    if (question == std::string_view::npos || text[question] == '#') {
        // No query typed: the rows the URL showed are gone from it.
        std::erase_if(params, showsInUrl);
        return { std::string(text), std::move(params) };
    }
    const std::size_t hash = findOutsidePlaceholders(text, "#", question);
    const std::size_t queryEnd = hash == std::string_view::npos ? text.size() : hash;
    const std::string_view query = text.substr(question + 1, queryEnd - question - 1);
    std::vector<KeyValueRow> pieces = queryRows(query);

    std::string url(text.substr(0, question));
    // The fragment goes back onto the URL, so "/p?a=1#f" leaves "/p#f" and the query "a=1".
    if (hash != std::string_view::npos)
        url += text.substr(hash);

    auto piece = pieces.begin();
    std::vector<KeyValueRow> rows;
    rows.reserve(params.size() + pieces.size());
    // With rows a=1, a disabled x and b=2, the query "c=3" turns the first row into c=3, keeps x
    // and drops b. Only key and value are replaced, so a reused row keeps its other members.
    for (KeyValueRow& row : params) {
        if (!showsInUrl(row)) {
            rows.push_back(std::move(row));
        } else if (piece != pieces.end()) {
            row.key = std::move(piece->key);
            row.value = std::move(piece->value);
            rows.push_back(std::move(row));
            ++piece;
        }
    }
    // Adds the pieces that found no row; the range is empty when all were used.
    rows.insert(rows.end(), std::make_move_iterator(piece), std::make_move_iterator(pieces.end()));
    return { std::move(url), std::move(rows) };
}

} // namespace brindlet
