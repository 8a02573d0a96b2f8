/*
 * Hands out stable pointers and references into the document or into its own caches, where a
 * reference or kept part is worked out on its first request.
 */
#include "core/formats/ReferenceResolver.h"

#include "core/formats/JsonPointer.h"

namespace brindlet {

const Json* ReferenceResolver::resolve(std::string_view reference)
{
    // A failed lookup stays as nullptr, so it is not tried again.
    const auto [it, inserted] = m_cache.try_emplace(std::string(reference), nullptr);
    if (inserted)
        it->second = resolveJsonReference(
            m_document, reference, [this](const Json& value) -> const Json& { return open(value); });
    return it->second;
}

const Json& ReferenceResolver::open(const Json& value)
{
    if (!DeferredParts::isKept(value))
        return value;
    // Map nodes keep their address on rehash, so references handed out earlier stay valid.
    const auto [it, inserted] = m_read.try_emplace(value.get_binary().subtype());
    if (inserted)
        it->second = m_parts.read(value);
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
