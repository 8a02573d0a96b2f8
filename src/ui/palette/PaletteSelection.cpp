/*
 * Carries out the choice of a palette row against the store as it is at that moment.
 * openPaletteItem picks a helper by type; each helper looks the record up by id and dispatches
 * only once it is found, so a stale row changes nothing. After a success the item is added to the
 * recent items. History entries have no node to activate and are turned into a draft by
 * historyRequestPatch.
 */
#include "ui/palette/PaletteSelection.h"

#include "core/state/Store.h"
#include "ui/palette/PaletteSearch.h"

#include <nlohmann/json.hpp>

namespace brindlet {

namespace {

// Where a node lives: its collection and the node itself.
struct NodeAt {
    // Both pointers are set or both are null. They point into the state that was searched, so they
    // must not be used after a dispatch.
    const Collection* collection = nullptr;
    const CollectionNode* node = nullptr;
};

// With a collectionId only that collection is searched. Without one, as for recent items, the
// first collection holding the id wins.
NodeAt locateNode(
    const CollectionState& state, const std::optional<std::string>& collectionId, const std::string& id)
{
    for (const Collection& collection : state.collections) {
        if (collectionId && collection.id != *collectionId)
            continue;
        if (const CollectionNode* node = findNode(collection.items, id))
            return { &collection, node };
    }
    return {};
}

const HistoryEntry* findEntry(const HistoryState& state, const std::string& id)
{
    for (const HistoryEntry& entry : state.entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

bool openNode(Store& store, const PaletteItem& item, bool asFolder)
{
    const NodeAt at = locateNode(store.state().collection, item.parentId, item.id);
    // The kind is checked as well as the id, since requestItem() below is meant for a node that is
    // not a folder.
    if (!at.node || at.node->isFolder() != asFolder)
        return false;
    // Everything needed from the node is copied before the first dispatch, because changing the
    // state can invalidate what `at` points to.
    const std::string collectionId = at.collection->id;
    std::optional<Request> request;
    std::string name;
    if (!asFolder) {
        request = at.node->requestItem().request;
        name = at.node->requestItem().name;
    }
    store.dispatch(ops::collection::SetActiveCollection { collectionId });
    store.dispatch(ops::collection::SetActiveItem { item.id });
    if (request)
        store.dispatch(ops::request::LoadRequestFromCollection {
            std::move(*request), { collectionId, item.id, name, {} } });
    return true;
}

// A recent "collection" is a collection or a folder: folders are recorded under that type.
bool openCollectionOrFolder(Store& store, const PaletteItem& item)
{
    // Collections are tried first; only an id that belongs to none of them is looked up as a
    // folder.
    if (findCollection(store.state().collection, item.id)) {
        store.dispatch(ops::collection::SetActiveCollection { item.id });
        return true;
    }
    return openNode(store, item, true);
}

bool openEnvironment(Store& store, const std::string& id)
{
    for (const Environment& environment : store.state().environment.environments) {
        if (environment.id == id) {
            store.dispatch(ops::environment::SetActiveEnvironment { id });
            // Returning at once also keeps the loop from going on over a list that the dispatch
            // may have changed.
            return true;
        }
    }
    return false;
}

bool openHistory(Store& store, const std::string& id)
{
    const HistoryEntry* entry = findEntry(store.state().history, id);
    if (!entry)
        return false;
    store.dispatch(ops::request::SetRequest { historyRequestPatch(*entry) });
    return true;
}

} // namespace

RequestPatch historyRequestPatch(const HistoryEntry& entry)
{
    RequestPatch patch;
    patch.method = entry.request.method;
    patch.url = entry.request.url;
    std::vector<KeyValueRow> headers;
    for (const auto& [key, value] : entry.request.headers.entries)
        headers.push_back({ key, value, true, {} });
    patch.headers = std::move(headers);
    std::vector<KeyValueRow> params;
    for (auto& [key, value] : historyParams(entry.request))
        params.push_back({ std::move(key), std::move(value), true, {} });
    patch.params = std::move(params);

    // Each kind of body gets a starting value, the default JSON or something empty, and at most
    // one of them is overwritten below to match bodyType.
    RequestBody body;
    body.json = std::string(RequestBody::kDefaultJson);
    body.formData.emplace();
    body.urlencoded.emplace();
    body.raw.emplace();
    body.binaryPath.emplace();
    const std::string text = entry.request.body.value_or(std::string());
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    // Blank text is tested first because it is not valid JSON and would otherwise end up as a raw
    // body.
    if (blank) {
        patch.bodyType = "none";
    } else if (Json::accept(text)) {
        patch.bodyType = "json";
        // accept() only checks the syntax, so the text keeps its own spacing. Any JSON value
        // passes: both {"a":1} and a bare 42 become a JSON body, while a=1 becomes raw.
        body.json = text;
    } else {
        patch.bodyType = "raw";
        body.raw = text;
    }
    patch.body = std::move(body);
    // Given explicitly, since a member left out of the patch would keep the auth of the request
    // now in the draft.
    patch.auth = AuthConfig {};
    return patch;
}

bool openPaletteItem(Store& store, const PaletteItem& item)
{
    bool opened = false;
    switch (item.type) {
    case PaletteItemType::Collection:
        opened = openCollectionOrFolder(store, item);
        break;
    case PaletteItemType::Folder:
        opened = openNode(store, item, true);
        break;
    case PaletteItemType::Request:
        opened = openNode(store, item, false);
        break;
    case PaletteItemType::History:
        opened = openHistory(store, item.id);
        break;
    case PaletteItemType::Environment:
        opened = openEnvironment(store, item.id);
        break;
    case PaletteItemType::Command:
        // Commands are run by the palette and are not recent items.
        return false;
    }
    if (!opened)
        return false;
    // Only what could be opened is recorded.
    const bool folder = item.type == PaletteItemType::Folder;
    // A folder is stored as "collection", comes back from recentPaletteItems as a Collection row
    // and is told apart again by openCollectionOrFolder. `item` is read here after the helpers'
    // dispatches, so the caller has to keep it alive that long.
    store.dispatch(ops::recents::AddRecentItem { item.id,
        std::string(paletteTypeName(folder ? PaletteItemType::Collection : item.type)), item.name,
        item.subtitle });
    return true;
}

} // namespace brindlet
