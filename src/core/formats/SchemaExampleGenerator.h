#pragma once

#include "core/formats/ReferenceResolver.h"
#include "core/model/Json.h"

#include <cstddef>
#include <vector>

namespace brindlet {

/// Builds an example value from an OpenAPI schema. The request importer and the collection importer
/// follow different rules, chosen by `Style`.
class SchemaExampleGenerator {
public:
    enum class Style {
        /// Follows a reference one step; fills strings by format, numbers by minimum, and reads
        /// allOf (merged), oneOf and anyOf (first schema).
        Request,
        /// Follows chains of references; strings are "string" or the first enum value, numbers 0,
        /// and composed schemas give null.
        Collection,
    };

    /// Deepest nesting of schemas expanded into one example; deeper schemas give an empty object.
    static constexpr std::size_t kMaxDepth = 32;
    /// Most values one example may hold, far more than a request body anyone edits by hand. Schemas
    /// that share sub-schemas can describe examples that grow exponentially with depth; past this
    /// budget further schemas give an empty object.
    static constexpr std::size_t kMaxValues = 1'000;

    /// `resolver` must outlive the generator.
    SchemaExampleGenerator(ReferenceResolver& resolver, Style style)
        : m_resolver(resolver)
        , m_style(style)
    {
    }

    /// The example for `schema`. A schema that is being expanded already (a self-reference, direct or
    /// through other schemas) gives an empty object where it recurs.
    Json generate(const Json& schema);

private:
    Json generateAt(const Json& schema, std::size_t depth);
    Json expand(const Json& schema, std::size_t depth);
    const Json* followReferences(const Json& schema);
    Json stringExample(const Json& schema) const;
    Json numberExample(const Json& schema) const;
    Json composedExample(const Json& schema, std::size_t depth);
    Json copyCounted(const Json& value, std::size_t depth);

    ReferenceResolver& m_resolver;
    Style m_style;
    std::vector<const Json*> m_expanding;
    std::size_t m_values = 0;
};

} // namespace brindlet
