#include "core/formats/ReferenceResolver.h"

#include "core/formats/JsonPointer.h"

namespace brindlet {

const Json* ReferenceResolver::resolve(std::string_view reference)
{
    const auto [it, inserted] = m_cache.try_emplace(std::string(reference), nullptr);
    if (inserted)
        it->second = resolveJsonReference(m_document, reference);
    return it->second;
}

const std::string* ReferenceResolver::referenceOf(const Json& value)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find("$ref");
    return it != value.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

} // namespace brindlet
