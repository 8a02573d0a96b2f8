#pragma once

#include "core/state/Store.h"

#include <QObject>

#include <functional>

namespace brindlet {

class AppCore;
class MainWindow;
class SendController;

/// Ties the main window to the stored state: shows it once the restore is done, keeps a "Default" environment
/// for a user without one, applies the theme, mirrors the sidebar's geometry, panel and badges both ways, and
/// runs the window-wide actions.
class AppRoot final : public QObject {
    Q_OBJECT
public:
    /// Puts the screens into the window once the state is restored. Without one the window
    /// keeps its empty panels and Ctrl+Enter sends the stored draft.
    using ScreensInstaller = std::function<void(MainWindow& window, AppCore& core, SendController& sends)>;

    /// `window` and `core` must outlive the root.
    AppRoot(MainWindow& window, AppCore& core, ScreensInstaller installScreens = {});
    ~AppRoot() override;

    /// Starts the restore and shows the window once the restored state is in it; `onReady`
    /// runs right after.
    void start(std::function<void()> onReady = {});

    SendController& sends() { return *m_sends; }

private:
    void onRestored();
    void onStoreChange(const StoreChange& change);
    void syncUi();
    void syncTheme();
    void syncSidebar();
    void syncCounts();
    void ensureDefaultEnvironment();
    void connectWindow();
    /// Holds the close back while unsaved workspace changes are written.
    bool flushBeforeClose(std::function<void()> closeNow);

    MainWindow& m_window;
    AppCore& m_core;
    ScreensInstaller m_installScreens;
    SendController* m_sends = nullptr;
    Store::SubscriptionId m_subscription = 0;
    std::function<void()> m_onReady;
};

} // namespace brindlet
