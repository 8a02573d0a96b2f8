/*
 * Sends the draft and remembers, per tab, the answer, failure and test results to show. A send
 * notes the active tab; the core then reports through sinks, which file the outcome under the
 * noted tab and signal the screens if that tab is in front. Store changes drop the entries of
 * closed tabs and bring up the entry of a newly active one, filled from history if it has none.
 * The core must outlive this object, whose destructor clears the sinks.
 */
#include "ui/SendController.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/history/HistoryRules.h"

namespace brindlet {

SendController::SendController(AppCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_activeTab(core.store().state().request.activeTabId)
    , m_tabChanges(core.store(), [this](const StoreChange& change) {
        // Changes to other sections, and operations that left the request section as it was,
        // cannot affect the tabs.
        if (change.section == Section::Request && change.changed)
            onRequestChange(change);
    })
{
    core.setOutcomeSink([this](const SendOutcome& outcome) { show(m_sendingTab, shownOf(outcome)); });
    // The results follow the answer they belong to, in the tab that sent it.
    core.setChecksSink([this](const CheckOutcome& checks) {
        // No entry means the answer was dropped because its tab had been closed, so its results
        // are dropped too.
        const auto shown = m_shown.find(m_sendingTab);
        if (shown == m_shown.end())
            return;
        shown->second.checks = checks;
        if (m_sendingTab == m_activeTab)
            Q_EMIT checksChanged();
    });
    core.setBusySink([this](bool busy) {
        if (busy == m_busy)
            return;
        // Stored before the signal, so a slot that asks busy() gets the new value.
        m_busy = busy;
        Q_EMIT busyChanged(busy);
    });
    core.setSendAgainSink([this] { send(); });
    // No signal is sent here; screens made later read the answer when they are built.
    showCachedAnswer(m_activeTab);
}

SendController::~SendController()
{
    // The sinks capture this object, so none may stay behind in the core.
    m_core.setOutcomeSink({});
    m_core.setBusySink({});
    m_core.setChecksSink({});
    m_core.setSendAgainSink({});
}

void SendController::send()
{
    m_sendingTab = m_core.store().state().request.activeTabId;
    m_flight = m_core.sendPipeline().sendDraft();
}

void SendController::sendExample()
{
    m_sendingTab = m_core.store().state().request.activeTabId;
    m_flight = m_core.sendPipeline().sendDraft(true);
}

void SendController::cancel()
{
    m_flight.cancel();
}

SendController::Shown SendController::shownOf(const SendOutcome& outcome)
{
    Shown shown;
    if (outcome)
        shown.response = std::make_shared<const Response>(*outcome);
    else
        shown.failure = outcome.error();
    return shown;
}

void SendController::showOutcome(const SendOutcome& outcome)
{
    show(m_activeTab, shownOf(outcome));
}

// With no response an empty entry is stored, which also keeps showCachedAnswer from refilling this
// tab from history.
void SendController::showResponse(std::optional<Response> response)
{
    Shown shown;
    if (response)
        shown.response = std::make_shared<const Response>(std::move(*response));
    show(m_activeTab, std::move(shown));
}

const SendController::Shown& SendController::current() const
{
    const auto it = m_shown.find(m_activeTab);
    return it == m_shown.end() ? m_none : it->second;
}

void SendController::show(const std::string& tabId, Shown shown)
{
    // A tab closed while its send ran has no pane to show the answer in.
    if (!m_core.store().state().request.findTab(tabId))
        return;
    // Replaces the whole entry, so test results of an earlier answer go with it.
    m_shown[tabId] = std::move(shown);
    if (tabId == m_activeTab)
        Q_EMIT responseChanged();
}

void SendController::onRequestChange(const StoreChange& change)
{
    const RequestState& tabs = m_core.store().state().request;
    std::erase_if(m_shown, [&](const auto& entry) { return !tabs.findTab(entry.first); });
    // exchange returns the former tab, which is compared with the new one.
    bool shownChanged = std::exchange(m_activeTab, tabs.activeTabId) != tabs.activeTabId;
    if (shownChanged)
        showCachedAnswer(m_activeTab);
    // Emptying the request empties its pane: it never shows an unrelated response.
    if (change.operation && operationAs<ops::request::ResetRequest>(*change.operation))
        shownChanged = m_shown.erase(m_activeTab) > 0 || shownChanged;
    // Sent after all updates, and once even if several applied.
    if (shownChanged)
        Q_EMIT responseChanged();
}

void SendController::showCachedAnswer(const std::string& tabId)
{
    if (m_shown.contains(tabId))
        return;
    const State& state = m_core.store().state();
    const RequestTab* tab = state.request.findTab(tabId);
    if (!tab)
        return;
    // History is newest first: the first entry of this request is its last answer.
    for (const HistoryEntry& entry : state.history.entries) {
        if (!entry.request.composed || entry.request.composed->id != tab->draft.id)
            continue;
        // Only the newest entry of the request counts: if its body is no longer cached, the pane
        // stays empty rather than showing an older answer.
        if (entry.response && cachedBody(state.responseBodyCache, entry.id))
            m_shown[tabId].response
                = std::make_shared<const Response>(*responseWithCachedBody(entry, state.responseBodyCache));
        return;
    }
}

} // namespace brindlet
