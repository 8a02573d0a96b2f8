#pragma once

namespace brindlet {

/// Visitor built from lambdas, one per alternative of a variant.
template <typename... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};

} // namespace brindlet
