#include "core/formats/SchemaExampleGenerator.h"

#include "core/formats/DocumentLimits.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Style = SchemaExampleGenerator::Style;

const Json kDocument = Json::parse(R"({
  "components": {"schemas": {
    "Id": {"type": "integer", "minimum": 5},
    "IdAlias": {"$ref": "#/components/schemas/Id"},
    "Stamp": {"type": "string", "format": "date-time"},
    "Pet": {"type": "object", "properties": {
      "id": {"$ref": "#/components/schemas/Id"},
      "tags": {"type": "array", "items": {"type": "string", "enum": ["cat", "dog"]}},
      "born": {"$ref": "#/components/schemas/Stamp"}}},
    "Node": {"type": "object", "properties": {
      "value": {"type": "string"},
      "children": {"type": "array", "items": {"$ref": "#/components/schemas/Node"}}}},
    "Ping": {"type": "object", "properties": {"pong": {"$ref": "#/components/schemas/Pong"}}},
    "Pong": {"type": "object", "properties": {"ping": {"$ref": "#/components/schemas/Ping"}}},
    "Loop": {"$ref": "#/components/schemas/Loop"}
  }}
})");

struct Case {
    const char* name;
    const char* schema;
    const char* request;
    const char* collection;
};

TEST(SchemaExampleGenerator, FollowsEachImportersRules)
{
    const Case cases[] = {
        { "example wins", R"({"type": "integer", "example": 7, "default": 3})", "7", "7" },
        { "default", R"({"type": "string", "default": "x"})", R"("x")", R"("x")" },
        { "formats", R"({"type": "string", "format": "date-time"})", R"("2024-01-01T00:00:00Z")",
            R"("string")" },
        { "uuid", R"({"type": "string", "format": "uuid"})", R"("123e4567-e89b-12d3-a456-426614174000")",
            R"("string")" },
        { "enum", R"({"type": "string", "enum": ["a", "b"]})", R"("a")", R"("a")" },
        { "minimum", R"({"type": "integer", "minimum": 5})", "5", "0" },
        { "zero minimum", R"({"type": "number", "minimum": 0})", "0", "0" },
        { "boolean", R"({"type": "boolean"})", "false", "false" },
        { "type list of 3.1", R"({"type": ["null", "string"]})", R"("string")", R"("string")" },
        { "array without items", R"({"type": "array"})", "[]", "[]" },
        { "object without properties", R"({"type": "object"})", "{}", "{}" },
        { "no type", R"({"properties": {"a": {"type": "string"}}})", "null", "null" },
        { "shared components", R"({"$ref": "#/components/schemas/Pet"})",
            R"({"id": 5, "tags": ["cat"], "born": "2024-01-01T00:00:00Z"})",
            R"({"id": 0, "tags": ["cat"], "born": "string"})" },
        { "reference to a reference", R"({"$ref": "#/components/schemas/IdAlias"})", "null", "0" },
        { "missing reference", R"({"$ref": "#/components/schemas/Nope"})", "null", "{}" },
        { "other file", R"({"$ref": "common.yaml#/Pet"})", "null", "{}" },
        { "allOf merges", R"({"allOf": [{"type": "object", "properties": {"a": {"type": "integer"}, "b":
          {"type": "boolean"}}}, {"type": "object", "properties": {"a": {"type": "string"}}}, {"type": "string"}]})",
            R"({"a": "string", "b": false})", "null" },
        { "oneOf first", R"({"oneOf": [{"type": "integer"}, {"type": "string"}]})", "0", "null" },
        { "anyOf first", R"({"anyOf": [{"type": "string", "format": "email"}]})", R"("user@example.com")",
            "null" },
        { "self reference", R"({"$ref": "#/components/schemas/Node"})",
            R"({"value": "string", "children": [{}]})", R"({"value": "string", "children": [{}]})" },
        { "mutual reference", R"({"$ref": "#/components/schemas/Ping"})", R"({"pong": {"ping": {}}})",
            R"({"pong": {"ping": {}}})" },
        { "reference loop", R"({"$ref": "#/components/schemas/Loop"})", "null", "{}" },
    };
    ReferenceResolver resolver(kDocument);
    SchemaExampleGenerator request(resolver, Style::Request);
    SchemaExampleGenerator collection(resolver, Style::Collection);
    for (const auto& c : cases) {
        const Json schema = Json::parse(c.schema);
        EXPECT_EQ(request.generate(schema), Json::parse(c.request)) << c.name;
        EXPECT_EQ(collection.generate(schema), Json::parse(c.collection)) << c.name;
    }
}

// Forty schemas, each holding the next one twice: fully expanded that is 2^40 values.
Json fanOutDocument(int levels)
{
    Json document;
    Json& schemas = document["components"]["schemas"];
    for (int i = 0; i < levels; ++i) {
        const Json next = { { "$ref", "#/components/schemas/S" + std::to_string(i + 1) } };
        schemas["S" + std::to_string(i)]
            = { { "type", "object" }, { "properties", { { "left", next }, { "right", next } } } };
    }
    schemas["S" + std::to_string(levels)] = { { "type", "string" } };
    return document;
}

std::size_t depthOf(const Json& value)
{
    std::size_t deepest = 0;
    if (value.is_structured()) {
        for (const auto& child : value)
            deepest = std::max(deepest, depthOf(child));
    }
    return deepest + 1;
}

TEST(SchemaExampleGenerator, StaysBoundedOnDeepAndBranchingSchemas)
{
    const Json document = fanOutDocument(40);
    ReferenceResolver resolver(document);
    for (const auto style : { Style::Request, Style::Collection }) {
        SchemaExampleGenerator generator(resolver, style);
        const Json example = generator.generate(document["components"]["schemas"]["S0"]);
        EXPECT_TRUE(example.is_object());
        EXPECT_LT(countValues(example), 2 * SchemaExampleGenerator::kMaxValues);
        EXPECT_LE(depthOf(example), SchemaExampleGenerator::kMaxDepth + 2);
    }

    const Json chain = fanOutDocument(3);
    SchemaExampleGenerator generator(resolver, Style::Request);
    ReferenceResolver chainResolver(chain);
    SchemaExampleGenerator small(chainResolver, Style::Request);
    const Json leaf = "string";
    const Json level2 = { { "left", leaf }, { "right", leaf } };
    const Json level1 = { { "left", level2 }, { "right", level2 } };
    EXPECT_EQ(small.generate(chain["components"]["schemas"]["S0"]),
        (Json { { "left", level1 }, { "right", level1 } }));
}

} // namespace
} // namespace brindlet
