#pragma once

#include "ui/StoreSubscription.h"

#include <QTabBar>

#include <functional>
#include <string>

class QToolButton;

namespace brindlet {

class AppCore;

/// The tabs of the open requests above the editor, one per tab of the request section: the
/// method, the name and a dot while the draft differs from its saved item. A tab is activated
/// by a click, moved by a drag and closed by its button, a middle click or its menu; a changed
/// tab is only closed once the user has said whether to save it.
class RequestTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit RequestTabBar(AppCore& core, QWidget* parent = nullptr);

    /// Closes the tab, first asking Save / Don't Save / Cancel when it is changed.
    void closeRequestTab(const std::string& tabId);
    void closeActive();
    void closeOthers(const std::string& tabId);
    void closeAll();
    /// Activates the tab `step` places on, going round at the ends.
    void activateNeighbour(int step);

    /// The window title for the active tab: its name, its collection and the unsaved mark.
    QString activeTitle() const;

Q_SIGNALS:
    /// A new request is to be saved before its tab closes: the save dialog asks where, and
    /// `saved` runs once it has been saved.
    void saveDialogRequested(std::function<void()> saved);
    /// The active tab, its name or its unsaved mark changed.
    void activeTitleChanged(const QString& title);

protected:
    QSize minimumTabSizeHint(int index) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void sync(bool activeOnly);
    void label(int index);
    QToolButton* closeButton();
    std::string tabIdAt(int index) const;
    // Asks about each changed tab among `tabIds`; false when the user cancelled. Saving a new
    // request goes through the save dialog and then runs `closeLater`.
    bool settle(const std::vector<std::string>& tabIds, const std::function<void()>& closeLater);

    AppCore& m_core;
    bool m_syncing = false;
    QString m_title;
    StoreSubscription m_subscription;
};

} // namespace brindlet
