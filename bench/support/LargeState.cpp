/*
 * Fills a store through the same dispatched operations that edit it elsewhere, instead of writing
 * its state directly. New collections and folders get their ids inside the store, so each one is
 * read back from the state before anything is added under it. Collections come first, then
 * history, and the tabs last, because they open requests that must already be there. The blob is
 * made from a store of its own, so the caller needs none.
 */
#include "support/LargeState.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/PersistedBlob.h"
#include "core/state/Store.h"

namespace brindlet {

Request sampleRequest(int n)
{
    // For n = 7 this gives a POST to .../resources/7 with the body {"name":"item
    // 7","tags":["a","b"],"count":7}; an even n gives a GET with the same parts.
    Request request = makeEmptyRequest();
    request.method = n % 2 ? "POST" : "GET";
    // The query is in the rows, as the URL field puts it there.
    request.url = "https://api.example.test/v1/resources/" + std::to_string(n);
    request.headers = { { "Content-Type", "application/json", true, {} },
        { "Authorization", "Bearer {{token}}", true, {} } };
    request.params = { { "page", "{{page}}", true, {} } };
    request.bodyType = "json";
    request.body.json = R"({"name":"item )" + std::to_string(n) + R"(","tags":["a","b"],"count":)"
        + std::to_string(n) + "}";
    return request;
}

void fillLargeState(Store& store)
{
    // Counts across all folders and is not reset: request 3 of folder 2 in collection 1 gets 100 +
    // 20 + 3 = 123, though its name is "Request 3".
    int n = 0;
    for (int c = 0; c < kCollections; ++c) {
        store.dispatch(ops::collection::AddCollection { "Collection " + std::to_string(c), std::nullopt });
        // Copied, as the dispatches below change the state it is read from. Reading at the back
        // relies on a new collection being appended.
        const std::string collectionId = store.state().collection.collections.back().id;
        for (int f = 0; f < kFoldersPerCollection; ++f) {
            store.dispatch(ops::collection::AddFolder {
                collectionId, std::nullopt, "Folder " + std::to_string(f), std::nullopt });
            const std::string folderId = store.state().collection.collections.back().items.back().id();
            for (int r = 0; r < kRequestsPerFolder; ++r, ++n)
                store.dispatch(ops::collection::AddRequest {
                    collectionId, folderId, "Request " + std::to_string(r), sampleRequest(n) });
        }
    }
    for (int h = 0; h < kHistoryEntries; ++h) {
        HistoryEntry entry;
        entry.id = "history-" + std::to_string(h);
        entry.request.method = "GET";
        entry.request.url = "https://api.example.test/v1/resources/" + std::to_string(h);
        entry.response = Response {};
        entry.response->body = std::string(2000, 'x');
        entry.status = 200;
        store.dispatch(ops::history::AddHistoryEntry { entry });
    }
    // One request of each of the first collections, opened from the tree.
    for (int t = 0; t < kOpenTabs; ++t) {
        // Each tab takes another collection, so kOpenTabs must not exceed kCollections.
        const Collection& collection = store.state().collection.collections[static_cast<std::size_t>(t)];
        const RequestItem item = collection.items.front().folder().items.front().requestItem();
        store.dispatch(ops::request::LoadRequestFromCollection {
            item.request, { collection.id, item.id, item.name, {} } });
    }
}

std::string largeStateBlob()
{
    ManualExecutor executor;
    Store store(executor);
    fillLargeState(store);
    StagedSections staged;
    // Slot i holds the section at kPersistedSections[i], so both keep one order.
    for (std::size_t i = 0; i < kPersistedSections.size(); ++i)
        staged[i] = stageSection(store.state(), kPersistedSections[i]);
    return composeBlob(staged);
}

} // namespace brindlet
