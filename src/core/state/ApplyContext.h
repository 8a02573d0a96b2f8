#pragma once

#include <cstdint>

namespace brindlet {

/// What an operation may read besides its section and payload: the store's clock, so that
/// sections stay plain functions of their inputs.
struct ApplyContext {
    std::int64_t nowMs = 0;
};

} // namespace brindlet
