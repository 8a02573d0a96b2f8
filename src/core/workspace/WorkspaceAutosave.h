#pragma once

#include "core/state/StoreObserver.h"

namespace brindlet {

class WorkspaceSync;

/// The second link of the store's observer chain: after an operation that edits a collection or
/// an environment while a folder is linked, asks for a full save when the operation deleted or
/// replaced something, and schedules a save when autosave is on.
class WorkspaceAutosave final : public StoreObserver {
public:
    explicit WorkspaceAutosave(WorkspaceSync& sync)
        : m_sync(sync)
    {
    }

    void afterApply(const Operation& operation, const State& after) override;

private:
    WorkspaceSync& m_sync;
};

} // namespace brindlet
