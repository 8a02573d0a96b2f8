/*
 * Checks that a reference starting with "#" is resolved to a node inside the given document, and
 * that anything else gives a null pointer. One shared constant document serves both tests.
 */
#include "core/formats/JsonPointer.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// The keys hold the awkward characters: a slash, a tilde, a space, braces and no character.
const Json kDocument = Json::parse(R"({
  "paths": {"/users/{id}": {"get": {"operationId": "getUser"}}},
  "components": {"schemas": {"a~b": {"type": "string"}, "Pet Food": {"type": "integer"}, "": {"empty": true}}},
  "list": [{"name": "first"}, {"name": "second"}]
})");

TEST(JsonPointer, FollowsReferencesPerRfc6901)
{
    struct Case {
        const char* reference;
        Json expected;
    };
    // "~1users~1{id}" stands for the key "/users/{id}" and "a~0b" for "a~b"; percent codes are
    // decoded too. Two slashes in a row name the empty key.
    const Case cases[] = {
        { "#/paths/~1users~1{id}/get/operationId", "getUser" },
        { "#/paths/~1users~1%7Bid%7D/get/operationId", "getUser" },
        { "#/components/schemas/a~0b/type", "string" },
        { "#/components/schemas/Pet%20Food/type", "integer" },
        { "#/components/schemas//empty", true },
        { "#/list/1/name", "second" },
    };
    for (const auto& c : cases) {
        const Json* found = resolveJsonReference(kDocument, c.reference);
        ASSERT_NE(found, nullptr) << c.reference;
        EXPECT_EQ(*found, c.expected) << c.reference;
    }
    // Addresses are compared, so the result must be the document itself and not an equal copy.
    EXPECT_EQ(resolveJsonReference(kDocument, "#"), &kDocument);
}

TEST(JsonPointer, FindsNothingForOtherDocumentsAndMalformedPointers)
{
    // Besides missing keys, the list holds broken escapes, an index with a leading zero, and index
    // 2 in a list of two.
    for (const char* reference : {
             "other.yaml#/components/schemas/a~0b",
             "https://example.com/api.json#/paths",
             "components/schemas/a~0b",
             "#components",
             "#/paths/~1users~1{id}/post",
             "#/paths/~2users",
             "#/paths/~",
             "#/components/schemas/Pet%2",
             "#/components/schemas/Pet%zzFood",
             "#/list/01/name",
             "#/list/2",
             "#/list/-",
             "#/list/0/name/deeper",
             "",
         })
        EXPECT_EQ(resolveJsonReference(kDocument, reference), nullptr) << reference;
}

} // namespace
} // namespace brindlet
