/*
 * Builds a starter collection and its matching environment as plain values, then puts both into
 * the store. The requests address their servers through {{...}} placeholders, and the environment
 * supplies the variables of those names, so the two must be kept in step. loadExamples() works
 * through a fixed sequence: import the collection, read back what was stored, add the environment
 * if needed, activate both, and finally load the first request as the draft.
 */
#include "ui/onboarding/ExampleData.h"

#include "core/state/Store.h"

namespace brindlet {

namespace {

// One line of the tables below. A null body stands for a request that sends none.
struct ExampleRequest {
    const char* id;
    const char* name;
    const char* method;
    const char* url;
    Json body;
};

CollectionNode exampleItem(const ExampleRequest& example)
{
    RequestItem item;
    item.id = example.id;
    item.name = example.name;
    // The request inside an item has its own id, derived from the item's: "req-hb-get" gives
    // "req-hb-get-inner".
    item.request.id = item.id + "-inner";
    item.request.method = example.method;
    item.request.url = example.url;
    item.request.auth = AuthConfig {};
    // The defaults go in first so that the JSON branch below can set its text over them.
    fillBodyDefaults(item.request.body);
    // With a null body, bodyType keeps its initial value. Otherwise the body is stored as text,
    // indented by two spaces for reading and editing.
    if (!example.body.is_null()) {
        item.request.bodyType = "json";
        item.request.body.json = example.body.dump(2);
    }
    return CollectionNode { std::move(item) };
}

CollectionNode exampleFolder(
    const char* id, const char* name, const char* description, std::initializer_list<ExampleRequest> requests)
{
    Folder folder;
    folder.id = id;
    folder.name = name;
    folder.description = description;
    for (const ExampleRequest& request : requests)
        folder.items.push_back(exampleItem(request));
    return CollectionNode { std::move(folder) };
}

} // namespace

Collection exampleCollection()
{
    Collection collection;
    collection.id = kExampleCollectionId;
    collection.name = "Example Collection";
    collection.description = "Sample requests using public APIs to help you get started with Brindlet.";
    // One of these items must carry the id kFirstExampleItemId, because loadExamples() looks it up
    // and uses the result directly.
    collection.items.push_back(exampleFolder("folder-jsonplaceholder", "JSONPlaceholder",
        "Free fake REST API for testing and prototyping",
        {
            { "req-jp-get-posts", "Get All Posts", "GET", "{{jsonplaceholder_url}}/posts", nullptr },
            { "req-jp-get-post", "Get Single Post", "GET", "{{jsonplaceholder_url}}/posts/1", nullptr },
            { "req-jp-create-post", "Create Post", "POST", "{{jsonplaceholder_url}}/posts",
                Json { { "title", "My New Post" }, { "body", "This is the content of my post." },
                    { "userId", 1 } } },
            { "req-jp-update-post", "Update Post", "PUT", "{{jsonplaceholder_url}}/posts/1",
                Json { { "id", 1 }, { "title", "Updated Post Title" }, { "body", "Updated content." },
                    { "userId", 1 } } },
            { "req-jp-delete-post", "Delete Post", "DELETE", "{{jsonplaceholder_url}}/posts/1", nullptr },
            { "req-jp-get-comments", "Get Post Comments", "GET", "{{jsonplaceholder_url}}/posts/1/comments",
                nullptr },
        }));
    collection.items.push_back(
        exampleFolder("folder-httpbin", "HTTPBin", "HTTP request & response service for testing",
            {
                { "req-hb-get", "Test GET", "GET", "{{httpbin_url}}/get", nullptr },
                { "req-hb-post", "Test POST", "POST", "{{httpbin_url}}/post",
                    Json { { "message", "Hello from Brindlet!" }, { "timestamp", "{{$timestamp}}" } } },
                { "req-hb-headers", "Inspect Headers", "GET", "{{httpbin_url}}/headers", nullptr },
                { "req-hb-status", "Test Status Code", "GET", "{{httpbin_url}}/status/200", nullptr },
                { "req-hb-delay", "Test Delay (2s)", "GET", "{{httpbin_url}}/delay/2", nullptr },
                { "req-hb-ip", "Get IP Address", "GET", "{{httpbin_url}}/ip", nullptr },
            }));
    return collection;
}

Environment exampleEnvironment(const std::string& jsonPlaceholderUrl, const std::string& httpbinUrl)
{
    Environment environment;
    environment.id = kExampleEnvironmentId;
    environment.name = "Example Environment";
    // These names are the ones written between the braces in the request URLs. Renaming one here
    // without changing the URLs would leave their placeholders unresolved.
    environment.variables.set("jsonplaceholder_url", jsonPlaceholderUrl);
    environment.variables.set("httpbin_url", httpbinUrl);
    return environment;
}

std::string loadExamples(Store& store, const Environment& environment)
{
    store.dispatch(ops::collection::ImportCollection { exampleCollection() });
    // The import is expected to append, so the new collection is the last one. This is a reference
    // into the store's state, so the id, request and name are copied out before the next dispatch
    // can change that state.
    const Collection& added = store.state().collection.collections.back();
    const std::string collectionId = added.id;
    const CollectionNode* first = findNode(added.items, kFirstExampleItemId);
    Request request = first->requestItem().request;
    const std::string name = first->requestItem().name;

    bool known = false;
    // Environments are compared by id alone. One that is already there is kept with its present
    // values, so loading the examples again neither duplicates it nor resets edited addresses.
    for (const Environment& existing : store.state().environment.environments)
        known = known || existing.id == environment.id;
    if (!known)
        store.dispatch(ops::environment::ImportEnvironments { { environment } });
    // By now the environment and the collection are both in the store, so each id made active
    // refers to something that exists.
    store.dispatch(ops::environment::SetActiveEnvironment { environment.id });
    store.dispatch(ops::collection::SetActiveCollection { collectionId });
    store.dispatch(ops::collection::SetActiveItem { std::string(kFirstExampleItemId) });
    // The draft receives the copied request together with the collection id, item id and name it
    // came from.
    store.dispatch(ops::request::LoadRequestFromCollection {
        std::move(request), { collectionId, std::string(kFirstExampleItemId), name, {} } });
    return collectionId;
}

} // namespace brindlet
