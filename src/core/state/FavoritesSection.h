#pragma once

// Saved requests: named copies of requests kept for reuse, and which of them are starred.

#include "core/model/SavedRequest.h"
#include "core/state/ApplyContext.h"

#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `favorites` section. An id is in `favorites` exactly when its saved request is starred.
struct FavoritesState {
    /// In order of creation.
    std::vector<SavedRequest> savedRequests;
    /// The starred ids, in the order they were starred.
    std::vector<std::string> favorites;
    Json extra;

    bool operator==(const FavoritesState&) const = default;
};

namespace ops::favorites {

/// Creates a saved request, or overwrites the one whose name matches ignoring letter case
/// (keeping its id, name and creation time).
struct SaveRequest {
    static constexpr std::string_view type = "favorites/saveRequest";
    std::string name;
    std::string description;
    Request request;
    bool isFavorite = false;
    std::vector<std::string> tags;
};
struct DeleteSavedRequest {
    static constexpr std::string_view type = "favorites/deleteSavedRequest";
    std::string id;
};
struct ToggleFavorite {
    static constexpr std::string_view type = "favorites/toggleFavorite";
    std::string id;
};
struct MarkRequestUsed {
    static constexpr std::string_view type = "favorites/markRequestUsed";
    std::string id;
};

} // namespace ops::favorites

using FavoritesOperation = std::variant<ops::favorites::SaveRequest, ops::favorites::DeleteSavedRequest,
    ops::favorites::ToggleFavorite, ops::favorites::MarkRequestUsed>;

/// Applies one operation; answers whether anything changed.
bool apply(FavoritesState& state, const FavoritesOperation& operation, const ApplyContext& context);

void to_json(Json& json, const FavoritesState& state);
void from_json(const Json& json, FavoritesState& state);

} // namespace brindlet
