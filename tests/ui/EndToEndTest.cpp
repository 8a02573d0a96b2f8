// Drives the real window the way a user does: type a URL, press Enter, read the response.

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/MainWindow.h"
#include "ui/Screens.h"
#include "ui/ToastOverlay.h"
#include "ui/response/Tag.h"
#include "ui/response/TextView.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

// Runs the whole window against an echo server whose base URL comes from an environment variable,
// and skips when that is unset. The typed request goes from the URL field through the core, and
// the answer is read back from the status tag and the pretty view.
class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingAUrlAndPressingEnterShowsTheResponse()
    {
        const QString httpbin = qEnvironmentVariable("BRINDLET_HTTPBIN_URL");
        if (httpbin.isEmpty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        // Declared before the window and the core, so the folder is removed only after both are
        // destroyed.
        QTemporaryDir dir;
        MainWindow window;
        AppCore core(&window, dir.path().toStdString(), *window.toasts(), [](std::string_view) {});
        AppRoot root(window, core, installScreens);
        bool ready = false;
        root.start([&ready] { ready = true; });
        window.show();
        QTRY_VERIFY(ready);
        // The echo server listens on loopback, which a user allows in the settings first.
        core.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });

        auto* url = window.findChild<QLineEdit*>(QStringLiteral("urlInput"));
        QVERIFY(url != nullptr);
        url->setFocus();
        QTest::keyClicks(url, httpbin + QStringLiteral("/get?greeting=hello"));
        QTest::keyClick(url, Qt::Key_Return);

        auto* status = window.findChild<Tag*>(QStringLiteral("statusTag"));
        QVERIFY(status != nullptr);
        // Waits up to ten seconds, twice the default, and leaves room for text after the code.
        QTRY_VERIFY_WITH_TIMEOUT(
            status->isVisible() && status->text().startsWith(QStringLiteral("200")), 10000);
        auto* pretty = window.findChild<TextView*>(QStringLiteral("prettyView"));
        QVERIFY(pretty != nullptr);
        // On failure, the first 200 characters of the body are printed.
        QVERIFY2(pretty->text().contains(QStringLiteral("\"greeting\": \"hello\"")),
            qPrintable(pretty->text().left(200)));
    }
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
