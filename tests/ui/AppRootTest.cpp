#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/MainWindow.h"
#include "ui/Sidebar.h"
#include "ui/Theme.h"
#include "ui/Toast.h"
#include "ui/ToastOverlay.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brindlet;

namespace {

// One start of the program on a data folder: the window, the core behind it and the root.
struct ProgramStart {
    explicit ProgramStart(const QString& dataDir)
        : core(&window, dataDir.toStdString(), *window.toasts(), [](std::string_view) {})
        , root(window, core)
    {
        root.start([this] { ready = true; });
        window.show();
    }

    Store& store() { return core.store(); }

    MainWindow window;
    AppCore core;
    AppRoot root;
    bool ready = false;
};

QStringList toastTexts(const MainWindow& window)
{
    QStringList texts;
    for (Toast* toast : window.toasts()->toasts())
        texts << toast->text();
    return texts;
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
        const auto& environments = program.store().state().environment;
        QCOMPARE(environments.environments.size(), 1u);
        QCOMPARE(environments.environments[0].name, std::string("Default"));
        QCOMPARE(environments.activeEnvironmentId, std::optional(environments.environments[0].id));
        QCOMPARE(program.window.findChild<QLabel*>(QStringLiteral("environmentsBadge"))->text(), QStringLiteral("1"));

        const std::string first = environments.environments[0].id;
        program.store().dispatch(ops::environment::DeleteEnvironment { first });
        QCOMPARE(environments.environments.size(), 1u);
        QCOMPARE(environments.environments[0].name, std::string("Default"));
        QVERIFY(environments.environments[0].id != first);
    }

    void theLayoutAndThemeComeBackOnTheNextStart()
    {
        QTemporaryDir dir;
        {
            ProgramStart program(dir.path());
            QTRY_VERIFY(program.ready);
            program.window.toggleSidebarAction()->trigger();
            QVERIFY(program.store().state().ui.sidebarCollapsed);
            program.store().dispatch(ops::ui::SetTheme { "dark" });
            QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
            QTest::mouseClick(program.window.findChild<QAbstractButton*>(QStringLiteral("historyButton")),
                Qt::LeftButton);
            QCOMPARE(program.store().state().ui.activeSidebarPanel, std::string("history"));
        }
        Theme::instance().apply(ThemeMode::Light);

        ProgramStart again(dir.path());
        QTRY_VERIFY(again.ready);
        QVERIFY(again.window.isSidebarCollapsed());
        QCOMPARE(Theme::instance().mode(), ThemeMode::Dark);
        QCOMPARE(again.window.sidebar()->activePanel(), SidebarPanel::History);
        QCOMPARE(again.store().state().environment.environments.size(), 1u);
    }

    void newRequestEmptiesTheDraftAndSaysSo()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        program.store().dispatch(ops::request::SetUrl { "https://example.com/a" });
        program.window.newRequestAction()->trigger();
        QVERIFY(program.store().state().request.url.empty());
        QCOMPARE(toastTexts(program.window), QStringList { QStringLiteral("New request created") });
    }

    void closingWritesUnsavedWorkspaceChangesFirst()
    {
        QTemporaryDir dir;
        QTemporaryDir folder;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
        std::optional<WorkspaceLinkResult> linked;
        WorkspaceLinkOptions options;
        options.initializeIfEmpty = true;
        options.workspaceName = "Team";
        program.core.workspace().linkWorkspaceFolder(
            folder.path().toStdString(), options, [&](WorkspaceLinkResult result) { linked = result; });
        QTRY_VERIFY(linked.has_value());
        QVERIFY(linked->success);

        program.store().dispatch(ops::collection::AddCollection { "Orders API", std::nullopt });
        QVERIFY(program.core.workspace().hasUnsavedWorkspaceChanges());
        program.window.close();
        QVERIFY2(program.window.isVisible(), "the close waits for the save");
        QTRY_VERIFY(!program.window.isVisible());
        QVERIFY(!program.core.workspace().hasUnsavedWorkspaceChanges());
        QStringList written;
        for (QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            written << it.next();
        QVERIFY2(written.join(QLatin1Char('\n')).contains(QStringLiteral("orders-api/_collection.json")),
            qPrintable(written.join(QLatin1Char('\n'))));
    }

    void closingWithoutALinkedFolderIsImmediate()
    {
        QTemporaryDir dir;
        ProgramStart program(dir.path());
        QTRY_VERIFY(program.ready);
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
        program.window.sendAction()->trigger();
        const QList<Toast*> toasts = program.window.toasts()->toasts();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0]->text(), QStringLiteral("Security Error: BLOCKED: Loopback addresses are forbidden"));
        auto* allow = toasts[0]->findChild<QAbstractButton*>(QStringLiteral("toastAction"));
        QVERIFY(allow != nullptr);
        QTest::mouseClick(allow, Qt::LeftButton);
        QVERIFY(program.store().state().ui.allowPrivateNetworkAddresses);
    }
};

QTEST_MAIN(AppRootTest)
#include "AppRootTest.moc"
