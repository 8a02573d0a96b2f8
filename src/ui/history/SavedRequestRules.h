#pragma once

// Which saved requests the saved-requests list shows, and in what order.

#include "core/model/SavedRequest.h"

#include <QString>

#include <string>
#include <vector>

namespace brindlet {

enum class SavedRequestSort { LastUsed, Name, CreatedAt };

struct SavedRequestFilter {
    QString search;
    /// Empty: any tag.
    std::string tag;
    bool favoritesOnly = false;

    bool narrows() const { return !search.isEmpty() || !tag.empty() || favoritesOnly; }
};

/// The saved requests that pass `filter`, sorted: names in the locale's order, the two
/// times newest first.
std::vector<const SavedRequest*> listedSavedRequests(
    const std::vector<SavedRequest>& saved, const SavedRequestFilter& filter, SavedRequestSort sort);

/// Every tag of the saved requests, sorted, once each.
std::vector<std::string> savedRequestTags(const std::vector<SavedRequest>& saved);

} // namespace brindlet
