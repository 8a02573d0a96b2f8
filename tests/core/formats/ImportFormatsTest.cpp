/*
 * Checks how import text is recognised and handed to the matching converter, for collections and
 * for environments. A table of texts covers detection, and the dispatch tests then tell apart
 * three results: an imported value, an empty result for input no converter takes, and an error
 * passed on from a converter. The environment test goes on to validation, which receives the
 * import result itself, failed or not.
 */
#include "core/formats/ImportFormats.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// One row of the detection table. Its name becomes part of the generated test's name, so it must
// be unique and hold just letters, digits or underscores.
struct DetectCase {
    const char* name;
    std::string text;
    std::string format;
};

class CollectionDetection : public testing::TestWithParam<DetectCase> { };

TEST_P(CollectionDetection, NamesTheFormat)
{
    EXPECT_EQ(detectCollectionFormat(GetParam().text), GetParam().format);
}

// Several rows sit on a boundary. An untagged record counts as native with an id and is unknown
// without one. Postman is recognised by its schema or by "info" with an "item" list. An OpenAPI
// document with empty "paths" is unknown, and the same format is found in YAML. Older type tags
// give the same answer as the current ones, and the byte order mark and stray control characters
// do not get in the way.
INSTANTIATE_TEST_SUITE_P(Texts, CollectionDetection,
    testing::Values(DetectCase { "byteOrderMark",
                        "\xEF\xBB\xBF{\"type\":\"zantrel_collection\",\"items\":[]}", "brindlet" },
        DetectCase { "taggedCollection", R"({"type":"brindlet_collection","items":[]})", "brindlet" },
        DetectCase { "untaggedRecord", R"({"id":"c","name":"N","items":[]})", "brindlet" },
        DetectCase { "untaggedWithoutId", R"({"name":"N","items":[]})", "unknown" },
        DetectCase { "postmanWithoutSchema", R"({"info":{"name":"P"},"item":[]})", "postman" },
        DetectCase { "postmanSchema",
            R"({"info":{"schema":"https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},"item":[]})",
            "postman" },
        DetectCase { "swagger2", R"({"swagger":"2.0","paths":{"/a":{}}})", "openapi" },
        DetectCase { "openApiWithoutPaths", R"({"openapi":"3.0.0","paths":{}})", "unknown" },
        DetectCase {
            "yamlOpenApi", "openapi: 3.0.3\ninfo:\n  title: T\npaths:\n  /users:\n    get: {}\n", "openapi" },
        DetectCase {
            "controlCharactersRemoved", "\x01{\"id\":\"c\",\"name\":\x02\"N\",\"items\":[]}", "brindlet" },
        DetectCase { "plainText", "just some words", "unknown" },
        DetectCase { "curl", "  curl https://a.test", "curl" },
        DetectCase {
            "exportedScript", "#!/bin/bash\n# Demo\n\n# List\ncurl -X GET \\\n  'https://a.test'", "curl" },
        DetectCase { "requestFile", R"({"type":"brindlet_request","request":{}})", "brindlet_request" },
        DetectCase { "oldRequestFile", R"({"type":"velmor_request","request":{}})", "brindlet_request" },
        DetectCase { "nullJson", "null", "unknown" }),
    [](const auto& info) { return info.param.name; });

TEST(CollectionDispatch, GivesNothingForUnreadableInputOrMissingConverters)
{
    // The arrow reaches through the outer result, which must hold a value, to the inner one, which
    // must be empty: unreadable text and an unknown format name are no errors here. Naming the
    // format, as in the second call, does not change that.
    EXPECT_FALSE(importCollectionData("just words")->has_value());
    EXPECT_FALSE(importCollectionData("{not json: [", "brindlet")->has_value());
    EXPECT_FALSE(importCollectionData(R"({"info":{"name":"P"},"item":[]})", "made-up")->has_value());
    // Swagger 2.0 is recognised, then refused by its converter.
    const auto swagger = importCollectionData(R"({"swagger":"2.0","paths":{"/a":{}}})");
    // The outer result is the one without a value this time, so there is a message to compare.
    ASSERT_FALSE(swagger.has_value());
    EXPECT_EQ(swagger.error().message, "Invalid OpenAPI specification format");
    // A converter's own error reaches the caller.
    const auto broken = importCollectionData(R"({"name":"N","items":[{"name":"neither"}]})", "brindlet");
    ASSERT_FALSE(broken.has_value());
    // The item is neither a folder nor a request. Just the position in the message is checked, so
    // its wording may change.
    EXPECT_NE(broken.error().message.find("items[0]"), std::string::npos) << broken.error().message;
}

TEST(CollectionDispatch, ReachesTheOutsideConverters)
{
    const auto postman = importCollectionData(
        R"({"info":{"name":"P","schema":"https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
            "item":[{"name":"One","request":{"method":"GET","url":"https://a.test"}}]})");
    ASSERT_TRUE(postman.has_value() && postman->has_value());
    EXPECT_EQ((*postman)->name, "P");
    const auto openApi
        = importCollectionData("openapi: 3.0.3\ninfo:\n  title: T\npaths:\n  /users:\n    get: {}\n");
    ASSERT_TRUE(openApi.has_value() && openApi->has_value()) << (openApi ? "" : openApi.error().message);
    const auto environment
        = importEnvironmentData(R"({"name":"PE","values":[{"key":"a","value":"1","enabled":true}]})");
    ASSERT_TRUE(environment.has_value());
    EXPECT_EQ(*environment->variables.find("a"), "1");
}

TEST(CollectionDispatch, ReadsCurlTextAsGiven)
{
    // A blank line separates the two commands, and each becomes an item of its own in one
    // collection.
    const auto imported = importCollectionData("curl https://a.test/1\n\ncurl https://a.test/2");
    ASSERT_TRUE(imported.has_value() && imported->has_value());
    EXPECT_EQ((*imported)->name, "cURL Import");
    EXPECT_EQ((*imported)->items.size(), 2u);
}

TEST(EnvironmentImport, DetectsReadsAndValidates)
{
    // The type of the member decides, not just its name: "variables" as an object is native, as a
    // list it is unknown. The Postman scope marker is enough by itself.
    EXPECT_EQ(detectEnvironmentFormat(R"({"name":"E","variables":{"a":"1"}})"), "brindlet");
    EXPECT_EQ(detectEnvironmentFormat(R"({"name":"E","values":[]})"), "postman");
    EXPECT_EQ(detectEnvironmentFormat(R"({"_postman_variable_scope":"environment"})"), "postman");
    EXPECT_EQ(detectEnvironmentFormat(R"({"name":"E","variables":[]})"), "unknown");
    EXPECT_EQ(detectEnvironmentFormat("name: E"), "unknown");

    const auto read
        = importEnvironmentData(R"({"id":"e1","name":"Staging","variables":{"host":"h","port":8080}})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->id, "e1");
    // The number 8080 arrives as text, since variable values are strings, and an id present in the
    // file is kept.
    EXPECT_EQ(*read->variables.find("port"), "8080");
    EXPECT_TRUE(validateImportedEnvironment(read).valid);

    // Naming the format skips detection, which lets a record with no name and no variables
    // through. Defaults fill the gaps, and 36 is the length of a UUID written with hyphens.
    const auto bare = importEnvironmentData(R"({"values": 1})", "brindlet");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->name, "Imported Environment");
    EXPECT_TRUE(bare->variables.empty());
    EXPECT_EQ(bare->id.size(), 36u);

    // The failed or incomplete result is handed over as it is, and validation turns it into a
    // message. A name made of blanks counts as missing.
    const auto textVariables = importEnvironmentData(R"({"name":"E","variables":"a=1"})", "brindlet");
    EXPECT_EQ(validateImportedEnvironment(textVariables).message, "Environment must have a variables object");
    EXPECT_EQ(validateImportedEnvironment(importEnvironmentData(R"({"name":"  ","variables":{}})")).message,
        "Environment must have a name");
    EXPECT_EQ(validateImportedEnvironment(importEnvironmentData("not json")).message,
        "Failed to parse environment");
}

} // namespace
} // namespace brindlet
