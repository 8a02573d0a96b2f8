#include "ui/AppRoot.h"

#include "core/runtime/Notifier.h"
#include "core/state/Logger.h"
#include "core/state/State.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/MainWindow.h"
#include "ui/SendController.h"
#include "ui/Sidebar.h"
#include "ui/Theme.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

namespace brindlet {

namespace {

constexpr std::array kPanels { SidebarPanel::Collections, SidebarPanel::Environments, SidebarPanel::History,
    SidebarPanel::Favorites };

SidebarPanel panelFromKey(const std::string& key)
{
    for (const SidebarPanel panel : kPanels) {
        if (Sidebar::panelKey(panel).toStdString() == key)
            return panel;
    }
    return SidebarPanel::Collections;
}

} // namespace

AppRoot::AppRoot(MainWindow& window, AppCore& core, ScreensInstaller installScreens)
    : QObject(&window)
    , m_window(window)
    , m_core(core)
    , m_installScreens(std::move(installScreens))
    , m_sends(new SendController(core, this))
{
}

AppRoot::~AppRoot()
{
    // The screens read the core, which goes right after the root.
    m_window.clearScreens();
    if (m_subscription)
        m_core.store().unsubscribe(m_subscription);
}

void AppRoot::start(std::function<void()> onReady)
{
    m_onReady = std::move(onReady);
    m_core.start([this] { onRestored(); }, [this] { m_window.showStorageFullWarning(); });
}

void AppRoot::onRestored()
{
    ensureDefaultEnvironment();
    syncSidebar();
    syncCounts();
    connectWindow();
    m_subscription = m_core.store().subscribe([this](const StoreChange& change) { onStoreChange(change); });
    if (m_installScreens)
        m_installScreens(m_window, m_core, *m_sends);
    else
        connect(m_window.sendAction(), &QAction::triggered, m_sends, &SendController::send);
    // The theme goes on once the screens are built. While a style sheet is set, Qt restyles a
    // widget's whole subtree each time it moves to a new parent, and widgets built bottom-up
    // move at every level; applied after, it styles each widget once. The window shows only
    // now, so it never shows empty or in the wrong theme.
    syncTheme();
    m_window.show();
    // Widgets are styled as they are first shown, which changes their sizes, and layouts
    // settle through posted events: they settle now, before the first frame, so it never
    // shows them half way.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (m_onReady)
        m_onReady();
}

void AppRoot::onStoreChange(const StoreChange& change)
{
    switch (change.section) {
    case Section::Ui:
        syncUi();
        break;
    case Section::Environment:
        ensureDefaultEnvironment();
        syncCounts();
        break;
    case Section::Collection:
        syncCounts();
        break;
    default:
        break;
    }
}

bool AppRoot::flushBeforeClose(std::function<void()> closeNow)
{
    WorkspaceSync& workspace = m_core.workspace();
    if (!workspace.autosaveEnabled() || !workspace.hasUnsavedWorkspaceChanges())
        return false;
    workspace.saveWorkspaceNow([this, closeNow = std::move(closeNow)](const WorkspaceSaveResult& result) {
        if (!result.success) {
            std::string failed;
            for (const std::string& error : result.errors)
                failed += (failed.empty() ? "" : "; ") + error;
            m_core.logger().error("Failed to flush on close:", { failed });
        }
        closeNow();
    });
    return true;
}

void AppRoot::ensureDefaultEnvironment()
{
    if (m_core.store().state().environment.environments.empty())
        m_core.store().dispatch(ops::environment::InitializeDefaultEnvironment {});
}

void AppRoot::syncUi()
{
    syncTheme();
    syncSidebar();
}

void AppRoot::syncTheme()
{
    const ThemeMode mode = Theme::modeFromName(QString::fromStdString(m_core.store().state().ui.theme));
    if (!Theme::instance().isApplied() || Theme::instance().mode() != mode)
        Theme::instance().apply(mode);
}

void AppRoot::syncSidebar()
{
    const UiState& ui = m_core.store().state().ui;
    m_window.setSidebarWidth(static_cast<int>(ui.sidebarWidth));
    m_window.setSidebarCollapsed(ui.sidebarCollapsed);
    if (Sidebar* sidebar = m_window.sidebar())
        sidebar->setActivePanel(panelFromKey(ui.activeSidebarPanel));
}

void AppRoot::syncCounts()
{
    if (Sidebar* sidebar = m_window.sidebar()) {
        const State& state = m_core.store().state();
        sidebar->setCounts(static_cast<int>(state.collection.collections.size()),
            static_cast<int>(state.environment.environments.size()));
    }
}

void AppRoot::connectWindow()
{
    Store& store = m_core.store();
    connect(&m_window, &MainWindow::sidebarCollapsedChanged, this, [&store](bool collapsed) {
        if (store.state().ui.sidebarCollapsed != collapsed)
            store.dispatch(ops::ui::ToggleSidebar {});
    });
    connect(&m_window, &MainWindow::sidebarWidthChanged, this,
        [&store](int width) { store.dispatch(ops::ui::SetSidebarWidth { static_cast<double>(width) }); });
    if (Sidebar* sidebar = m_window.sidebar()) {
        connect(sidebar, &Sidebar::activePanelChanged, this, [&store](SidebarPanel panel) {
            store.dispatch(ops::ui::SetActiveSidebarPanel { Sidebar::panelKey(panel).toStdString() });
        });
    }
    connect(m_window.newRequestAction(), &QAction::triggered, this,
        [&store] { store.dispatch(ops::request::NewTab {}); });
    m_window.setCloseGuard(
        [this](std::function<void()> closeNow) { return flushBeforeClose(std::move(closeNow)); });
    // Coming back to the window is when a linked folder may have changed outside.
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_core.workspace().onWindowFocus();
    });
    connect(m_window.cancelSendAction(), &QAction::triggered, m_sends, &SendController::cancel);
}

} // namespace brindlet
