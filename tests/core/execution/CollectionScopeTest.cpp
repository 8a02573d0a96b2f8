/*
 * Checks which variables a request inside a collection can use and which value wins when several
 * places define the same name. The tests share the collection built by shop(), ask variableLayers
 * or its variants for the maps that apply to an item, nearest first, and put those layers into a
 * VariableScope. The scope then goes through resolveText, withResolvedRequests or prepareSend, so
 * the same lookup order is checked on plain text, on a whole collection and on a send. Layers are
 * pointers to maps inside the collection, so that collection has to outlive the scope.
 */
#include "core/execution/CollectionScope.h"
#include "core/execution/BuiltInVariables.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/Variables.h"
#include "core/model/Environment.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/CollectionSection.h"
#include "core/state/UiSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TextMap vars(std::vector<TextMap::Entry> entries)
{
    return TextMap { std::move(entries) };
}

// The id doubles as the name, so a test can refer to an item by a single string.
CollectionNode request(std::string id, std::string url)
{
    RequestItem item;
    item.id = std::move(id);
    item.name = item.id;
    item.request.url = std::move(url);
    fillBodyDefaults(item.request.body);
    return { std::move(item) };
}

CollectionNode folder(std::string id, TextMap variables, std::vector<CollectionNode> items)
{
    Folder f;
    f.id = std::move(id);
    f.name = f.id;
    f.variables = std::move(variables);
    f.items = std::move(items);
    return { std::move(f) };
}

// Shop { base, who } > Orders { who, page } > Paged { page } > list; Shop > Plain (no variables) > top
Collection shop()
{
    Collection c;
    c.id = "shop";
    c.name = "Shop";
    // "who" is set again in Orders, while "only" appears in no folder, which leaves it free to
    // show an environment winning over the collection.
    c.variables = vars({ { "base", "https://shop.test" }, { "who", "collection" }, { "only", "c" } });
    c.items = { folder("orders", vars({ { "who", "orders" }, { "page", "1" } }),
                    { folder("paged", vars({ { "page", "7" } }), { request("list", "{{base}}/{{page}}") }) }),
        folder("plain", {}, { request("top", "{{base}}/{{who}}") }) };
    return c;
}

// Reads the first entry of each layer, so a layer must hold at least one entry. That holds here
// because variableLayers leaves out empty maps.
std::vector<std::string> names(const VariableLayers& layers)
{
    std::vector<std::string> out;
    for (const TextMap* layer : layers)
        out.push_back(layer->entries.front().first + "=" + layer->entries.front().second);
    return out;
}

TEST(CollectionScope, LayersRunFromTheNearestFolderToTheCollectionSkippingEmptyOnes)
{
    const Collection c = shop();
    EXPECT_EQ(names(variableLayers(c, "list")),
        (std::vector<std::string> { "page=7", "who=orders", "base=https://shop.test" }));
    // The folder Plain sits between "top" and the collection but has no variables, so one layer
    // remains instead of two.
    EXPECT_EQ(names(variableLayers(c, "top")), (std::vector<std::string> { "base=https://shop.test" }));
    // An item that is not there (deleted since the draft was opened) sees the collection alone.
    EXPECT_EQ(variableLayers(c, "gone").size(), 1u);

    // The map has one entry per request and none for folders: three folders and two requests give
    // a size of 2.
    const auto byItem = variableLayersByItem(c);
    ASSERT_EQ(byItem.size(), 2u);
    EXPECT_EQ(byItem.at("list"), variableLayers(c, "list"));
    EXPECT_EQ(byItem.at("top"), variableLayers(c, "top"));
}

TEST(CollectionScope, TheDraftSeesTheLayersOfTheItemItWasOpenedFrom)
{
    CollectionState state;
    state.collections.push_back(shop());
    Request draft;
    EXPECT_TRUE(draftVariableLayers(state, draft).empty());
    draft.sourceInfo = SourceInfo { "shop", "list", "list", {} };
    // The expected layers come from the collection held in the state, not from a fresh shop(),
    // because layers point at the maps of one particular copy.
    EXPECT_EQ(draftVariableLayers(state, draft), variableLayers(state.collections[0], "list"));
    // With its collection gone the draft gets no layers at all, unlike a missing item, which still
    // gets the collection's.
    draft.sourceInfo->collectionId = "deleted";
    EXPECT_TRUE(draftVariableLayers(state, draft).empty());
}

TEST(CollectionScope, TheEnvironmentComesFirstThenTheNearestLayerThenTheBuiltIns)
{
    const Collection c = shop();
    // The clock counts milliseconds and $timestamp gives seconds: 1700000000000 / 1000 =
    // 1700000000.
    ManualExecutor clock(1'700'000'000'000);
    const BuiltInVariables builtIns(clock);
    Environment environment;
    environment.name = "Staging";
    environment.variables = vars({ { "only", "environment" } });
    const VariableScope scope { &environment, &builtIns, variableLayers(c, "list") };

    // "page" is 7 from Paged, not 1 from Orders; "who" stops at Orders before the collection; a
    // name defined nowhere keeps its braces.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "{{page}}", "7" },
        { "{{who}}", "orders" },
        { "{{base}}", "https://shop.test" },
        { "{{only}}", "environment" },
        { "{{$timestamp}}", "1700000000" },
        { "{{nowhere}}", "{{nowhere}}" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(resolveText(text, scope), expected) << text;
    EXPECT_TRUE(scope.defines("page"));
    EXPECT_FALSE(scope.defines("nowhere"));

    // A collection variable named like a built-in comes before it.
    Collection shadowing = c;
    shadowing.variables.set("$timestamp", "fixed");
    EXPECT_EQ(
        resolveText("{{$timestamp}}", VariableScope { nullptr, &builtIns, variableLayers(shadowing, "top") }),
        "fixed");
}

TEST(CollectionScope, AResolvedCopyGivesEachRequestItsOwnLayersAndLeavesTheOriginal)
{
    Collection c = shop();
    // Placed at the root, so it has no folder layer and its "who" comes from the collection.
    c.items.push_back(request("unknown", "{{base}}/{{nowhere}}?who={{who}}"));
    ManualExecutor clock(1'700'000'000'000);
    const BuiltInVariables builtIns(clock);
    Environment environment;
    environment.variables = vars({ { "base", "http://localhost:8080" } });

    const Collection resolved = withResolvedRequests(c, &environment, builtIns);
    // Walks the tree with a stack of item lists instead of recursion. The pointers stay valid
    // because the collection is const here. An id that isn't found gives an empty string.
    const auto urlOf = [](const Collection& in, const std::string& id) {
        std::string url;
        std::vector<const std::vector<CollectionNode>*> pending { &in.items };
        while (!pending.empty()) {
            const auto* nodes = pending.back();
            pending.pop_back();
            for (const CollectionNode& node : *nodes) {
                if (node.isFolder())
                    pending.push_back(&node.folder().items);
                else if (node.requestItem().id == id)
                    url = node.requestItem().request.url;
            }
        }
        return url;
    };
    EXPECT_EQ(urlOf(resolved, "list"), "http://localhost:8080/7");
    EXPECT_EQ(urlOf(resolved, "top"), "http://localhost:8080/collection");
    EXPECT_EQ(urlOf(resolved, "unknown"), "http://localhost:8080/{{nowhere}}?who=collection");
    EXPECT_EQ(urlOf(c, "list"), "{{base}}/{{page}}");
    EXPECT_EQ(resolved.variables, c.variables);
}

TEST(CollectionScope, PrepareSendResolvesFromCollectionVariablesWithoutAnEnvironment)
{
    const Collection c = shop();
    // Follows the first item at each level: Orders, then Paged, then the request "list".
    const Request& list = std::get<RequestItem>(
        std::get<Folder>(std::get<Folder>(c.items[0].value).items[0].value).items[0].value)
                              .request;
    const auto prepared
        = prepareSend(list, VariableScope { nullptr, nullptr, variableLayers(c, "list") }, UiState {});
    ASSERT_TRUE(prepared) << prepared.error().message;
    EXPECT_EQ(prepared->options.url, "https://shop.test/7");
    // History keeps the URL as typed.
    EXPECT_EQ(prepared->sent.url, "{{base}}/{{page}}");

    // With an empty scope neither {{base}} nor {{page}} has a value, so preparation fails instead
    // of passing on a URL with braces in it.
    const auto refused = prepareSend(list, VariableScope {}, UiState {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, kUnresolvedVariables);
}

} // namespace
} // namespace brindlet
