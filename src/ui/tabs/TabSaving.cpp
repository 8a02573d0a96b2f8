/*
 * Writes a tab's draft back over the collection item it came from, then marks the tab saved and
 * notifies the user.
 */
#include "ui/tabs/TabSaving.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"

namespace brindlet {

bool saveTabIntoItem(AppCore& core, const std::string& tabId)
{
    Store& store = core.store();
    const RequestTab* tab = store.state().request.findTab(tabId);
    if (!tab || !tab->draft.sourceInfo)
        return false;
    // Copied because the second dispatch and the notice need it after the first dispatch may have
    // changed the state behind `tab`.
    const SourceInfo source = *tab->draft.sourceInfo;
    store.dispatch(ops::collection::UpdateRequest {
        source.collectionId, source.requestId, source.requestName, withoutSourceInfo(tab->draft) });
    store.dispatch(ops::request::MarkTabSaved { tabId, source });
    core.notifier().notify(
        { NoticeKind::Success, "Request \"" + source.requestName + "\" updated successfully" });
    return true;
}

} // namespace brindlet
