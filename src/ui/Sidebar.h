#pragma once

#include "ui/PanelBoundary.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace brindlet {

class EmptyState;

enum class SidebarPanel { Collections, Environments, History, Favorites };

/// The left column of the main window, expanded (search, "New Request", the panel buttons, the
/// current panel, the welcome block and the workspace indicator) or collapsed to its icon bar.
/// It holds view state only; the owner mirrors the panel, the counts and the search text with
/// the stored state.
class Sidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCollapsedWidth = 60;
    static constexpr int kMinExpandedWidth = 240;
    static constexpr int kMaxWidth = 600;

    /// `toggleAction` collapses and expands; `newRequestAction` is what "New Request" does.
    Sidebar(QAction* toggleAction, QAction* newRequestAction, QWidget* parent = nullptr);

    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void setActivePanel(SidebarPanel panel);
    SidebarPanel activePanel() const { return m_panel; }
    /// Updates the badges and whether the welcome block is due.
    void setCounts(int collections, int environments);
    /// Replaces the empty state of `panel` with the widget `factory` builds, inside an error
    /// boundary with the panel's fallback text.
    void setPanel(SidebarPanel panel, PanelBoundary::Factory factory);
    /// Puts the empty panels back and takes the workspace indicator out.
    void clearScreens();
    /// Puts the workspace indicator's two forms at the bottom of the two layouts.
    void setWorkspaceIndicator(QWidget* expanded, QWidget* compact);
    QString searchText() const;

    /// The stored name of a panel: "collections", "environments", "history", "favorites".
    static QString panelKey(SidebarPanel panel);
    static QString panelTitle(SidebarPanel panel);

Q_SIGNALS:
    void activePanelChanged(brindlet::SidebarPanel panel);
    void searchTextChanged(const QString& text);
    void importRequested();
    void exportRequested();
    void settingsRequested();
    void helpRequested();
    void createCollectionRequested();
    void createEnvironmentRequested();

private:
    struct PanelButton {
        QAction* action = nullptr;
        QLabel* badge = nullptr;
        QLabel* compactBadge = nullptr;
    };

    QWidget* buildExpanded(QAction* toggleAction, QAction* newRequestAction);
    QWidget* buildCompact(QAction* toggleAction);
    QWidget* buildWelcome();
    QWidget* roundButton(QAction* action, const QString& objectName, QLabel** badge);
    std::array<QAction*, 6> rowActions() const;
    QLabel** badgeSlot(QAction* action, bool compact);
    static QWidget* indicatorSlot(const QString& objectName);
    QToolButton* iconButton(const QString& icon, const QString& toolTip, const QString& objectName);
    QWidget* defaultPanel(SidebarPanel panel);
    void replacePanel(SidebarPanel panel, QWidget* widget);
    void updatePanelChrome();
    void updateEmptyStates();
    void updateWelcome();

    bool m_collapsed = false;
    SidebarPanel m_panel = SidebarPanel::Collections;
    int m_collections = 0;
    int m_environments = 0;
    bool m_welcomeDismissed = false;

    QWidget* m_expanded = nullptr;
    QWidget* m_compact = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_panelTitle = nullptr;
    QToolButton* m_addButton = nullptr;
    QStackedWidget* m_panels = nullptr;
    QWidget* m_welcome = nullptr;
    QWidget* m_indicatorSlot = nullptr;
    QWidget* m_compactIndicatorSlot = nullptr;
    QActionGroup* m_panelGroup = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
    std::array<PanelButton, 4> m_panelButtons;
    std::array<QPointer<EmptyState>, 4> m_emptyStates;
};

} // namespace brindlet
