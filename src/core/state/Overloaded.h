#pragma once

namespace brindlet {

/// Visitor built from lambdas, one per alternative of a variant.
template <typename... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for clang 16, which does not deduce an aggregate's arguments from its initialiser.
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace brindlet
