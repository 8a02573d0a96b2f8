#pragma once

#include "core/formats/ImportDocument.h"
#include "core/model/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brindlet {

/// Follows same-document "$ref" references of one document, remembering each answer so that a
/// document whose thousands of operations share a few schemas resolves every reference once.
class ReferenceResolver {
public:
    /// `document` (and `parts`, those of its values kept as text) must outlive the resolver.
    explicit ReferenceResolver(const Json& document, const DeferredParts& parts = kNothingKept)
        : m_document(document)
        , m_parts(parts)
    {
    }

    /// The value `reference` names, or nullptr (see resolveJsonReference).
    const Json* resolve(std::string_view reference);

    /// `value` read back when it was kept as text (once: the answer is kept), else itself.
    const Json& open(const Json& value);

    /// The "$ref" text of `value` when it is a reference object, else nullptr.
    static const std::string* referenceOf(const Json& value);

private:
    static inline const DeferredParts kNothingKept;

    const Json& m_document;
    const DeferredParts& m_parts;
    std::unordered_map<std::string, const Json*> m_cache;
    std::unordered_map<std::uint64_t, Json> m_read;
};

} // namespace brindlet
