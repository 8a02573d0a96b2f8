#pragma once

// The URL field shows one text for two members of a request: its `url` and the query of its
// enabled parameter rows. These functions turn one form into the other.

#include "core/model/Request.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// A request's `url` and `params` as a typed URL text gives them.
struct UrlWithRows {
    std::string url;
    std::vector<KeyValueRow> params;

    bool operator==(const UrlWithRows&) const = default;
};

/// The text the URL field shows: `url` with the query of the enabled rows that have a key,
/// written as the rows hold them, before any fragment of `url`.
std::string urlText(std::string_view url, const std::vector<KeyValueRow>& params);

/// The `url` and `params` after the URL field's text became `text`. The query moves into the
/// rows as typed, escapes included, so a send puts the same bytes on the wire: its pieces take
/// the places of the enabled rows that have a key, in order; rows beyond them are dropped, more
/// pieces are appended, and disabled or keyless rows stay where they are. A piece without a key
/// (empty, or starting with "=") gives no row. Delimiters inside a `{{placeholder}}` do not
/// count, so placeholders survive whole.
UrlWithRows splitUrlText(std::string_view text, std::vector<KeyValueRow> params);

} // namespace brindlet
