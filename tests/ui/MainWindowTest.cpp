/*
 * Checks the main window from outside: widgets are looked up by object name, clicked or typed
 * into, and the effects are read from the sidebar, the actions and the signals. Every test builds
 * its own window, so no panel, width or count carries over. Waiting checks are used where layout
 * or panel creation may finish later in the event loop; the rest expect the change as soon as the
 * call returns.
 */
#include "ui/MainWindow.h"
#include "ui/EmptyState.h"
#include "ui/Sidebar.h"
#include "ui/Toast.h"
#include "ui/ToastOverlay.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <stdexcept>

using namespace brindlet;

namespace {

// Finds a descendant at any depth by object name, or null if the name or the type does not match.
// Without a template argument a plain QWidget is enough, which suits visibility and tooltip
// checks.
template <typename T = QWidget> T* find(const QWidget& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Object names are what these tests find widgets by. The first half looks for buttons and line
    // edits without one, the second half for particular names that have gone missing.
    void everyControlHasAName()
    {
        MainWindow window;
        QStringList unnamed;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget);
            // A line edit's own clear and icon buttons belong to it.
            const bool internal = qobject_cast<QLineEdit*>(widget->parentWidget()) != nullptr;
            if (control && !internal && widget->objectName().isEmpty())
                unnamed << QString::fromLatin1(widget->metaObject()->className());
        }
        // On failure the message lists the class names of the unnamed controls, since there is no
        // object name to report.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(','))));
        for (const char* name : { "newRequestButton", "sidebarSearch", "headerSearch", "headerSidebarToggle",
                 "collectionsButton", "environmentsButton", "historyButton", "importButton", "exportButton",
                 "favoritesButton", "settingsButton", "helpButton", "panelAddButton", "welcomeBlock",
                 "workspaceIndicatorSlot", "compactWorkspaceIndicatorSlot" })
            QVERIFY2(find(window, name) != nullptr, name);
    }

    void panelButtonsComeInOrderWithTheirTooltips()
    {
        MainWindow window;
        const QStringList expected { "Collections", "Environments", "History", "Import", "Export",
            "Favorites" };
        const QStringList names { "collectionsButton", "environmentsButton", "historyButton", "importButton",
            "exportButton", "favoritesButton" };
        // The layout assigns positions when the window is shown; before that the x values would
        // say nothing about the order.
        window.show();
        int lastX = -1;
        for (int i = 0; i < names.size(); ++i) {
            auto* button = window.findChild<QAbstractButton*>(names[i]);
            QCOMPARE(button->toolTip(), expected[i]);
            // Mapped to window coordinates, so buttons can be compared even if they sit in
            // different parents. Starting from -1 lets a first button at x = 0 pass.
            const int x = button->mapTo(&window, QPoint()).x();
            QVERIFY(x > lastX);
            lastX = x;
        }
    }

    void shortcutsTriggerTheirActions_data()
    {
        // Keys and modifiers travel as plain int and are cast back to the Qt types in the test.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("search") << "searchAction" << int(Qt::Key_K) << int(Qt::ControlModifier);
        QTest::newRow("new request") << "newRequestAction" << int(Qt::Key_N) << int(Qt::ControlModifier);
        QTest::newRow("send") << "sendAction" << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("save") << "saveAction" << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::newRow("cancel send") << "cancelSendAction" << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("quit") << "quitAction" << int(Qt::Key_Q) << int(Qt::ControlModifier);
    }

    void shortcutsTriggerTheirActions()
    {
        QFETCH(QString, action);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MainWindow window;
        window.show();
        // Qt delivers a shortcut only in the active window, so sending the key earlier could miss
        // the action.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* target = window.findChild<QAction*>(action);
        QVERIFY(target != nullptr);
        QSignalSpy triggered(target, &QAction::triggered);
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Exactly one: a shortcut claimed by two enabled actions is ambiguous in Qt and triggers
        // neither, so a newly added duplicate would show up here as 0.
        QCOMPARE(triggered.count(), 1);
    }

    void newRequestButtonRunsTheSameAction()
    {
        MainWindow window;
        // The spy listens to the action, not the button, so the test passes only if the click goes
        // through the same action as the shortcut.
        QSignalSpy triggered(window.newRequestAction(), &QAction::triggered);
        QTest::mouseClick(find<QAbstractButton>(window, "newRequestButton"), Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(find<QLabel>(window, "newRequestHint")->text(), QStringLiteral("or press Ctrl+N"));
        QCOMPARE(find(window, "headerSearch")->toolTip(), QStringLiteral("Search (Ctrl+K)"));
    }

    void fullStorageWarnsForEightSeconds()
    {
        MainWindow window;
        window.showStorageFullWarning();
        const QList<Toast*> toasts = window.toasts()->toasts();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.front()->kind(), NoticeKind::Warning);
        QCOMPARE(toasts.front()->duration(), std::chrono::milliseconds(8000));
        QCOMPARE(toasts.front()->text(),
            QStringLiteral("Storage space is full. Some data may not be saved. Consider clearing your "
                           "request history."));
    }

    // The guard returns true to hold the close back and gets a function that completes it later;
    // returning false lets the window close at once. The three windows cover a held close, a free
    // one and a quit.
    void closingWaitsForTheGuardWhenItHoldsTheCloseBack()
    {
        MainWindow window;
        window.show();
        std::function<void()> finish;
        int asked = 0;
        window.setCloseGuard([&](std::function<void()> closeNow) {
            ++asked;
            // Kept beyond the guard call, as real pending work would do, and called only after
            // close() has been refused.
            finish = std::move(closeNow);
            return true;
        });
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(asked, 1);
        finish(); // the pending work is saved
        QVERIFY(!window.isVisible());
        // Still 1: the delayed close does not ask the guard again. If it did, this guard would
        // hold the window back for ever.
        QCOMPARE(asked, 1);

        MainWindow idle;
        idle.show();
        idle.setCloseGuard([](std::function<void()>) { return false; });
        QVERIFY(idle.close());
        QVERIFY(!idle.isVisible());

        // Quitting is a close: it waits for the guard too.
        MainWindow quitting;
        quitting.show();
        asked = 0;
        // This guard drops the function it is given, so the window has to stay open after the quit
        // action.
        quitting.setCloseGuard([&](std::function<void()>) {
            ++asked;
            return true;
        });
        quitting.findChild<QAction*>(QStringLiteral("quitAction"))->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(quitting.isVisible());
    }

    void collapsingShowsTheIconBarAndExpandingRestoresTheWidth()
    {
        MainWindow window;
        window.resize(1400, 800); // wide enough that the sidebar keeps the width it is given
        // 360 differs from the default of 300, so the last check can tell a restored width from a
        // reset one.
        window.setSidebarWidth(360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Sidebar* sidebar = window.sidebar();
        // The width is applied by the layout, which may need another pass of the event loop, hence
        // the waiting comparison.
        QTRY_COMPARE(sidebar->width(), 360);

        QSignalSpy collapsed(&window, &MainWindow::sidebarCollapsedChanged);
        window.toggleSidebarAction()->trigger();
        QCOMPARE(collapsed.count(), 1);
        QVERIFY(sidebar->isCollapsed());
        QTRY_COMPARE(sidebar->width(), Sidebar::kCollapsedWidth);
        QVERIFY(find(window, "sidebarCompact")->isVisible());
        QVERIFY(!find(window, "sidebarExpanded")->isVisible());
        QCOMPARE(window.toggleSidebarAction()->toolTip(), QStringLiteral("Expand sidebar"));

        QTest::mouseClick(find<QAbstractButton>(window, "sidebarExpandButton"), Qt::LeftButton);
        QVERIFY(!sidebar->isCollapsed());
        QTRY_COMPARE(sidebar->width(), 360);
    }

    void draggingTheEdgeStopsAtTheLimits()
    {
        MainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* splitter = find<QSplitter>(window, "mainSplitter");
        QSignalSpy widths(&window, &MainWindow::sidebarWidthChanged);
        // Mouse positions are relative to the handle, so its x is subtracted from the target: with
        // the handle at 300, a drag to 1000 moves to 700 within it. The handle travels along with
        // the move, so its x is read again for the release.
        const auto drag = [&](int toX) {
            // Handle 1 lies between the first and the second widget; Qt keeps handle 0 hidden.
            QWidget* handle = splitter->handle(1);
            const QPoint start = handle->rect().center();
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            QTest::mouseMove(handle, QPoint(toX - handle->x(), start.y()));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(toX - handle->x(), start.y()));
        };

        drag(1000);
        QCOMPARE(window.sidebarWidth(), MainWindow::kMaxSidebarWidth);
        QVERIFY(!widths.isEmpty());
        QCOMPARE(widths.last().constFirst().toInt(), MainWindow::kMaxSidebarWidth);

        drag(0); // past the expanded minimum the sidebar folds into its icon bar
        QVERIFY(window.isSidebarCollapsed());
        QTRY_COMPARE(window.sidebar()->width(), Sidebar::kCollapsedWidth);
        QCOMPARE(window.sidebarWidth(), MainWindow::kMaxSidebarWidth); // kept for the next expand
    }

    // Zero and below count as no stored width and give the default: -20 becomes 300. A positive
    // value is only moved to the nearest limit, so 10 becomes 60 and 900 becomes 600.
    void storedWidthsAreHeldBetweenTheLimits_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        QTest::newRow("missing") << 0 << 300;
        QTest::newRow("negative") << -20 << 300;
        QTest::newRow("too narrow") << 10 << 60;
        QTest::newRow("too wide") << 900 << 600;
        QTest::newRow("in range") << 420 << 420;
    }

    void storedWidthsAreHeldBetweenTheLimits()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        QCOMPARE(MainWindow::clampSidebarWidth(stored), used);
    }

    // The block needs both counts at zero, an empty search field and the collections panel, and it
    // must not have been closed. Each step breaks one condition and restores it before the next.
    void welcomeBlockShowsOnlyForAnEmptyWorkspace()
    {
        MainWindow window;
        window.show();
        Sidebar* sidebar = window.sidebar();
        auto* welcome = find(window, "welcomeBlock");
        QVERIFY(welcome->isVisible());

        // The arguments are collections, then environments; a single environment is enough to hide
        // the block.
        sidebar->setCounts(0, 1);
        QVERIFY(!welcome->isVisible());
        sidebar->setCounts(0, 0);
        QVERIFY(welcome->isVisible());

        find<QLineEdit>(window, "sidebarSearch")->setText(QStringLiteral("x"));
        QVERIFY(!welcome->isVisible());
        find<QLineEdit>(window, "sidebarSearch")->clear();
        sidebar->setActivePanel(SidebarPanel::History);
        QVERIFY(!welcome->isVisible());
        sidebar->setActivePanel(SidebarPanel::Collections);
        QVERIFY(welcome->isVisible());

        // All other conditions hold again at this point, so only the click can have hidden the
        // block.
        QTest::mouseClick(find<QAbstractButton>(window, "welcomeClose"), Qt::LeftButton);
        QVERIFY(!welcome->isVisible());
    }

    void panelChromeFollowsTheActivePanel()
    {
        MainWindow window;
        window.show();
        Sidebar* sidebar = window.sidebar();
        QSignalSpy changed(sidebar, &Sidebar::activePanelChanged);
        // Both pointers stay in use across the panel changes: one search field and one add button
        // serve the panels and change their texts.
        auto* search = find<QLineEdit>(window, "sidebarSearch");
        auto* add = find<QAbstractButton>(window, "panelAddButton");
        QCOMPARE(search->placeholderText(), QStringLiteral("Search collections..."));
        QCOMPARE(add->toolTip(), QStringLiteral("Add Collection"));

        QTest::mouseClick(find<QAbstractButton>(window, "environmentsButton"), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(sidebar->activePanel(), SidebarPanel::Environments);
        QCOMPARE(search->placeholderText(), QStringLiteral("Search environments..."));
        QCOMPARE(find<QLabel>(window, "panelTitle")->text(), QStringLiteral("Environments"));
        QCOMPARE(add->toolTip(), QStringLiteral("Add Environment"));
        // The icon bar's button is checked while the sidebar is still expanded, so both sets of
        // buttons must follow the active panel together.
        QVERIFY(find<QAbstractButton>(window, "compactEnvironmentsButton")->isChecked());

        QTest::mouseClick(find<QAbstractButton>(window, "historyButton"), Qt::LeftButton);
        // The history panel has nothing to add by hand, so the button disappears instead of
        // getting another tooltip.
        QVERIFY(!add->isVisible());
        QCOMPARE(find<QLabel>(window, "panelTitle")->text(), QStringLiteral("History"));
    }

    void emptyStatesAndBadgesFollowTheCounts()
    {
        MainWindow window;
        window.show();
        Sidebar* sidebar = window.sidebar();
        auto* empty = find<EmptyState>(window, "collectionsEmpty");
        QCOMPARE(empty->heading(), QStringLiteral("No collections yet"));
        // A search text changes the heading from "nothing there yet" to "nothing found" and
        // removes the offer to create a collection.
        find<QLineEdit>(window, "sidebarSearch")->setText(QStringLiteral("users"));
        QCOMPARE(empty->heading(), QStringLiteral("No collections matching \"users\""));
        QVERIFY(!find(window, "createCollectionButton")->isVisible());

        auto* badge = find<QLabel>(window, "collectionsBadge");
        QVERIFY(!badge->isVisible());
        // A zero count hides the badge, a small one is shown as it is, and a large one is cut to
        // "99+", here for 250.
        sidebar->setCounts(3, 250);
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("3"));
        QCOMPARE(find<QLabel>(window, "environmentsBadge")->text(), QStringLiteral("99+"));
        QCOMPARE(find<QLabel>(window, "compactEnvironmentsBadge")->text(), QStringLiteral("99+"));
    }

    void aFailingPanelLeavesTheRestWorking()
    {
        MainWindow window;
        window.show();
        Sidebar* sidebar = window.sidebar();
        // The factory is called when the panel is needed, and its boundary has to catch what it
        // throws. The return type is spelled out because a lambda that only throws would otherwise
        // be deduced as returning void.
        sidebar->setPanel(
            SidebarPanel::History, []() -> QWidget* { throw std::runtime_error("corrupt entry"); });
        sidebar->setActivePanel(SidebarPanel::History);
        auto* boundary = find<PanelBoundary>(window, "historyPanelBoundary");
        QTRY_VERIFY(boundary != nullptr && boundary->isVisible());
        QVERIFY(boundary->hasError());
        QCOMPARE(boundary->findChild<QLabel*>(QStringLiteral("boundaryFallback"))->text(),
            QStringLiteral("Failed to load history"));

        window.setWorkspacePanel([]() -> QWidget* { throw std::runtime_error("layout"); });
        auto* work = find<PanelBoundary>(window, "workspacePanelBoundary");
        // The workspace has a boundary of its own, so two failed panels exist side by side, and
        // this one must also offer a retry button.
        QTRY_VERIFY(work != nullptr && work->hasError());
        QVERIFY(work->findChild<QAbstractButton*>(QStringLiteral("boundaryRetry")) != nullptr);

        // With both failures still in place, another panel must open and the new request action
        // must still run.
        sidebar->setActivePanel(SidebarPanel::Collections);
        QVERIFY(find(window, "collectionsEmpty")->isVisible());
        QSignalSpy triggered(window.newRequestAction(), &QAction::triggered);
        QTest::mouseClick(find<QAbstractButton>(window, "newRequestButton"), Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
