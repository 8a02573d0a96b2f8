/*
 * Checks the two ways an OpenAPI document is taken in. Pasting reads the text and turns its first
 * operation into one request with values filled in, while the collection conversion takes a parsed
 * document and builds folders, requests and variables that the requests refer to by {{name}}. The
 * same fixtures are used for both, which shows where their rules differ, as for optional
 * parameters and for the test of what counts as OpenAPI. One test goes as far as preparing the
 * converted requests for sending.
 */
#include "core/formats/OpenApiImport.h"

#include "core/execution/RequestPreparation.h"
#include "core/execution/Variables.h"
#include "core/formats/YamlReader.h"
#include "core/state/UiSection.h"

#include "ImporterFixtures.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Rows = std::vector<KeyValueRow>;

// Builds an expected row with nothing in its last member. Rows are enabled unless the third
// argument says otherwise.
KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

Json fixtureDocument(const std::string& name)
{
    auto document = parseJsonOrYaml(readImporterFixture(name));
    // A failure is recorded and a null document returned, as ASSERT cannot be used in a function
    // with a return value. Callers then fail on their own check of the conversion.
    EXPECT_TRUE(document) << document.error().message;
    return document ? *document : Json();
}

const RequestItem& requestAt(const std::vector<CollectionNode>& nodes, std::size_t index)
{
    // An index past the end throws and ends the test with a failure instead of reading outside the
    // list. The node must be a request; folders are opened by the caller first.
    return nodes.at(index).requestItem();
}

TEST(OpenApiPaste, ReadsTheFirstOperationOfAYamlDocument)
{
    const auto request = parseOpenApiRequest(readImporterFixture("petstore-3.0.yaml"));
    ASSERT_TRUE(request) << request.error().message;
    EXPECT_EQ(request->method, "GET");
    // The pasted request carries the full address, while the collection made from the same fixture
    // keeps {{baseUrl}} in its place.
    EXPECT_EQ(request->url, "https://eu.petstore.example.com/beta/pets");
    EXPECT_EQ(request->headers, (Rows { row("X-Trace", "trace-1") }));
    // The parameter "limit" is switched on here, whereas the collection test expects the same row,
    // with the same value, switched off. "sort" is off in both.
    EXPECT_EQ(request->params, (Rows { row("limit", "20"), row("sort", "name", false) }));
    EXPECT_EQ(request->bodyType, "none");
    EXPECT_EQ(request->auth->type, "bearer");
    // Pasting has no variables to point to, so a readable placeholder stands where the user puts
    // the token.
    EXPECT_EQ(request->auth->bearerToken, "your-token-here");
}

TEST(OpenApiPaste, ReadsAJson31DocumentWithPathLevelReferences)
{
    const auto request = parseOpenApiRequest(readImporterFixture("inventory-3.1.json"));
    ASSERT_TRUE(request) << request.error().message;
    EXPECT_EQ(request->method, "PUT");
    EXPECT_EQ(request->url, "https://inventory.example.com/api/items/sku-9");
    EXPECT_EQ(request->params, (Rows { row("page", "2") }));
    EXPECT_EQ(request->headers, (Rows { row("Content-Type", "application/json") }));
    EXPECT_EQ(request->bodyType, "json");
    // The body is compared as text, so the indentation of two spaces and the member order are part
    // of what is checked.
    EXPECT_EQ(request->body.json, "{\n  \"sku\": \"sku-9\",\n  \"count\": 3\n}");
    EXPECT_EQ(request->auth->type, "bearer");
    // An OAuth 2 scheme also ends up as a bearer token, told apart from a plain bearer scheme by
    // its placeholder.
    EXPECT_EQ(request->auth->bearerToken, "oauth2-token-here");
}

// A document with one operation: `operation` is the JSON of `post /things/{id}`.
std::string singleOperation(const std::string& operation, const std::string& extra = "")
{
    return R"({"openapi": "3.0.0", "servers": [], "paths": {"/things/{id}": {"post": )" + operation + "}}"
        + extra + "}";
}

TEST(OpenApiPaste, MapsBodiesParametersAndSecurity)
{
    // One document and the parts of the request it must give. Only the two form body types have
    // their formRows compared; for the others the member is left empty.
    struct Case {
        const char* name;
        std::string document;
        std::string url;
        std::string bodyType;
        Rows headers;
        Rows formRows; // urlencoded or multipart rows
        std::string auth;
    };
    // Starts with a comma because it is appended after "paths", alone or behind a global security
    // list.
    const std::string schemes
        = R"(, "components": {"securitySchemes": {"key": {"type": "apiKey", "name": "token",
        "in": "query"}, "basic": {"type": "http", "scheme": "basic"}, "digest": {"type": "http", "scheme": "digest"}}})";
    // A path example of 42 is put into the URL, but 0 counts as no example and {id} stays. In the
    // form rows, the integer takes its minimum 3, the boolean gives an empty value, the string
    // "string" and the array "[]". Multipart gets no Content-Type row, and an existing one is
    // found whatever its letter case, so no second is added. An operation's empty security list
    // overrides the global one, and an unsupported scheme or media type leaves "none" without
    // failing.
    const Case cases[] = {
        { "placeholder base and path example",
            singleOperation(R"({"parameters": [{"name": "id", "in": "path", "example": 42}]})"),
            "https://api.example.com/things/42", "none", {}, {}, "none" },
        { "path without example stays",
            singleOperation(R"({"parameters": [{"name": "id", "in": "path", "example": 0}]})"),
            "https://api.example.com/things/{id}", "none", {}, {}, "none" },
        { "urlencoded rows from the schema",
            singleOperation(
                R"({"requestBody": {"content": {"application/x-www-form-urlencoded": {"schema": {"type": "object",
           "properties": {"a": {"type": "integer", "minimum": 3}, "b": {"type": "boolean"}, "c": {"type": "string"},
           "d": {"type": "array"}}}}}}})"),
            "https://api.example.com/things/{id}", "x-www-form-urlencoded",
            { row("Content-Type", "application/x-www-form-urlencoded") },
            { row("a", "3"), row("b", ""), row("c", "string"), row("d", "[]") }, "none" },
        { "multipart rows without header",
            singleOperation(
                R"({"requestBody": {"content": {"multipart/form-data": {"schema": {"type": "object",
           "properties": {"file": {"type": "string", "format": "binary"}}}}}}})"),
            "https://api.example.com/things/{id}", "form-data", {}, { row("file", "string") }, "none" },
        { "existing content type kept",
            singleOperation(
                R"({"parameters": [{"name": "content-TYPE", "in": "header", "example": "text/csv"}],
           "requestBody": {"content": {"text/plain": {"example": "a,b"}}}})"),
            "https://api.example.com/things/{id}", "raw", { row("content-TYPE", "text/csv") }, {}, "none" },
        { "api key in query", singleOperation(R"({"security": [{"key": []}]})", schemes),
            "https://api.example.com/things/{id}", "none", {}, {}, "apikey" },
        { "global basic", singleOperation("{}", R"(, "security": [{"basic": []}])" + schemes),
            "https://api.example.com/things/{id}", "none", {}, {}, "basic" },
        { "empty operation security",
            singleOperation(R"({"security": []})", R"(, "security": [{"basic": []}])" + schemes),
            "https://api.example.com/things/{id}", "none", {}, {}, "none" },
        { "unsupported scheme", singleOperation(R"({"security": [{"digest": []}]})", schemes),
            "https://api.example.com/things/{id}", "none", {}, {}, "none" },
        { "unknown media type",
            singleOperation(R"({"requestBody": {"content": {"application/xml": {"example": "<a/>"}}}})"),
            "https://api.example.com/things/{id}", "none", {}, {}, "none" },
    };
    for (const auto& c : cases) {
        const auto request = parseOpenApiRequest(c.document);
        ASSERT_TRUE(request) << c.name << ": " << request.error().message;
        EXPECT_EQ(request->url, c.url) << c.name;
        EXPECT_EQ(request->bodyType, c.bodyType) << c.name;
        EXPECT_EQ(request->headers, c.headers) << c.name;
        if (c.bodyType == "x-www-form-urlencoded") {
            EXPECT_EQ(request->body.urlencoded, c.formRows) << c.name;
        } else if (c.bodyType == "form-data") {
            // The sizes must match before the loop, which indexes both lists by the same counter.
            ASSERT_EQ(request->body.formData->size(), c.formRows.size()) << c.name;
            for (std::size_t i = 0; i < c.formRows.size(); ++i) {
                EXPECT_EQ((*request->body.formData)[i].key, c.formRows[i].key) << c.name;
                EXPECT_EQ((*request->body.formData)[i].value, c.formRows[i].value) << c.name;
                // Even a property with the binary format becomes a text row, since the document
                // names no file to send.
                EXPECT_EQ((*request->body.formData)[i].type, "text") << c.name;
            }
        }
        EXPECT_EQ(request->auth->type, c.auth) << c.name;
    }

    // The indices 5 and 6 are the rows "api key in query" and "global basic" of the table above; a
    // row inserted before them shifts both.
    const auto apiKey = parseOpenApiRequest(cases[5].document);
    EXPECT_EQ(apiKey->auth->apiKey, (ApiKey { "token", "your-api-key-here", "query", {} }));
    const auto basic = parseOpenApiRequest(cases[6].document);
    EXPECT_EQ(basic->auth->basicAuth, (BasicAuth { "username", "password", {} }));
}

TEST(OpenApiPaste, RefusesWithTheDialogsMessages)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // Plain words are valid YAML but no object, which has a message of its own. A missing
    // "openapi", or "paths" given as a list, shares the second message. In the last row the path
    // has members, but none of them is an HTTP method.
    const Case cases[] = {
        { "just some words", "Invalid YAML format" },
        { "{}", "Invalid OpenAPI specification. Must have \"openapi\" and \"paths\" fields." },
        { "swagger: '2.0'\npaths:\n  /a: {get: {}}\n",
            "Invalid OpenAPI specification. Must have \"openapi\" and \"paths\" fields." },
        { "openapi: 3.0.0\npaths: [/a, /b]\n",
            "Invalid OpenAPI specification. Must have \"openapi\" and \"paths\" fields." },
        { "openapi: 3.0.0\npaths:\n  /a:\n    parameters: []\n    summary: nothing\n",
            "No operations found in the OpenAPI specification" },
    };
    for (const auto& c : cases) {
        const auto request = parseOpenApiRequest(c.text);
        ASSERT_FALSE(request) << c.text;
        EXPECT_EQ(request.error().message, c.message) << c.text;
    }
    const auto brokenYaml = parseOpenApiRequest("openapi: 3.0.0\npaths:\n  /a: [unclosed\n");
    ASSERT_FALSE(brokenYaml);
    // The parser adds the position and its own wording, so just the start of the message is fixed.
    EXPECT_TRUE(brokenYaml.error().message.starts_with("Invalid YAML: line")) << brokenYaml.error().message;
    // Text that is meant as JSON is reported as broken JSON and does not fall through to a YAML
    // message.
    const auto brokenJson = parseOpenApiRequest(R"({"openapi": "3.0.0", "paths": {"/a": [}})");
    ASSERT_FALSE(brokenJson);
    EXPECT_TRUE(brokenJson.error().message.starts_with("Invalid JSON: ")) << brokenJson.error().message;
}

TEST(OpenApiCollection, GroupsOperationsByFirstTag)
{
    const auto collection = convertOpenApiDocument(fixtureDocument("petstore-3.0.yaml"));
    ASSERT_TRUE(collection) << collection.error().message;
    EXPECT_EQ(collection->name, "Pet Store");
    EXPECT_EQ(collection->description, "Sample store with pets, owners and orders.\n");
    // The four items are two tag folders followed by the two /health requests, which stay at the
    // top level. The indices below rely on this order.
    ASSERT_EQ(collection->items.size(), 4u);

    // The first server at its variables' defaults, a path template's example and the secret.
    EXPECT_EQ(collection->variables,
        (TextMap { { { "baseUrl", "https://eu.petstore.example.com/beta" }, { "bearerToken", "" },
            { "petId", "42" } } }));

    // Folder and request references point into the collection, which has to outlive them.
    const Folder& pets = collection->items[0].folder();
    EXPECT_EQ(pets.name, "pets");
    ASSERT_EQ(pets.items.size(), 4u);
    const Request& list = requestAt(pets.items, 0).request;
    EXPECT_EQ(requestAt(pets.items, 0).name, "List pets");
    EXPECT_EQ(list.url, "{{baseUrl}}/pets");
    // Optional parameters wait switched off, with the value of their schema's example.
    EXPECT_EQ(list.headers, (Rows { row("X-Trace", "trace-1", false) }));
    EXPECT_EQ(list.params, (Rows { row("limit", "20", false), row("sort", "name", false) }));
    EXPECT_EQ(list.auth->type, "bearer");
    // The token is a reference to the collection variable checked above, whose value is empty, so
    // the user enters the secret once for the requests that use it.
    EXPECT_EQ(list.auth->bearerToken, "{{bearerToken}}");
    EXPECT_EQ(requestAt(pets.items, 1).name, "createPet");
    EXPECT_EQ(requestAt(pets.items, 1).request.bodyType, "none"); // a referenced request body is not followed
    const Request& show = requestAt(pets.items, 2).request;
    EXPECT_EQ(show.url, "{{baseUrl}}/pets/{{petId}}");
    EXPECT_EQ(show.headers, (Rows { row("X-Tenant", "acme", false) })); // from the path's parameters
    const Request& update = requestAt(pets.items, 3).request;
    EXPECT_EQ(update.method, "PATCH");
    EXPECT_EQ(update.body.json, "null"); // allOf is not read here
    EXPECT_EQ(update.auth->type, "none"); // its own empty security list

    const Folder& owners = collection->items[1].folder();
    EXPECT_EQ(owners.name, "owners");
    ASSERT_EQ(owners.items.size(), 1u);
    EXPECT_EQ(requestAt(owners.items, 0).request.bodyType, "none");
    EXPECT_EQ(requestAt(owners.items, 0).request.auth->type, "none"); // a cookie key is not modelled

    EXPECT_EQ(requestAt(collection->items, 2).name, "GET /health");
    EXPECT_EQ(requestAt(collection->items, 3).name, "DELETE /health");
    EXPECT_EQ(requestAt(collection->items, 3).request.bodyType, "none");
}

TEST(OpenApiCollection, GeneratesBodiesThroughReferenceChainsAndCycles)
{
    const auto collection = convertOpenApiDocument(fixtureDocument("inventory-3.1.json"));
    ASSERT_TRUE(collection) << collection.error().message;
    ASSERT_EQ(collection->items.size(), 3u);
    const Folder& items = collection->items[0].folder();
    ASSERT_EQ(items.items.size(), 3u);
    // Both sides are parsed, so the layout of the generated text does not matter, just its
    // content.
    EXPECT_EQ(Json::parse(*requestAt(items.items, 0).request.body.json),
        Json::parse(R"({"sku": "sku-1", "count": 0, "supplier": {}})"));
    // The same parameter is switched on in the pasted request but off here, with the value "2" in
    // both.
    EXPECT_EQ(requestAt(items.items, 1).request.params, (Rows { row("page", "2", false) }));
    EXPECT_EQ(
        Json::parse(*requestAt(items.items, 2).request.body.json), Json::parse(R"({"label": "New item"})"));

    const Folder& categories = collection->items[1].folder();
    // The nested categories come out as empty objects, one as "parent" and one inside "children",
    // so the generated body stays finite instead of repeating its own shape.
    EXPECT_EQ(Json::parse(*requestAt(categories.items, 0).request.body.json),
        Json::parse(R"({"name": "string", "parent": {}, "children": [{}]})"));

    const Request& note = requestAt(collection->items, 2).request;
    // A raw body brings no Content-Type row in a collection, as the empty header list below shows.
    EXPECT_EQ(note.bodyType, "raw");
    EXPECT_EQ(note.body.raw, "Restocked on Monday");
    EXPECT_TRUE(note.headers.empty());
}

TEST(OpenApiCollection, RequestsSendWithoutUnresolvedPlaceholders)
{
    // Each value has a different source. The host and port come from server variable defaults,
    // orderId from the first entry of its enum, line from its schema's default and X-Request-Id
    // from its named example. "expand" and "limit" have no value at all, so they show which
    // placeholder is used and what being required changes.
    const char* document = R"({"openapi": "3.0.3", "info": {"title": "Shop"},
      "servers": [{"url": "http://{host}:{port}/v1", "variables": {"host": {"default": "127.0.0.1"}, "port": {"default": "8080", "enum": ["8080", "9090"]}}}],
      "components": {"securitySchemes": {
        "key": {"type": "apiKey", "in": "query", "name": "api_key"},
        "basic": {"type": "http", "scheme": "basic"}}},
      "security": [{"key": []}],
      "paths": {
        "/orders/{orderId}/lines/{line}": {
          "parameters": [{"name": "orderId", "in": "path", "required": true, "schema": {"type": "string", "enum": ["o-1", "o-2"]}}],
          "get": {"parameters": [
              {"name": "line", "in": "path", "required": true, "schema": {"type": "integer", "default": 3}},
              {"name": "expand", "in": "query", "required": true, "schema": {"type": "boolean"}},
              {"name": "limit", "in": "query", "schema": {"type": "integer"}},
              {"name": "X-Request-Id", "in": "header", "required": true, "examples": {"one": {"value": "r-1"}}}]},
          "delete": {"security": [{"basic": []}]}}}})";
    const auto collection = convertOpenApiDocument(Json::parse(document));
    ASSERT_TRUE(collection) << collection.error().message;
    // Variables come in three groups: the server URL with its defaults put in, one for each path
    // parameter, and the secrets of both security schemes, which start empty.
    EXPECT_EQ(collection->variables,
        (TextMap { { { "baseUrl", "http://127.0.0.1:8080/v1" }, { "orderId", "o-1" }, { "line", "3" },
            { "apiKey", "" }, { "username", "" }, { "password", "" } } }));

    // The scope holds just the collection's own variables, and holds them by address, so the
    // collection must outlive it. Anything the conversion forgot to define would therefore show up
    // as unresolved.
    const VariableScope scope { nullptr, nullptr, { &collection->variables } };
    UiState ui;
    ui.allowPrivateNetworkAddresses = true;
    for (const CollectionNode& node : collection->items) {
        const Request& request = node.requestItem().request;
        // The list must be empty although apiKey, username and password hold empty text: a
        // variable that is defined but empty is not reported.
        EXPECT_EQ(listUnresolvedVariables(request, scope), std::vector<UnresolvedVariable> {})
            << request.method;
        const auto prepared = prepareSend(request, scope, ui);
        ASSERT_TRUE(prepared) << prepared.error().message;
        // Only the start is compared, as the GET request may have its query parameters after the
        // path.
        EXPECT_TRUE(prepared->options.url.starts_with("http://127.0.0.1:8080/v1/orders/o-1/lines/3"))
            << prepared->options.url;
    }
    const Request& get = requestAt(collection->items, 0).request;
    // Both rows get their type in angle brackets for want of a value. The required one is on and
    // the optional one off, so the second placeholder is not sent unless the user enables it.
    EXPECT_EQ(get.params, (Rows { row("expand", "<boolean>"), row("limit", "<integer>", false) }));
    EXPECT_EQ(get.headers, (Rows { row("X-Request-Id", "r-1") }));
    EXPECT_EQ(get.auth->apiKey, (ApiKey { "api_key", "{{apiKey}}", "query", {} }));
    // The DELETE operation's own security list replaces the global API key with basic
    // authentication.
    EXPECT_EQ(requestAt(collection->items, 1).request.auth->basicAuth,
        (BasicAuth { "{{username}}", "{{password}}", {} }));
}

TEST(OpenApiCollection, AcceptsOrRefusesByItsOwnTest)
{
    // pasteTest is the answer expected from isOpenApiText, converts whether convertOpenApiDocument
    // gives a collection. They are separate because the two tests do not agree on every text.
    struct Case {
        const char* text;
        bool pasteTest;
        bool converts;
    };
    // The conversion is more lenient about the version: it takes "3.0", which YAML reads as a
    // number, and "2.5.0", while the paste test refuses both. They agree in refusing a Swagger
    // document, "paths" given as a list and missing "paths".
    const Case cases[] = {
        { "openapi: 3.0.3\npaths: {/a: {get: {}}}\n", true, true },
        { "openapi: 3.0\npaths: {/a: {get: {}}}\n", false, true },
        { "openapi: 2.5.0\npaths: {/a: {get: {}}}\n", false, true },
        { "swagger: '2.0'\npaths: {/a: {get: {}}}\n", false, false },
        { "openapi: 3.0.0\npaths: [{/a: {get: {}}}]\n", false, false },
        { "openapi: 3.0.0\n", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOpenApiText(c.text), c.pasteTest) << c.text;
        // The parse result is dereferenced without a check, so each text in the table has to be
        // valid YAML, even those the conversion refuses.
        const auto collection = convertOpenApiDocument(*parseJsonOrYaml(c.text));
        EXPECT_EQ(collection.has_value(), c.converts) << c.text;
        if (!collection) {
            EXPECT_EQ(collection.error().message, "Invalid OpenAPI specification format");
        }
    }
}

TEST(OpenApiCollection, RefusesDocumentsNestedBeyondTheLimit)
{
    // Apart from the nesting this is a document the conversion accepts, so depth is the one reason
    // left to refuse it. It is built in memory, so the refusal comes from the conversion and not
    // from a text parser.
    Json document = { { "openapi", "3.0.0" }, { "paths", { { "/a", { { "get", Json::object() } } } } } };
    // Indexing a null value with a name turns it into an object with a new null member. Each round
    // does that and moves the pointer one level down, giving 300 levels against the limit of 256.
    // The objects above are not changed again, so the pointer stays valid.
    Json* deepest = &document["x-deep"];
    for (int i = 0; i < 300; ++i)
        deepest = &(*deepest)["level"];
    const auto collection = convertOpenApiDocument(document);
    ASSERT_FALSE(collection);
    EXPECT_EQ(collection.error().message, "The document is nested deeper than 256 levels");
}

} // namespace
} // namespace brindlet
