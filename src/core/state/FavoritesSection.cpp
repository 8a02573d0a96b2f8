/*
 * Keeps saved requests and the list of starred ids. A star is recorded twice, as the isFavorite
 * flag of the saved request and as an id in `favorites`, and handlers that set the flag call
 * syncStar afterwards to bring the list into line. Deleting removes the id directly. Times come
 * from the context passed to apply, not from a clock read here.
 */
#include "core/state/FavoritesSection.h"

#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/state/Overloaded.h"
#include "core/state/TextCase.h"

#include <algorithm>

namespace brindlet {

using namespace ops::favorites;

namespace {

// Returns null for an unknown id; the pointer is valid only until savedRequests grows or shrinks.
SavedRequest* findSaved(FavoritesState& state, std::string_view id)
{
    const auto it = std::ranges::find(state.savedRequests, id, &SavedRequest::id);
    return it == state.savedRequests.end() ? nullptr : &*it;
}

// Keeps `favorites` in step with the flag of one saved request.
void syncStar(FavoritesState& state, const SavedRequest& saved)
{
    // Nothing happens when flag and list already agree, so saving a starred request again neither
    // repeats its id nor moves it. Removing a star and setting it again puts the id at the end.
    const auto it = std::ranges::find(state.favorites, saved.id);
    if (saved.isFavorite && it == state.favorites.end())
        state.favorites.push_back(saved.id);
    else if (!saved.isFavorite && it != state.favorites.end())
        state.favorites.erase(it);
}

void save(FavoritesState& state, const SaveRequest& op, std::int64_t now)
{
    // Names identify a request here, not ids: saving "LOGIN" when "Login" exists overwrites that
    // one, which goes on being called "Login".
    const auto existing = std::ranges::find_if(state.savedRequests,
        [&](const SavedRequest& saved) { return equalsIgnoreCase(saved.name, op.name); });
    if (existing != state.savedRequests.end()) {
        existing->description = op.description;
        existing->request = withoutSourceInfo(op.request);
        existing->isFavorite = op.isFavorite;
        existing->tags = op.tags;
        // Saving over a request counts as using it, while createdAt stays as it was.
        existing->lastUsed = now;
        syncStar(state, *existing);
        return;
    }
    SavedRequest saved;
    saved.id = newIdOrThrow();
    saved.name = op.name;
    saved.description = op.description;
    saved.isFavorite = op.isFavorite;
    saved.lastUsed = now;
    saved.createdAt = now;
    saved.tags = op.tags;
    saved.request = withoutSourceInfo(op.request);
    state.savedRequests.push_back(std::move(saved));
    // `saved` has been moved from by now, so the id and flag must be read from the stored element.
    syncStar(state, state.savedRequests.back());
}

} // namespace

bool apply(FavoritesState& state, const FavoritesOperation& operation, const ApplyContext& context)
{
    return std::visit(Overloaded {
                          [&](const SaveRequest& op) {
                              save(state, op, context.nowMs);
                              return true;
                          },
                          [&](const DeleteSavedRequest& op) {
                              // The starred id goes too, or `favorites` would name a request that
                              // is gone. The return value depends on the saved request alone.
                              std::erase(state.favorites, op.id);
                              return std::erase_if(state.savedRequests, [&](const SavedRequest& s) {
                                  return s.id == op.id;
                              }) > 0;
                          },
                          [&](const ToggleFavorite& op) {
                              SavedRequest* saved = findSaved(state, op.id);
                              if (!saved)
                                  return false;
                              // The flag has to flip before syncStar, which reads the new value to
                              // decide between adding and removing.
                              saved->isFavorite = !saved->isFavorite;
                              syncStar(state, *saved);
                              return true;
                          },
                          [&](const MarkRequestUsed& op) {
                              SavedRequest* saved = findSaved(state, op.id);
                              if (!saved)
                                  return false;
                              // Only the time changes; the request keeps its place in the list.
                              saved->lastUsed = context.nowMs;
                              return true;
                          },
                      },
        operation);
}

void to_json(Json& json, const FavoritesState& state)
{
    json = Json::object();
    json["savedRequests"] = state.savedRequests;
    json["favorites"] = state.favorites;
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, FavoritesState& state)
{
    json_record::FieldReader read(json);
    read("savedRequests", state.savedRequests);
    read("favorites", state.favorites);
    state.extra = read.extra();
}

} // namespace brindlet
