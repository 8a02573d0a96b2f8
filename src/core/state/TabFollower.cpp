/*
 * Watches the store for collection changes and compares the source remembered by the open tabs
 * with where the item is now. Each item that differs gets one follow operation, sent through the
 * same store.
 */
#include "core/state/TabFollower.h"

#include <map>

namespace brindlet {

namespace {

// Where the request item `requestId` is now, or none when no collection holds it.
std::optional<SourceInfo> locate(const CollectionState& collections, const std::string& requestId)
{
    for (const Collection& collection : collections.collections) {
        const CollectionNode* node = findNode(collection.items, requestId);
        if (node && !node->isFolder())
            return SourceInfo { collection.id, requestId, node->name(), {} };
    }
    return std::nullopt;
}

} // namespace

TabFollower::TabFollower(Store& store)
    : m_store(store)
    , m_subscription(store.subscribe([this](const StoreChange& change) {
        if (change.section == Section::Collection && change.changed)
            follow();
    }))
{
}

TabFollower::~TabFollower()
{
    m_store.unsubscribe(m_subscription);
}

void TabFollower::follow()
{
    // Gathered first: each dispatch runs after this change has been told to everyone.
    std::map<std::string, std::optional<SourceInfo>> moves;
    const State& state = m_store.state();
    for (const RequestTab& tab : state.request.tabs) {
        const OptionalBox<SourceInfo>& source = tab.draft.sourceInfo;
        // Several tabs may show one item; a single operation per id serves them all.
        if (!source || moves.contains(source->requestId))
            continue;
        std::optional<SourceInfo> now = locate(state.collection, source->requestId);
        if (now) {
            // `locate` leaves `extra` empty, so it is carried over before comparing; otherwise a
            // source with extra members would look moved each time.
            now->extra = source->extra;
            if (*now == *source)
                continue;
        }
        // An item that was not found is entered with an empty location, which tells the operation
        // that it is gone.
        moves.emplace(source->requestId, std::move(now));
    }
    for (auto& [requestId, where] : moves)
        m_store.dispatch(ops::request::FollowItem { requestId, std::move(where) });
}

} // namespace brindlet
