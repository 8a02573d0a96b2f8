/*
 * Shows the open requests as tabs that mirror the store's list, with each tab carrying its
 * request's id. User actions become store operations, and the resulting change notice runs `sync`,
 * which brings tabs, labels and the active index back in line. While it does so, a flag keeps the
 * bar's own signals from being dispatched as if the user had caused them. Closing first goes
 * through `settle`, which deals with unsaved changes, and only then is the close dispatched.
 */
#include "ui/tabs/RequestTabBar.h"

#include "core/model/UrlText.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/tabs/TabSaving.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

namespace brindlet {

namespace {

// A request with a source shows its saved name even if its URL was edited; the URL comes next, and
// the fixed text is for a draft with neither.
QString tabName(const RequestTab& tab)
{
    if (tab.draft.sourceInfo)
        return QString::fromStdString(tab.draft.sourceInfo->requestName);
    if (!tab.draft.url.empty())
        return QString::fromStdString(tab.draft.url);
    return RequestTabBar::tr("New Request");
}

const QString kUnsavedMark = QStringLiteral("\u25CF");

} // namespace

RequestTabBar::RequestTabBar(AppCore& core, QWidget* parent)
    : QTabBar(parent)
    , m_core(core)
    , m_subscription(core.store(), [this](const StoreChange& change) {
        if (!change.changed)
            return;
        if (change.section == Section::Request) {
            // Without an operation, or with one of another kind, `op` is null and all labels are
            // refreshed. An edit to the draft concerns the active tab only.
            const auto* op = change.operation ? std::get_if<RequestOperation>(change.operation) : nullptr;
            sync(op && isDraftOperation(*op));
        } else if (change.section == Section::Collection) {
            // The window title includes the collection's name, which this change may have altered.
            sync(true);
        }
    })
{
    setObjectName(QStringLiteral("requestTabBar"));
    setDocumentMode(true);
    setExpanding(false);
    setMovable(true);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::NoFocus);

    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // The index is -1 once the bar has no tabs, and then there is no id to activate.
        if (!m_syncing && index >= 0)
            m_core.store().dispatch(ops::request::ActivateTab { tabIdAt(index) });
    });
    // The id travels with the tab, and the signal comes after the move, so the moved request is
    // found at `to`.
    connect(this, &QTabBar::tabMoved, this, [this](int, int to) {
        if (!m_syncing)
            m_core.store().dispatch(ops::request::MoveTab { tabIdAt(to), static_cast<std::size_t>(to) });
    });
    sync(false);
}

QSize RequestTabBar::minimumTabSizeHint(int index) const
{
    // Elided to three letters, many open requests all read "R…": each tab keeps room for about
    // a dozen letters of its name, and the bar scrolls instead.
    const QSize full = tabSizeHint(index);
    // With a base minimum of 60 and letters 7 wide this gives 60 + 63 = 123; a tab that needs only
    // 90 in full stays at 90.
    const int readable = QTabBar::minimumTabSizeHint(index).width() + fontMetrics().averageCharWidth() * 9;
    return { std::min(full.width(), readable), full.height() };
}

std::string RequestTabBar::tabIdAt(int index) const
{
    return tabData(index).toString().toStdString();
}

// `activeOnly` limits the relabelling to the active tab; it is overruled when the list of ids
// differs from the store's.
void RequestTabBar::sync(bool activeOnly)
{
    const RequestState& state = m_core.store().state().request;
    const int count = static_cast<int>(state.tabs.size());
    m_syncing = true;
    bool same = count == this->count();
    for (int i = 0; same && i < count; ++i)
        same = tabIdAt(i) == state.tabs[static_cast<std::size_t>(i)].id;
    if (!same) {
        // Tabs are reused by position. If the bar holds a, b, c and the store a, c, the last tab
        // goes and the second one takes over the id c.
        while (this->count() > count)
            removeTab(this->count() - 1);
        for (int i = 0; i < count; ++i) {
            if (i == this->count()) {
                addTab(QString());
                setTabButton(i, QTabBar::RightSide, closeButton());
            }
            setTabData(i, QString::fromStdString(state.tabs[static_cast<std::size_t>(i)].id));
        }
        // A position may now stand for another request, so each label has to be checked.
        activeOnly = false;
    }
    // The first tab is selected if no id matches the active one.
    int active = 0;
    for (int i = 0; i < count; ++i) {
        const bool isActive = state.tabs[static_cast<std::size_t>(i)].id == state.activeTabId;
        if (isActive)
            active = i;
        if (!activeOnly || isActive)
            label(i);
    }
    setCurrentIndex(active);
    // The flag is cleared only after `setCurrentIndex`, whose signal would otherwise dispatch an
    // activation.
    m_syncing = false;

    const QString title = activeTitle();
    if (title != m_title) {
        m_title = title;
        Q_EMIT activeTitleChanged(title);
    }
}

// The index must be valid in both the bar and the store, which `sync` ensures before calling.
// Text, tooltip and method are replaced only where they differ.
void RequestTabBar::label(int index)
{
    const RequestTab& tab = m_core.store().state().request.tabs.at(static_cast<std::size_t>(index));
    const QString text = tabName(tab) + (tab.changed() ? QStringLiteral(" ") + kUnsavedMark : QString());
    if (tabText(index) != text)
        setTabText(index, text);
    const QString url = QString::fromStdString(urlText(tab.draft.url, tab.draft.params));
    if (tabToolTip(index) != url)
        setTabToolTip(index, url);

    const QString name = QString::fromStdString(tab.draft.method);
    auto* method = qobject_cast<QLabel*>(tabButton(index, QTabBar::LeftSide));
    if (method && method->text() == name)
        return;
    // Deletion waits for the event loop, because the bar still refers to the old label until
    // `setTabButton` below replaces it.
    if (method)
        method->deleteLater();
    // A new label rather than new text: the bar sizes the tab by its button when it is set.
    method = new QLabel(name, this);
    method->setObjectName(QStringLiteral("requestTabMethod"));
    method->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; font-size: 11px; }")
                              .arg(Theme::methodColor(name).name()));
    // A label that was never shown has no fitting size yet, so this must come before the bar
    // measures it.
    method->adjustSize();
    setTabButton(index, QTabBar::LeftSide, method);
}

QToolButton* RequestTabBar::closeButton()
{
    // Our own button: the style's stand-in is a red box that ignores the theme.
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("requestTabClose"));
    button->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(tr("Close Tab (Ctrl+W)"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The tab is looked up at click time, since moving or removing tabs would make a captured
    // index point at the wrong one.
    connect(button, &QToolButton::clicked, this, [this, button] {
        for (int i = 0; i < count(); ++i) {
            if (tabButton(i, QTabBar::RightSide) == button) {
                closeRequestTab(tabIdAt(i));
                return;
            }
        }
    });
    return button;
}

// For a changed request "Get user" in the collection "Users" this gives "● Get user — Users —
// Brindlet". The collection is left out when it can't be found.
QString RequestTabBar::activeTitle() const
{
    const State& state = m_core.store().state();
    const RequestTab& tab = state.request.activeTab();
    QString title = (tab.changed() ? kUnsavedMark + QStringLiteral(" ") : QString()) + tabName(tab);
    if (tab.draft.sourceInfo) {
        if (const Collection* collection
            = findCollection(state.collection, tab.draft.sourceInfo->collectionId))
            title += QStringLiteral(" \u2014 ") + QString::fromStdString(collection->name);
    }
    return title + QStringLiteral(" \u2014 Brindlet");
}

// Answers true only when no tab objects to closing. Callers close nothing on false, so a cancel at
// the third tab also keeps the first two open, though anything saved by then stays saved.
bool RequestTabBar::settle(const std::vector<std::string>& tabIds, const std::function<void()>& closeLater)
{
    for (const std::string& tabId : tabIds) {
        // Looked up anew by id each time, as the dialogs and saves of earlier rounds may have
        // changed the tabs.
        const RequestTab* tab = m_core.store().state().request.findTab(tabId);
        if (!tab || !tab->changed())
            continue;
        const QString name = tabName(*tab);
        switch (ConfirmDialog::askToSave(window(), tr("Save changes to \"%1\"?").arg(name),
            tr("Your changes to this request are lost if you don't save them."))) {
        case ConfirmDialog::SaveChoice::Cancel:
            return false;
        case ConfirmDialog::SaveChoice::DontSave:
            // Continues the loop over the tabs, not the switch; the draft is dropped when the
            // caller closes the tab.
            continue;
        case ConfirmDialog::SaveChoice::Save:
            if (saveTabIntoItem(m_core, tabId))
                continue;
            // A new request: the save dialog asks where, and the close goes on once it is saved.
            m_core.store().dispatch(ops::request::ActivateTab { tabId });
            Q_EMIT saveDialogRequested(closeLater);
            return false;
        }
    }
    return true;
}

// The id is captured by value because the callback may run after the caller's string is gone; it
// then starts the whole close again.
void RequestTabBar::closeRequestTab(const std::string& tabId)
{
    if (settle({ tabId }, [this, tabId] { closeRequestTab(tabId); }))
        m_core.store().dispatch(ops::request::CloseTab { tabId });
}

void RequestTabBar::closeActive()
{
    closeRequestTab(m_core.store().state().request.activeTabId);
}

void RequestTabBar::closeOthers(const std::string& tabId)
{
    // The ids are copied first because the list of tabs may change while questions are being
    // asked.
    std::vector<std::string> others;
    for (const RequestTab& tab : m_core.store().state().request.tabs) {
        if (tab.id != tabId)
            others.push_back(tab.id);
    }
    if (settle(others, [this, tabId] { closeOthers(tabId); }))
        m_core.store().dispatch(ops::request::CloseOtherTabs { tabId });
}

void RequestTabBar::closeAll()
{
    std::vector<std::string> all;
    for (const RequestTab& tab : m_core.store().state().request.tabs)
        all.push_back(tab.id);
    if (settle(all, [this] { closeAll(); }))
        m_core.store().dispatch(ops::request::CloseAllTabs {});
}

void RequestTabBar::activateNeighbour(int step)
{
    const int count = this->count();
    // Adding `count` keeps the result from being negative: with 4 tabs, a step of -1 from index 0
    // gives 3, and +1 from index 3 gives 0.
    if (count > 1)
        m_core.store().dispatch(
            ops::request::ActivateTab { tabIdAt(((currentIndex() + step) % count + count) % count) });
}

// A middle click closes the tab under the pointer, whether or not it is the active one.
void RequestTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = tabAt(event->position().toPoint());
    if (event->button() == Qt::MiddleButton && index >= 0) {
        closeRequestTab(tabIdAt(index));
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void RequestTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = tabAt(event->pos());
    if (index < 0)
        return;
    // The actions keep the id rather than the index, which may stand for another request by the
    // time one is chosen.
    const std::string tabId = tabIdAt(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("requestTabMenu"));
    menu.addAction(tr("Close"), this, [this, tabId] { closeRequestTab(tabId); });
    menu.addAction(tr("Close Others"), this, [this, tabId] { closeOthers(tabId); });
    menu.addAction(tr("Close All"), this, [this] { closeAll(); });
    menu.addSeparator();
    menu.addAction(tr("Duplicate"), this,
        [this, tabId] { m_core.store().dispatch(ops::request::DuplicateTab { tabId }); });
    menu.exec(event->globalPos());
}

} // namespace brindlet
