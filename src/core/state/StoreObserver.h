#pragma once

#include "core/state/Operation.h"

namespace brindlet {

/// A link of the store's observer chain (the workspace change tracker and autosave plug in
/// here). Observers see every operation; they cannot change or stop it.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;

    /// Called before any section applies `operation`, with the state as it was.
    virtual void beforeApply(const Operation& operation, const State& before);
    /// Called after the section applied `operation`, with the new state.
    virtual void afterApply(const Operation& operation, const State& after);
};

} // namespace brindlet
