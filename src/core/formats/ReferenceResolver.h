#pragma once

#include "core/model/Json.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace brindlet {

/// Follows same-document "$ref" references of one document, remembering each answer so that a
/// document whose thousands of operations share a few schemas resolves every reference once.
class ReferenceResolver {
public:
    /// `document` must outlive the resolver.
    explicit ReferenceResolver(const Json& document)
        : m_document(document)
    {
    }

    /// The value `reference` names, or nullptr (see resolveJsonReference).
    const Json* resolve(std::string_view reference);

    /// The "$ref" text of `value` when it is a reference object, else nullptr.
    static const std::string* referenceOf(const Json& value);

private:
    const Json& m_document;
    std::unordered_map<std::string, const Json*> m_cache;
};

} // namespace brindlet
