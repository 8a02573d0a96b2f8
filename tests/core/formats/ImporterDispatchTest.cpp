/*
 * Runs whole fixture documents through detection and import together, where other tests take the
 * converters one at a time. Each text is detected, imported without naming its format, and checked
 * by collection name and number of top-level items. A second test shows that a converter's message
 * reaches the caller unchanged.
 */
#include "core/formats/ImportFormats.h"

#include "ImporterFixtures.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// The importers as the import dialog reaches them: detection, cleaning and parsing included.
TEST(ImporterDispatch, DetectsAndConvertsRealDocuments)
{
    struct Case {
        std::string fixture;
        std::string prefix; // what a file picked by the user may carry before the document
        std::string format;
        std::string name;
        std::size_t topLevelItems;
    };
    // Two rows put a byte order mark, one with a line break after it, in front of the document, so
    // cleaning has to happen before both detection and parsing. The item counts take folders and
    // loose requests together.
    const Case cases[] = {
        { "petstore-3.0.yaml", "", "openapi", "Pet Store", 4 },
        { "inventory-3.1.json", "\xEF\xBB\xBF", "openapi", "Inventory", 3 },
        { "shop.postman_collection.json", "\xEF\xBB\xBF\n", "postman", "Shop API", 7 },
    };
    for (const auto& c : cases) {
        const std::string text = c.prefix + readImporterFixture(c.fixture);
        EXPECT_EQ(detectCollectionFormat(text), c.format) << c.fixture;
        const auto imported = importCollectionData(text);
        ASSERT_TRUE(imported) << c.fixture << ": " << imported.error().message;
        ASSERT_TRUE(*imported) << c.fixture;
        EXPECT_EQ((*imported)->name, c.name);
        EXPECT_EQ((*imported)->items.size(), c.topLevelItems) << c.fixture;
    }

    const auto environment = importEnvironmentData(readImporterFixture("staging.postman_environment.json"));
    ASSERT_TRUE(environment) << environment.error().message;
    EXPECT_EQ(environment->name, "Staging");
    EXPECT_EQ(*environment->variables.find("token"), "second");
}

TEST(ImporterDispatch, PassesTheConvertersMessagesOn)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Both texts are recognised as their format first and refused afterwards by the converter, so
    // the result is an error and not an empty value.
    const Case cases[] = {
        { "swagger: '2.0'\ninfo: {title: Old}\npaths: {/a: {get: {}}}\n",
            "Invalid OpenAPI specification format" },
        { R"({"info": {"name": "C"}, "item": [{"name": "Users", "item": {"name": "Get"}}]})",
            "Invalid Postman collection: the folder \"Users\" has an \"item\" member that is not a list" },
    };
    for (const auto& c : cases) {
        const auto imported = importCollectionData(c.text);
        ASSERT_FALSE(imported) << c.text;
        EXPECT_EQ(imported.error().message, c.message);
    }
}

} // namespace
} // namespace brindlet
