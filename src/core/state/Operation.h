#pragma once

#include "core/state/Section.h"
#include "core/state/State.h"

#include <string_view>
#include <type_traits>
#include <variant>

namespace brindlet {

/// Any operation of any section. The alternatives follow the store's section order, so the
/// outer index is the section.
using Operation = std::variant<RequestOperation, EnvironmentOperation, CollectionOperation, UiOperation,
    HistoryOperation, ResponseBodyCacheOperation, FavoritesOperation, CookieJarOperation, RecentsOperation,
    WorkspaceSyncOperation>;

static_assert(std::variant_size_v<Operation> == kSectionCount);

namespace detail {

template <typename Op, typename Variant> struct VariantHolds;
template <typename Op, typename... Alternatives>
struct VariantHolds<Op, std::variant<Alternatives...>>
    : std::bool_constant<(std::is_same_v<Op, Alternatives> || ...)> {
};

template <typename Op, std::size_t Index = 0> constexpr std::size_t sectionIndexOf()
{
    if constexpr (Index == std::variant_size_v<Operation>)
        return Index;
    else if constexpr (VariantHolds<Op, std::variant_alternative_t<Index, Operation>>::value)
        return Index;
    else
        return sectionIndexOf<Op, Index + 1>();
}

} // namespace detail

/// True for the operation structs of the sections.
template <typename Op>
concept SectionOperation = detail::sectionIndexOf<std::remove_cvref_t<Op>>()
< kSectionCount;

/// Wraps one section's operation struct.
template <SectionOperation Op> Operation makeOperation(Op&& op)
{
    constexpr std::size_t index = detail::sectionIndexOf<std::remove_cvref_t<Op>>();
    return Operation(std::in_place_index<index>, std::forward<Op>(op));
}

/// The section an operation belongs to.
inline Section sectionOf(const Operation& operation)
{
    return static_cast<Section>(operation.index());
}

/// The operation's type text, "<section>/<name>".
inline std::string_view operationType(const Operation& operation)
{
    return std::visit(
        [](const auto& sectionOp) {
            return std::visit([](const auto& op) { return std::decay_t<decltype(op)>::type; }, sectionOp);
        },
        operation);
}

/// The operation struct inside, if it is of type `Op`.
template <SectionOperation Op> const Op* operationAs(const Operation& operation)
{
    constexpr std::size_t index = detail::sectionIndexOf<Op>();
    const auto* sectionOp = std::get_if<index>(&operation);
    return sectionOp ? std::get_if<Op>(sectionOp) : nullptr;
}

} // namespace brindlet
