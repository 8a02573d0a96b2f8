#pragma once

#include "ui/PanelBoundary.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QSplitter;

namespace brindlet {

class Sidebar;
class ToastOverlay;

/// The one main window: the sidebar on the left, the header and the work area on the right,
/// the window-wide shortcuts and the toasts. Screens that need the stored state plug in
/// through the sidebar's panels, `setWorkspacePanel` and the actions' `triggered` signals.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kDefaultSidebarWidth = 300;
    static constexpr int kMinSidebarWidth = 60;
    static constexpr int kMaxSidebarWidth = 600;

    explicit MainWindow(QWidget* parent = nullptr);

    /// The sidebar, or null when it failed to build and its fallback is shown.
    Sidebar* sidebar() const;
    ToastOverlay* toasts() const { return m_toasts; }

    /// Ctrl+K: opens or closes the search palette.
    QAction* searchAction() const { return m_searchAction; }
    /// Ctrl+N, Ctrl+T and "New Request": a new tab.
    QAction* newRequestAction() const { return m_newRequestAction; }
    /// Ctrl+W: closes the active request tab.
    QAction* closeTabAction() const { return m_closeTabAction; }
    /// Ctrl+Tab and Ctrl+PgDown; Ctrl+Shift+Tab and Ctrl+PgUp.
    QAction* nextTabAction() const { return m_nextTabAction; }
    QAction* previousTabAction() const { return m_previousTabAction; }
    /// Ctrl+Enter: sends the draft.
    QAction* sendAction() const { return m_sendAction; }
    /// Ctrl+S: saves the draft.
    QAction* saveAction() const { return m_saveAction; }
    /// Ctrl+Shift+S: saves the draft as a new item, keeping the one it came from.
    QAction* saveAsAction() const { return m_saveAsAction; }
    /// Esc: cancels a running send.
    QAction* cancelSendAction() const { return m_cancelSendAction; }
    QAction* toggleSidebarAction() const { return m_toggleSidebarAction; }

    /// Replaces the work area's content with the widget `factory` builds, inside an error boundary.
    void setWorkspacePanel(PanelBoundary::Factory factory);
    /// Takes out, at once, every screen put in with `setWorkspacePanel` and the sidebar's
    /// `setPanel` and `setWorkspaceIndicator`, leaving the empty panels.
    void clearScreens();

    /// Asked when the window is about to close. It returns true when it holds the close back
    /// (to save pending work first) and calls `closeNow` once it is done; false closes at once.
    using CloseGuard = std::function<bool(std::function<void()> closeNow)>;
    void setCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }

    /// Tells the user that the state could not be written in full.
    void showStorageFullWarning();

    void setSidebarCollapsed(bool collapsed);
    bool isSidebarCollapsed() const { return m_sidebarCollapsed; }
    /// Sets the expanded width; 0 or less means the default, others are held between the limits.
    void setSidebarWidth(int width);
    int sidebarWidth() const { return m_sidebarWidth; }
    /// The stored width rule: 0 or less gives the default, the rest is held between 60 and 600.
    static int clampSidebarWidth(int width);

Q_SIGNALS:
    void sidebarCollapsedChanged(bool collapsed);
    /// A drag of the sidebar's edge changed its width.
    void sidebarWidthChanged(int width);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* addShortcut(const QString& text, const QString& objectName, const QList<QKeySequence>& keys);
    QWidget* buildHeader();
    void applySidebarGeometry();
    void updateToggleAction();

    ToastOverlay* m_toasts = nullptr;
    QSplitter* m_splitter = nullptr;
    PanelBoundary* m_sidebarBoundary = nullptr;
    PanelBoundary* m_workspaceBoundary = nullptr;
    QAction* m_searchAction = nullptr;
    QAction* m_newRequestAction = nullptr;
    QAction* m_closeTabAction = nullptr;
    QAction* m_nextTabAction = nullptr;
    QAction* m_previousTabAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_sendAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_cancelSendAction = nullptr;
    QAction* m_toggleSidebarAction = nullptr;
    CloseGuard m_closeGuard;
    bool m_closeCleared = false;
    bool m_sidebarCollapsed = false;
    int m_sidebarWidth = kDefaultSidebarWidth;
};

} // namespace brindlet
