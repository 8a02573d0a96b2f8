/*
 * Checks that reading an import document as an outline with parts set aside as text gives the same
 * result as parsing the whole tree. One helper puts the kept parts back into the outline, another
 * strips ids so that two imports can be compared. The tests then go from the plain round trip,
 * through the full import by both routes, to input that needs cleaning or must be refused with the
 * same message.
 */
#include "core/formats/ImportDocument.h"

#include "core/formats/ImportFormats.h"

#include "ImporterFixtures.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// The tree a document's outline stands for, every kept part read back.
Json expanded(const Json& value, const DeferredParts& parts)
{
    // The part is expanded again after it is read, so a kept part inside another kept part is
    // unfolded too. The recursion ends at plain values, which are returned as they are.
    if (DeferredParts::isKept(value))
        return expanded(parts.read(value), parts);
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, member] : value.items())
            out[key] = expanded(member, parts);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& entry : value)
            out.push_back(expanded(entry, parts));
        return out;
    }
    return value;
}

// A collection as JSON without its new ids, which differ on every import.
Json withoutIds(Json value)
{
    if (value.is_object()) {
        // Every member called "id" goes, at each level and whatever it holds, so the comparison
        // says nothing about those values.
        value.erase("id");
        // Each member is moved out and its stripped form assigned back into the same place, which
        // avoids copying whole subtrees at each level.
        for (auto& [key, member] : value.items())
            member = withoutIds(std::move(member));
    } else if (value.is_array()) {
        for (auto& entry : value)
            entry = withoutIds(std::move(entry));
    }
    return value;
}

// Requests come here as an object, as a bare URL and as an empty object, at several folder depths.
// The texts "{]" and the quoted "}" in the raw body are there to catch a scan that counts brackets
// inside strings.
const char* const kPostmanNested = R"({"item": [
  {"name": "Outer", "event": [{"listen": "prerequest", "script": {"exec": ["x"]}}], "item": [
    {"name": "Inner", "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "t"}]}, "item": [
      {"name": "Deep", "request": {"method": "POST", "url": {"raw": "https://h/{{id}}?a=1",
        "query": [{"key": "a", "value": "1"}]}, "header": "Accept: text/plain\n// X-Off: 1",
        "body": {"mode": "raw", "raw": "{\"k\": [1, {\"v\": \"}\"}]}", "options": {"raw": {"language": "json"}}}},
       "response": [{"name": "ok", "body": "{]"}],
       "event": [{"listen": "test", "script": {"exec": "pm.response.to.have.status(200);"}}]},
      {"name": "As text", "request": "https://h/plain"},
      {"name": "Empty", "request": {}}]}]},
  {"name": "Top", "request": {"method": "GET", "url": "https://h/top"}}],
 "info": {"name": "Nested", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
 "variable": [{"key": "id", "value": "7"}]})";

// The reference under /pets/{petId} points into the /owners path, so converting one path needs the
// content of another. Owner in turn refers to Pet, and /empty has no operations.
const char* const kOpenApiReferences = R"({"openapi": "3.0.3", "info": {"title": "Refs"},
 "servers": [{"url": "https://api.test"}],
 "paths": {
  "/pets/{petId}": {"parameters": [{"$ref": "#/components/parameters/PetId"}],
    "get": {"tags": ["pets"], "security": [{"key": []}],
      "parameters": [{"$ref": "#/paths/~1owners/get/parameters/0"}]}},
  "/owners": {"get": {"parameters": [{"name": "page", "in": "query", "required": true, "example": 2}]},
    "post": {"requestBody": {"content": {"application/json": {"schema": {"$ref": "#/components/schemas/Owner"}}}}}},
  "/empty": {}},
 "components": {
  "parameters": {"PetId": {"name": "petId", "in": "path", "required": true, "schema": {"type": "integer", "example": 5}}},
  "schemas": {"Owner": {"type": "object", "properties": {"name": {"type": "string", "example": "Ann"},
    "pets": {"type": "array", "items": {"$ref": "#/components/schemas/Pet"}}}},
    "Pet": {"type": "object", "properties": {"id": {"type": "integer"}}}},
  "securitySchemes": {"key": {"type": "apiKey", "in": "header", "name": "X-Key"}}}})";

// A native collection that happens to carry members in the places kept as text.
const char* const kNativeWithKeptPlaces = R"({"type": "brindlet_collection", "id": "c", "name": "Native",
 "items": [{"id": "r", "name": "R", "request": {"method": "GET", "url": "https://h"}}],
 "paths": {"/a": {"x": 1}}, "item": [{"request": {"note": "kept"}}]})";

TEST(ImportDocument, KeepsPartsAsTextAndReadsThemBackExactly)
{
    for (const char* text : { kPostmanNested, kOpenApiReferences, kNativeWithKeptPlaces }) {
        const auto document = readImportDocument(text);
        ASSERT_TRUE(document) << document.error().message;
        // Without this check the comparison below would also pass if nothing had been set aside
        // and the outline were simply the full tree.
        EXPECT_FALSE(document->parts.empty()) << text;
        EXPECT_EQ(expanded(document->outline, document->parts), *parseJson(text)) << text;
    }
}

TEST(ImportDocument, ImportsAsTheWholeTreeDoes)
{
    const std::string petstore = readImporterFixture("petstore-3.0.yaml");
    const std::string shop = readImporterFixture("shop.postman_collection.json");
    for (const std::string& text : { std::string(kPostmanNested), std::string(kOpenApiReferences),
             std::string(kNativeWithKeptPlaces), petstore, shop }) {
        // The first route takes the text itself, the second a tree that was already parsed in
        // full; they must agree on everything but ids.
        const auto fromOutline = importCollectionData(text);
        const auto fromTree = importParsedCollectionData(*parseImportText(text));
        // Two layers are tested: the outer one holds a value or an error, the inner one may be
        // empty. Both must be filled before the double dereference below.
        ASSERT_TRUE(fromOutline && *fromOutline) << text;
        ASSERT_TRUE(fromTree && *fromTree) << text;
        EXPECT_EQ(withoutIds(Json(**fromOutline)), withoutIds(Json(**fromTree))) << text;
    }
}

TEST(ImportDocument, CleansAndFailsAsTheTextParserDoes)
{
    // Three hundred nested arrays. Whatever parseImportText decides about such depth,
    // readImportDocument must decide the same.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // The list covers a byte order mark with blanks, a control character between tokens, an error
    // inside an "item" entry, deep nesting, YAML, and YAML that is not closed. The third must
    // already fail while reading, not later when a part is read back.
    for (const std::string& text :
        { std::string("\xEF\xBB\xBF  {\"a\": [1]}\n"), std::string("{\"paths\": {\"/a\":\x01 {\"b\": 1}}}"),
            std::string("{\"item\": [{\"request\": {]}"), deep,
            std::string("openapi: 3.0.0\npaths: {/a: {get: {}}}\n"), std::string("key: [unclosed") }) {
        const auto document = readImportDocument(text);
        const auto parsed = parseImportText(text);
        // Once both are known to agree, testing parsed alone is enough to choose between comparing
        // values and comparing errors.
        ASSERT_EQ(document.has_value(), parsed.has_value()) << text;
        if (parsed)
            EXPECT_EQ(expanded(document->outline, document->parts), *parsed) << text;
        else
            EXPECT_EQ(document.error().message, parsed.error().message) << text;
    }
}

} // namespace
} // namespace brindlet
