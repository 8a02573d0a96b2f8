/*
 * Checks the app's own JSON files in both directions. Collections, requests and environments are
 * turned into files, partly through a saver that records what it is offered, and the texts, names
 * and media types are compared. The import tests then read such documents back and check which ids
 * are kept or replaced, which members are dropped and which defaults are filled in. A demo
 * collection from a fixture is the common starting point.
 */
#include "core/formats/NativeFiles.h"
#include "core/model/JsonRecord.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace brindlet {
namespace {

// 2024-01-02T03:04:05.678Z
constexpr std::int64_t kExportedAt = 1704164645678;

Collection demoCollection()
{
    // ASSERT macros cannot be used in a function that returns a value, so a bad fixture is
    // recorded as a failure and an empty collection is returned in its place.
    auto parsed = recordFromJsonText<Collection>(test::readFixture("demo_collection.json"));
    EXPECT_TRUE(parsed.has_value()) << (parsed ? "" : parsed.error().message);
    return parsed.value_or(Collection {});
}

TEST(NativeFiles, WritesTheCollectionFile)
{
    Collection collection = demoCollection();
    const TextFile file = nativeCollectionFile(collection, kExportedAt);
    EXPECT_EQ(file.fileName, "Demo API.brindlet.json");
    EXPECT_EQ(file.mediaType, "application/json");
    EXPECT_EQ(file.text, test::readFixture("demo_collection.brindlet.json"));
}

TEST(NativeFiles, WritesTheRequestAndEnvironmentFiles)
{
    const Collection collection = demoCollection();
    // This refers into the collection above, which must stay alive and unchanged while the item is
    // in use. The first node has to be a request, not a folder.
    const RequestItem& item = collection.items.front().requestItem();
    test::RecordingSaver saver;
    // The order of the three exports fixes the positions in saver.files that are checked below:
    // request, environment, collection.
    exportRequest(item, kExportedAt, saver);
    Environment environment;
    environment.id = "e1";
    environment.name = "My  Test\tEnv";
    // "b" is set before "a" on purpose: the file must list variables in the order they were set,
    // not sorted.
    environment.variables.set("b", "2");
    environment.variables.set("a", "1");
    exportEnvironmentFile(environment, saver);
    exportCollectionFile(collection, kExportedAt, saver);
    ASSERT_EQ(saver.files.size(), 3u);

    const Json request = Json::parse(saver.files[0].text);
    EXPECT_EQ(saver.files[0].fileName, "List users.brindlet.json");
    EXPECT_EQ(request["type"], "brindlet_request");
    EXPECT_EQ(request["id"], item.id);
    EXPECT_EQ(request["metadata"]["exported"], "2024-01-02T03:04:05.678Z");
    // Environment names are lowered and their runs of blanks become one hyphen, even the tab,
    // while the request and collection names keep their case and spaces.
    EXPECT_EQ(saver.files[1].fileName, "my-test-env-environment.json");
    EXPECT_EQ(saver.files[1].text,
        "{\n  \"id\": \"e1\",\n  \"name\": \"My  Test\\tEnv\",\n  \"variables\": {\n    \"b\": \"2\",\n"
        "    \"a\": \"1\"\n  }\n}");
    EXPECT_EQ(saver.files[2].fileName, "Demo API.brindlet.json");
}

TEST(NativeFiles, FileNamesFallBackAndStaySafe)
{
    EXPECT_EQ(collectionFileName(""), "collection.brindlet.json");
    EXPECT_EQ(requestFileName(""), "request.brindlet.json");
    // The slash, the colon and the question mark each become one underscore, and the space after
    // the colon stays.
    EXPECT_EQ(collectionFileName("a/b: c?"), "a_b_ c_.brindlet.json");
}

// Adds the ids depth first. A request gives two, the item's and that of the request inside it; a
// folder gives its own and then those of its contents.
void collectIds(const std::vector<CollectionNode>& nodes, std::vector<std::string>& ids)
{
    for (const auto& node : nodes) {
        ids.push_back(node.id());
        if (node.isFolder())
            collectIds(node.folder().items, ids);
        else
            ids.push_back(node.requestItem().request.id);
    }
}

// Strips "id" members at each depth and returns the rest, so that two imports with fresh ids can
// be compared.
Json withoutIds(Json value)
{
    if (value.is_object()) {
        value.erase("id");
        for (auto& member : value)
            member = withoutIds(member);
    } else if (value.is_array()) {
        for (auto& element : value)
            element = withoutIds(element);
    }
    return value;
}

TEST(NativeFiles, ImportingTwiceGivesFreshIdsEachTime)
{
    const std::string text = test::readFixture("demo_collection.brindlet.json");
    std::vector<std::string> ids;
    // The ids of the source go in first, so an import that reuses one of them is caught as well as
    // two imports that share one.
    collectIds(demoCollection().items, ids);
    for (int round = 0; round < 2; ++round) {
        const auto imported = importNativeCollection(Json::parse(text));
        ASSERT_TRUE(imported.has_value()) << imported.error().message;
        const Collection& collection = *imported;
        EXPECT_EQ(collection.name, "Demo API");
        EXPECT_EQ(collection.description, "Requests of the demo");
        EXPECT_TRUE(collection.extra.is_null()) << collection.extra; // version, type, metadata dropped
        ids.push_back(collection.id);
        collectIds(collection.items, ids);
        // Everything but the identifiers comes back as it was written.
        EXPECT_EQ(withoutIds(Json(collection)["items"]), withoutIds(Json(demoCollection())["items"]));
    }
    // A set drops duplicates, so equal sizes mean that no id occurred twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(NativeFiles, ImportsARequestFileAsACollection)
{
    // The type is an older tag that is still read. Unlike in a collection import, the ids in a
    // request file are kept.
    const std::string text = R"({"version":"1.0","type":"velmor_request","id":"item-7","name":"Get users",
        "request":{"id":"req-7","method":"GET","url":"https://a.test/users"}})";
    const auto imported = importNativeRequest(Json::parse(text));
    ASSERT_TRUE(imported.has_value()) << imported.error().message;
    const Collection& collection = *imported;
    EXPECT_EQ(collection.name, "Get users Collection");
    EXPECT_EQ(collection.description, "Imported from Brindlet request export");
    ASSERT_EQ(collection.items.size(), 1u);
    EXPECT_EQ(collection.items[0].id(), "item-7");
    EXPECT_EQ(collection.items[0].requestItem().request.id, "req-7");

    // Without a name or an id, a default name is used and an id of UUID length is made. A file
    // without a "request" member is refused below.
    const auto unnamed
        = importNativeRequest(Json::parse(R"({"type":"velmor_request","request":{"url":"u"}})"));
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_EQ(unnamed->name, "Imported Request Collection");
    EXPECT_EQ(unnamed->items[0].id().size(), 36u);
    EXPECT_FALSE(importNativeRequest(Json::parse(R"({"type":"velmor_request"})")).has_value());
}

// YAML can carry bytes that are not UTF-8 into a list or map value, which is then written as text.
TEST(NativeFiles, AnEnvironmentValueWithInvalidUtf8IsTextWithReplacementCharacters)
{
    // The bytes ff and fe never occur in valid UTF-8. The list has to be written out as JSON text,
    // so its bad byte becomes the three bytes of U+FFFD, whereas the plain string is passed on
    // with its byte untouched.
    const Json document = { { "name", "Env" },
        { "variables",
            { { "list", Json::array({ std::string("a\xff") }) }, { "text", std::string("b\xfe") } } } };
    const auto environment = importNativeEnvironment(document);
    ASSERT_TRUE(environment.has_value());
    ASSERT_TRUE(environment->variables.contains("list") && environment->variables.contains("text"));
    EXPECT_EQ(*environment->variables.find("list"), "[\"a\xEF\xBF\xBD\"]");
    EXPECT_EQ(*environment->variables.find("text"), "b\xfe");
}

} // namespace
} // namespace brindlet
