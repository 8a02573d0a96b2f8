/*
 * Turns an applied operation into requests to WorkspaceSync, once saveTriggerOf has classed it.
 */
#include "core/workspace/WorkspaceAutosave.h"

#include "core/state/State.h"
#include "core/workspace/WorkspaceSync.h"

namespace brindlet {

void WorkspaceAutosave::afterApply(const Operation& operation, const State& after)
{
    const WorkspaceSaveTrigger trigger = saveTriggerOf(operation);
    if (trigger == WorkspaceSaveTrigger::None || !after.workspaceSync.linkedWorkspace)
        return;
    // Does not depend on the autosave setting: with autosave off the full save is still requested,
    // but nothing is scheduled.
    if (trigger == WorkspaceSaveTrigger::FullSave)
        m_sync.requestFullSave();
    if (m_sync.autosaveEnabled())
        m_sync.scheduleSave();
}

} // namespace brindlet
