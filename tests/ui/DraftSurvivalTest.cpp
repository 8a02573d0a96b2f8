// A draft typed into the real window survives the process being killed without warning: the
// test runs itself a second time as the program, types there, kills it with SIGKILL and starts
// again on the same data folder.

#include "core/model/UrlText.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/MainWindow.h"
#include "ui/Screens.h"
#include "ui/ToastOverlay.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>

using namespace brindlet;

namespace {

constexpr const char* kTypingRun = "--typing-run";
const QString kTypedUrl = QStringLiteral("https://api.example.test/orders?limit={{limit}}");

// One start of the whole program on `dataDir`, with every screen.
struct Program {
    explicit Program(const QString& dataDir)
        : core(&window, dataDir.toStdString(), *window.toasts(), [](std::string_view) {})
        , root(window, core, installScreens)
    {
        root.start([this] { ready = true; });
        window.show();
    }

    MainWindow window;
    AppCore core;
    AppRoot root;
    bool ready = false;
};

// The program as the killed process runs it: types a new request, says so, and waits.
int typeAndWait(const QString& dataDir)
{
    Program program(dataDir);
    if (!QTest::qWaitFor([&] { return program.ready; }, 10000)
        || !QTest::qWaitForWindowActive(&program.window))
        return 2;
    program.window.newRequestAction()->trigger();
    auto* url = program.window.findChild<QLineEdit*>(QStringLiteral("urlInput"));
    auto* method = program.window.findChild<QComboBox*>(QStringLiteral("methodSelect"));
    if (!url || !method || !url->hasFocus())
        return 3;
    QTest::keyClick(method, Qt::Key_Down); // GET to POST
    QTest::keyClicks(url, kTypedUrl);
    std::puts("typed");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

class DraftSurvivalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDraftTypedOneSecondBeforeSigkillIsThereAtTheNextStart()
    {
        QTemporaryDir dir;
        QProcess typing;
        typing.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        typing.start(
            QCoreApplication::applicationFilePath(), { QString::fromLatin1(kTypingRun), dir.path() });
        QVERIFY(typing.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += typing.readAllStandardOutput()).contains("typed")
                || typing.state() == QProcess::NotRunning,
            60000);
        QCOMPARE(typing.state(), QProcess::Running);
        QTest::qWait(1000);
        ::kill(static_cast<pid_t>(typing.processId()), SIGKILL);
        QVERIFY(typing.waitForFinished());
        QCOMPARE(typing.exitStatus(), QProcess::CrashExit);

        Program again(dir.path());
        QTRY_VERIFY(again.ready);
        const RequestState& tabs = again.core.store().state().request;
        QCOMPARE(tabs.tabs.size(), 2u);
        QCOMPARE(QString::fromStdString(urlText(tabs.draft().url, tabs.draft().params)), kTypedUrl);
        QCOMPARE(tabs.draft().method, std::string("POST"));
        QCOMPARE(again.window.findChild<QLineEdit*>(QStringLiteral("urlInput"))->text(), kTypedUrl);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kTypingRun) == 0)
        return typeAndWait(QString::fromLocal8Bit(argv[2]));
    DraftSurvivalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DraftSurvivalTest.moc"
