/*
 * Starts the whole program in-process on temporary data folders and drives it through its window,
 * its actions and its store. Each test builds a ProgramStart, waits for its `ready` flag and then
 * compares the store's state with what the widgets show. Theme is one instance for the whole
 * process, so a theme set by one start is still there when the next begins, and the tests account
 * for that. Work that finishes later, such as saves, sends and worker checks, is awaited with the
 * QTRY macros, which keep the event loop running.
 */
#include "ui/AppRoot.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/CollectionsPanel.h"
#include "ui/EnvironmentsPanel.h"
#include "ui/MainWindow.h"
#include "ui/Screens.h"
#include "ui/Sidebar.h"
#include "ui/Theme.h"
#include "ui/Toast.h"
#include "ui/ToastOverlay.h"
#include "ui/environments/EnvironmentActions.h"
#include "ui/history/HistoryPanel.h"
#include "ui/onboarding/Onboarding.h"
#include "ui/onboarding/QuickTour.h"
#include "ui/onboarding/TourHighlight.h"
#include "ui/palette/SearchPalette.h"
#include "ui/runner/CollectionRunnerDialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/workspace/WorkspaceIndicator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

using namespace brindlet;

namespace {

// One start of the program on a data folder: the window, the core behind it and the root,
// with the screens when `screens` installs them.
struct ProgramStart {
    // The core is built on the window and its toasts, and the root on both, so the member order
    // below matters: window first, root last. Destruction runs the other way, root, core, window,
    // and nothing outlives what it refers to. `ready` turns true once the root reports that its
    // start is done, so tests wait for it before they touch the state.
    explicit ProgramStart(const QString& dataDir, AppRoot::ScreensInstaller screens = {})
        : core(&window, dataDir.toStdString(), *window.toasts(), [](std::string_view) {})
    {
        root.emplace(window, core, std::move(screens));
        root->start([this] { ready = true; });
        window.show();
    }

    Store& store() { return core.store(); }
    /// Shows a sidebar panel, which builds it when first shown.
    void showPanel(const char* key) { store().dispatch(ops::ui::SetActiveSidebarPanel { key }); }
    // Finds the first descendant of the window with type T. A missing one ends the test program
    // with the class name, so callers can use the reference without a check.
    template <typename T> T& find() const
    {
        T* found = window.findChild<T*>();
        if (found == nullptr)
            qFatal("no %s in the window", T::staticMetaObject.className());
        return *found;
    }

    MainWindow window;
    AppCore core;
    // Optional so that a test can destroy the root early, while the window and the core are still
    // alive.
    std::optional<AppRoot> root;
    bool ready = false;
};

// A loopback port that takes connections and never answers them.
class SilentPort {
public:
    // Listening without ever calling accept is enough: the kernel completes the handshake for
    // connections in the backlog, so a client connects and then waits for an answer. If a step
    // fails, the port stays 0, which the test checks before using it.
    SilentPort()
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (::bind(m_socket, generic, length) == 0 && ::listen(m_socket, 8) == 0
            && ::getsockname(m_socket, generic, &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(m_socket); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

// Collects the dialogs visible now. A dialog with a parent is still a top-level widget, so those
// opened on the main window are found too. The QPointers turn null when their dialog is destroyed,
// which lets a caller check for deletion without touching freed memory.
QList<QPointer<QDialog>> openDialogs()
{
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialogs << dialog;
    }
    return dialogs;
}

void addHistoryEntry(Store& store, const std::string& id)
{
    HistoryEntry entry;
    entry.id = id;
    entry.timestamp = 1'800'000'000'000;
    entry.request.method = "GET";
    entry.request.url = "https://api.test/" + id;
    entry.status = 200;
    entry.response = Response {};
    entry.response->metadata.status = 200;
    entry.response->body = R"({"id":1})";
    store.dispatch(ops::history::AddHistoryEntry { entry });
    store.dispatch(ops::responseBodyCache::CacheBody { id, entry.response->body });
}

// Links the folder and waits for the callback, making it a workspace if it is not one yet. A
// failing QTRY_VERIFY returns from this helper only, so a caller that goes on afterwards has to
// check QTest::currentTestFailed().
void linkWorkspaceFolder(ProgramStart& program, const QString& folder)
{
    std::optional<WorkspaceLinkResult> linked;
    WorkspaceLinkOptions options;
    options.initializeIfNotWorkspace = true;
    program.core.workspace().linkWorkspaceFolder(
        folder.toStdString(), options, [&](WorkspaceLinkResult result) { linked = result; });
    QTRY_VERIFY(linked.has_value() && linked->success);
}

} // namespace

class AppRootTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFirstStartHasTheDefaultEnvironmentAndKeepsOne()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        // A reference into the live state, so the checks after the delete below see the new list
        // without fetching it again.
        const auto& environments = program.store().state().environment;
        QCOMPARE(environments.environments.size(), 1u);
        QCOMPARE(environments.environments[0].name, std::string("Default"));
        QCOMPARE(environments.activeEnvironmentId, std::optional(environments.environments[0].id));
        QCOMPARE(program.window.findChild<QLabel*>(QStringLiteral("environmentsBadge"))->text(),
            QStringLiteral("1"));

        // Copied, because the delete removes the environment that holds this id.
        const std::string first = environments.environments[0].id;
        program.store().dispatch(ops::environment::DeleteEnvironment { first });
        QCOMPARE(environments.environments.size(), 1u);
        QCOMPARE(environments.environments[0].name, std::string("Default"));
        // The different id shows that the last environment was really deleted and a new Default
        // took its place, rather than the delete being ignored.
        QVERIFY(environments.environments[0].id != first);
    }

    void theLayoutAndThemeComeBackOnTheNextStart()
    {
        // Both starts share this folder, and it is the only thing that carries the settings over.
        // The inner scope ends the first program completely before the second one opens the same
        // data.
        QTemporaryDir dir;
        {
            ProgramStart program(dir.path());
            QTRY_VERIFY(program.ready);
            program.window.toggleSidebarAction()->trigger();
            QVERIFY(program.store().state().ui.sidebarCollapsed);
            program.store().dispatch(ops::ui::SetTheme { "dark" });
            QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
            QTest::mouseClick(
                program.window.findChild<QAbstractButton*>(QStringLiteral("historyButton")), Qt::LeftButton);
            QCOMPARE(program.store().state().ui.activeSidebarPanel, std::string("history"));
        }
        // Theme outlives the first program and would still be dark. Setting it to light means that
        // the dark mode seen below can only come from the saved settings.
        Theme::instance().apply(ThemeMode::Light);

        ProgramStart again(dir.path());
        QTRY_VERIFY(again.ready);
        QVERIFY(again.window.isSidebarCollapsed());
        QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
        QCOMPARE(again.window.sidebar()->activePanel(), SidebarPanel::History);
        // Still one: the second start finds the stored environment and does not add another
        // default.
        QCOMPARE(again.store().state().environment.environments.size(), 1u);
    }

    void newRequestOpensANewTabAndKeepsTheOtherDraft()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        // The URL marks the first tab's draft, so the checks can tell a kept draft from an
        // overwritten one.
        program.store().dispatch(ops::request::SetUrl { "https://example.com/a" });
        program.window.newRequestAction()->trigger();
        const RequestState& tabs = program.store().state().request;
        QCOMPARE(tabs.tabs.size(), 2u);
        QCOMPARE(tabs.tabs[0].draft.url, std::string("https://example.com/a"));
        // draft() is the active tab's draft, here the new and empty one.
        QVERIFY(tabs.draft().url.empty());
        QCOMPARE(tabs.activeTabId, tabs.tabs[1].id);
    }

    void closingWritesUnsavedWorkspaceChangesFirst()
    {
        QTemporaryDir dir;
        // The program's own data and the linked workspace live in separate folders; only the
        // second is searched for written files.
        QTemporaryDir folder;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        linkWorkspaceFolder(program, folder.path());
        if (QTest::currentTestFailed())
            return;

        // Added after the linking, so the folder on disk does not have it yet and the close has
        // something to save.
        program.store().dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
        QVERIFY(program.core.workspace().hasUnsavedWorkspaceChanges());
        program.window.close();
        // The first close request is held back while the save runs. The window goes away later,
        // without a second close() from the test, and by then nothing is unsaved.
        QVERIFY2(program.window.isVisible(), "the close waits for the save");
        QTRY_VERIFY(!program.window.isVisible());
        QVERIFY(!program.core.workspace().hasUnsavedWorkspaceChanges());
        QStringList written;
        for (QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            written << it.next();
        // The collection's folder name is derived from its title, "Orders API" becoming
        // orders-api. On failure the message lists every file that was found.
        QVERIFY2(written.join(QLatin1Char('\n')).contains(QStringLiteral("orders-api/_collection.json")),
            qPrintable(written.join(QLatin1Char('\n'))));
    }

    void closingWithoutALinkedFolderIsImmediate()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        // The same change as in the test above, but with no linked folder there is nothing to wait
        // for, so the window is hidden as soon as close() returns.
        program.store().dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
        program.window.close();
        QVERIFY(!program.window.isVisible());
    }

    void aRefusedSendOffersToAllowLocalAddresses()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        program.store().dispatch(ops::request::SetUrl { "http://127.0.0.1:9/" });
        // The refusal comes from the address check and not from the network, so its toast is there
        // as soon as the action returns and needs no waiting.
        program.window.sendAction()->trigger();
        const QList<Toast*> toasts = program.window.toasts()->toasts();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(
            toasts[0]->text(), QStringLiteral("Security Error: BLOCKED: Loopback addresses are forbidden"));
        auto* allow = toasts[0]->findChild<QAbstractButton*>(QStringLiteral("toastAction"));
        QVERIFY(allow != nullptr);
        QTest::mouseClick(allow, Qt::LeftButton);
        QVERIFY(program.store().state().ui.allowPrivateNetworkAddresses);

        // The confirmation offers to send the refused request again, which now goes out.
        const QList<Toast*> after = program.window.toasts()->toasts();
        // Still a single toast: the confirmation has taken the place of the refusal.
        QCOMPARE(after.size(), 1);
        auto* again = after[0]->findChild<QAbstractButton*>(QStringLiteral("toastAction"));
        QVERIFY(again != nullptr);
        QCOMPARE(again->text(), QStringLiteral("Send Again"));
        QTest::mouseClick(again, Qt::LeftButton);
        // Whether anything answers on port 9 does not matter. A history entry with this URL is
        // enough to show that the request got past the address check.
        QTRY_VERIFY(!program.store().state().history.entries.empty());
        QCOMPARE(
            program.store().state().history.entries.front().request.url, std::string("http://127.0.0.1:9/"));
    }

    void settingsApplyWhileTheDialogIsOpen()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path(), installScreens);
        QTRY_VERIFY(program.ready);
        // A start on a fresh folder is expected to be light, whatever theme an earlier test left
        // in the shared instance.
        QCOMPARE(Theme::instance().mode(), ThemeMode::Light);
        SettingsDialog dialog(program.core, &program.window);
        // open() returns at once, unlike exec(), so the test can go on clicking while the dialog
        // is up.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Choice 1 is dark and choice 0 is light. The click takes effect immediately, with no
        // confirming button, and both the dialog and the window behind it have to change their
        // palettes.
        dialog.findChild<QAbstractButton*>(QStringLiteral("themeChoice_1"))->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
        QCOMPARE(dialog.palette().color(QPalette::Window), Theme::colorsFor(ThemeMode::Dark).window);
        QCOMPARE(program.window.palette().color(QPalette::Window), Theme::colorsFor(ThemeMode::Dark).window);
        dialog.findChild<QAbstractButton*>(QStringLiteral("themeChoice_0"))->click();
        QCOMPARE(Theme::instance().mode(), ThemeMode::Light);
        QCOMPARE(dialog.palette().color(QPalette::Window), Theme::colorsFor(ThemeMode::Light).window);
    }

    // Walks through the tour and checks the geometry at each step: the ring encloses its control
    // completely, and the tour's own window does not overlap the ring.
    void theTourRingsEachControlItNamesAndStandsBesideIt()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path(), installScreens);
        QTRY_VERIFY(program.ready);
        program.store().dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
        // A fixed size gives the geometry checks a known amount of room.
        program.window.resize(1200, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&program.window));
        auto& onboarding = program.find<Onboarding>();
        onboarding.forceShowTour();
        QuickTour* tour = onboarding.tour();
        // Object names of the controls in tour order; the index is also the step number the tour
        // has to report.
        const QStringList controls { QStringLiteral("urlBar"), QStringLiteral("environmentButton"),
            QStringLiteral("collectionsButton"), QStringLiteral("exportButton"),
            QStringLiteral("importButton") };
        for (int step = 0; step < controls.size(); ++step) {
            QCOMPARE(tour->step(), step);
            TourHighlight* ring = tour->highlight();
            // The ring may appear a little after the step changes, so this waits for it instead of
            // checking once.
            QTRY_VERIFY(ring->isVisible());
            QVERIFY(ring->target() != nullptr);
            QCOMPARE(ring->target()->objectName(), controls[step]);
            // The control, the ring and the tour have different parents, so their rectangles are
            // compared in global coordinates.
            const QRect control(ring->target()->mapToGlobal(QPoint(0, 0)), ring->target()->size());
            const QRect around(ring->mapToGlobal(QPoint(0, 0)), ring->size());
            QVERIFY(around.contains(control));
            QVERIFY2(!tour->frameGeometry().intersects(around), qPrintable(controls[step]));
            // On the fifth and last step this same button ends the tour, which is why both tour
            // and ring are hidden after the loop.
            tour->findChild<QPushButton*>(QStringLiteral("tourNextButton"))->click();
        }
        QVERIFY(!tour->isVisible());
        QVERIFY(!tour->highlight()->isVisible());
    }

    void paletteCommandsActOnTheProgram()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path(), installScreens);
        QTRY_VERIFY(program.ready);
        Store& store = program.store();
        store.dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
        store.dispatch(ops::environment::AddEnvironment { "Staging", {} });
        auto* palette = program.window.findChild<SearchPalette*>();
        QVERIFY(palette != nullptr);
        // Opens the palette, types the query and presses Return. The palette takes up typed text
        // with a delay, so Return has to wait until the effective query matches; pressed earlier,
        // it would act on the results of an older query. A mismatch returns from this lambda only,
        // and the checks after each call catch the missing effect.
        const auto run = [palette](const QString& query) {
            palette->open();
            QTest::keyClicks(palette->input(), query);
            QTRY_COMPARE(palette->effectiveQuery(), query);
            QTest::keyClick(palette->input(), Qt::Key_Return);
        };

        // The program starts light, so the first toggle gives dark and the second one gives light
        // again. The two queries differ but reach the same command.
        run(QStringLiteral("theme"));
        QCOMPARE(store.state().ui.theme, std::string("dark"));
        QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
        run(QStringLiteral("toggle theme"));
        QCOMPARE(Theme::instance().mode(), ThemeMode::Light);

        run(QStringLiteral("switch staging"));
        // The new environment was appended after the default one, so it is the last in the list.
        const Environment& staging = store.state().environment.environments.back();
        QCOMPARE(store.state().environment.activeEnvironmentId, std::optional(staging.id));

        // Without a URL in the current draft, the empty draft expected below would prove nothing.
        store.dispatch(ops::request::SetUrl { "https://api.test/orders" });
        run(QStringLiteral("new request"));
        QVERIFY(store.state().request.draft().url.empty());

        run(QStringLiteral("run orders"));
        // The runner may open after the command has returned, so its first appearance is awaited.
        QTRY_VERIFY(program.window.findChild<CollectionRunnerDialog*>() != nullptr);
        QVERIFY(program.window.findChild<CollectionRunnerDialog*>()->isVisible());
        program.window.findChild<CollectionRunnerDialog*>()->close();

        // Settings is a modal dialog: it is closed from inside its own loop.
        // The typing runs events too, so the closer looks until the dialog is there.
        bool settingsShown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &program.window, [&settingsShown, &closer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* settings = qobject_cast<SettingsDialog*>(widget);
                    settings && settings->isVisible()) {
                    settingsShown = true;
                    closer.stop();
                    settings->reject();
                }
            }
        });
        closer.start(20);
        // This call returns only after the closer has rejected the dialog. The stop that follows
        // ends the timer in case no dialog ever appeared.
        run(QStringLiteral("settings"));
        closer.stop();
        QVERIFY(settingsShown);
    }

    // Dialogs left open on the window act on the core, which goes right after the root: they
    // must go with the root, a collection run still waiting for its server included.
    void dialogsLeftOpenGoWithTheRoot()
    {
        // Declared before the loop so that the port stays open for every program started in it.
        const SilentPort silent;
        QVERIFY(silent.port() != 0);
        const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.port()) + "/slow";
        QTemporaryDir folder;

        // Each case leaves one kind of dialog open by its own route, and the name identifies the
        // case in failure messages. The shared loop below does the waiting, the teardown and the
        // checks.
        const std::vector<std::pair<const char*, std::function<void(ProgramStart&)>>> cases {
            { "comparison window",
                [](ProgramStart& program) {
                    addHistoryEntry(program.store(), "first");
                    addHistoryEntry(program.store(), "second");
                    program.showPanel("history");
                    Q_EMIT program.find<HistoryPanel>().compareRequested(QStringLiteral("first"));
                } },
            { "history details",
                [](ProgramStart& program) {
                    addHistoryEntry(program.store(), "first");
                    program.showPanel("history");
                    program.find<HistoryPanel>().openDetails(QStringLiteral("first"));
                } },
            { "running collection runner",
                [&silentUrl](ProgramStart& program) {
                    // The silent server is on loopback, where a send is refused by default, so the
                    // run would end without ever waiting.
                    program.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
                    program.store().dispatch(ops::collection::AddCollection { "Slow", std::nullopt });
                    const std::string id = program.store().state().collection.collections.back().id;
                    Request request = makeEmptyRequest();
                    request.url = silentUrl;
                    program.store().dispatch(
                        ops::collection::AddRequest { id, std::nullopt, "Wait", request });
                    Q_EMIT program.find<CollectionsPanel>().runCollectionRequested(
                        QString::fromStdString(id));
                    auto& runner = program.find<CollectionRunnerDialog>();
                    QTest::mouseClick(
                        runner.findChild<QAbstractButton*>(QStringLiteral("runnerPrimaryButton")),
                        Qt::LeftButton);
                    // The request has reached a server that does not answer, so the run is still
                    // going when the root is destroyed. This is the hardest case, because work in
                    // progress refers to both the dialog and the core.
                    QVERIFY(runner.running());
                } },
            { "environment editor",
                [](ProgramStart& program) {
                    const auto& active = program.store().state().environment.activeEnvironmentId;
                    program.showPanel("environments");
                    program.find<EnvironmentsPanel>().actions().edit(
                        QString::fromStdString(active.value_or("")));
                } },
            { "create collection",
                [](ProgramStart& program) { Q_EMIT program.find<Sidebar>().createCollectionRequested(); } },
            { "workspace question",
                [&folder](ProgramStart& program) {
                    // The collection added after linking leaves unsaved changes, and unlinking
                    // then asks about them instead of going ahead.
                    linkWorkspaceFolder(program, folder.path());
                    program.store().dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
                    program.find<WorkspaceIndicator>().unlinkWorkspace();
                } },
        };
        for (const auto& [name, open] : cases) {
            QTemporaryDir dir;
            ProgramStart program(dir.path(), installScreens);
            QTRY_VERIFY(program.ready);
            open(program);
            // Checks inside `open` return only from the lambda or helper they stand in, so a
            // failure there has to be picked up here, where the case name is known.
            if (QTest::currentTestFailed())
                QFAIL(name);
            // Some dialogs open once a check on the workspace worker has answered.
            QTRY_VERIFY2(!openDialogs().isEmpty(), name);
            const QList<QPointer<QDialog>> dialogs = openDialogs();
            // Only the root goes; the window and the core stay alive. No events run between this
            // line and the checks, so a dialog that was merely scheduled for deletion would still
            // be found and fail the test.
            program.root.reset();
            for (const QPointer<QDialog>& dialog : dialogs)
                QVERIFY2(dialog.isNull(), name);
        }
    }
};

QTEST_MAIN(AppRootTest)
#include "AppRootTest.moc"
