/*
 * Builds one example JSON value by walking a schema recursively. generate resets the shared state,
 * generateAt guards each step, and expand picks the value from a written example, a default or the
 * type, calling generateAt again for nested schemas. The guards are the depth, a running count of
 * values and the stack of schemas now being expanded. Since that state lives in members, one
 * generator can build only one example at a time.
 */
#include "core/formats/SchemaExampleGenerator.h"

#include "core/formats/DocumentLimits.h"

#include <algorithm>
#include <string_view>

namespace brindlet {
namespace {

const Json kEmptySchema = Json::object();

// The result points into `object`, so it is valid only as long as that value stays unchanged.
// Anything but an object simply has no members.
const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Version 3.1 documents may list several types ("string", "null"); the first one that is not "null"
// says what to build.
std::string_view schemaType(const Json& schema)
{
    const Json* type = member(schema, "type");
    if (!type)
        return {};
    if (type->is_string())
        return type->get_ref<const std::string&>();
    if (type->is_array()) {
        // ["null", "integer"] gives "integer"; a list that holds just "null" gives the empty type.
        for (const auto& entry : *type) {
            if (entry.is_string() && entry != "null")
                return entry.get_ref<const std::string&>();
        }
    }
    return {};
}

const Json* firstOfList(const Json& schema, std::string_view key)
{
    const Json* list = member(schema, key);
    return list && list->is_array() && !list->empty() ? &list->front() : nullptr;
}

} // namespace

Json SchemaExampleGenerator::generate(const Json& schema)
{
    m_expanding.clear();
    m_values = 0;
    return generateAt(schema, 0);
}

Json SchemaExampleGenerator::generateAt(const Json& schema, std::size_t depth)
{
    // Counted before the test, so value 1000 is still built and value 1001 gives an empty object.
    ++m_values;
    if (depth > kMaxDepth || m_values > kMaxValues)
        return Json::object();
    const Json* target = followReferences(schema);
    if (!target)
        return Json::object();
    // Schemas are compared by address. That works because the resolver returns the same pointer
    // each time the same reference is asked for.
    if (std::find(m_expanding.begin(), m_expanding.end(), target) != m_expanding.end())
        return Json::object();
    m_expanding.push_back(target);
    Json example = expand(*target, depth);
    // Popping leaves only ancestors on the stack, so two sibling properties may both expand the
    // same schema.
    m_expanding.pop_back();
    return example;
}

// nullptr stands for "an empty object" in the collection rules; the request rules read a reference
// that finds nothing as the empty schema.
const Json* SchemaExampleGenerator::followReferences(const Json& schema)
{
    const Json* current = &schema;
    if (m_style == Style::Request) {
        const std::string* reference = ReferenceResolver::referenceOf(*current);
        if (!reference)
            return current;
        const Json* target = m_resolver.resolve(*reference);
        return target ? target : &kEmptySchema;
    }
    // The bound ends references that go in a circle: with a -> b -> a, the loop gives up after 33
    // lookups and returns nullptr.
    for (std::size_t step = 0; step <= kMaxDepth; ++step) {
        const std::string* reference = ReferenceResolver::referenceOf(*current);
        if (!reference)
            return current;
        current = m_resolver.resolve(*reference);
        if (!current)
            return nullptr;
    }
    return nullptr;
}

Json SchemaExampleGenerator::expand(const Json& schema, std::size_t depth)
{
    // A written example wins over a default, and both win over the type. An example of null counts
    // as written, since member returns a pointer to it.
    if (const Json* example = member(schema, "example"))
        return copyCounted(*example, depth);
    if (const Json* fallback = member(schema, "default"))
        return copyCounted(*fallback, depth);

    const std::string_view type = schemaType(schema);
    if (type == "object") {
        Json object = Json::object();
        if (const Json* properties = member(schema, "properties"); properties && properties->is_object()) {
            // Growing an ordered object copies its members deeply; sizing it first keeps this linear.
            object.get_ref<Json::object_t&>().reserve(properties->size());
            for (const auto& [name, property] : properties->items())
                object[name] = generateAt(property, depth + 1);
        }
        return object;
    }
    if (type == "array") {
        Json list = Json::array();
        // A list gets one element, or none when the schema has no "items".
        if (const Json* items = member(schema, "items"))
            list.push_back(generateAt(*items, depth + 1));
        return list;
    }
    if (type == "string")
        return stringExample(schema);
    if (type == "number" || type == "integer")
        return numberExample(schema);
    if (type == "boolean")
        return false;
    // Reached when the type is missing or not one of those above, so a schema with "properties"
    // but no "type" does not become an object here.
    return m_style == Style::Request ? composedExample(schema, depth) : Json();
}

Json SchemaExampleGenerator::stringExample(const Json& schema) const
{
    // An enum wins over the format, and its first value is returned whatever its JSON type.
    if (const Json* first = firstOfList(schema, "enum"))
        return *first;
    if (m_style == Style::Collection)
        return "string";
    const Json* format = member(schema, "format");
    if (format && *format == "date")
        return "2024-01-01";
    if (format && *format == "date-time")
        return "2024-01-01T00:00:00Z";
    if (format && *format == "email")
        return "user@example.com";
    if (format && *format == "uuid")
        return "123e4567-e89b-12d3-a456-426614174000";
    return "string";
}

Json SchemaExampleGenerator::numberExample(const Json& schema) const
{
    if (m_style == Style::Request) {
        const Json* minimum = member(schema, "minimum");
        if (minimum && minimum->is_number() && *minimum != 0)
            return *minimum;
    }
    return 0;
}

Json SchemaExampleGenerator::composedExample(const Json& schema, std::size_t depth)
{
    // When parts share a member name, the later part's value replaces the earlier one. Parts whose
    // example is not an object add nothing.
    if (const Json* allOf = member(schema, "allOf"); allOf && allOf->is_array()) {
        Json merged = Json::object();
        for (const auto& part : *allOf) {
            Json example = generateAt(part, depth + 1);
            if (!example.is_object())
                continue;
            for (auto& [name, value] : example.items())
                merged[name] = std::move(value);
        }
        return merged;
    }
    if (const Json* first = firstOfList(schema, "oneOf"))
        return generateAt(*first, depth + 1);
    if (const Json* first = firstOfList(schema, "anyOf"))
        return generateAt(*first, depth + 1);
    return Json();
}

// A written example is copied as it is. Inside a larger example it counts against the budget by its
// size, so that one large example shared by many properties cannot multiply without bound.
Json SchemaExampleGenerator::copyCounted(const Json& value, std::size_t depth)
{
    if (depth == 0)
        return value;
    // The sum is kept even when the copy is refused: at 990 values, an example of 20 brings the
    // count to 1010, and each schema after it gives an empty object too.
    m_values += countValues(value);
    if (m_values > kMaxValues)
        return Json::object();
    return value;
}

} // namespace brindlet
