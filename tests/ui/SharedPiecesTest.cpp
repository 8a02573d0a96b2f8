/*
 * Checks the toast overlay, the confirmation dialog, the file saver and the panel boundary one by
 * one, without a store or an application core. Toasts are placed on a plain host widget and run on
 * real timers, so expiry is tested with short durations and polling. Confirmations and file names
 * are queued before the call that needs them. The boundary is given factories that throw, return
 * null or count their calls, and what it then displays is read back as text.
 */
#include "ui/ConfirmDialog.h"
#include "ui/FileSaver.h"
#include "ui/PanelBoundary.h"
#include "ui/Theme.h"
#include "ui/Toast.h"
#include "ui/ToastOverlay.h"

#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace brindlet;
using namespace std::chrono_literals;

namespace {

// The default of a minute keeps a toast from expiring in the middle of a test; tests about expiry
// pass a few milliseconds instead. The action starts empty.
Notice notice(NoticeKind kind, std::string text, std::chrono::milliseconds duration = 60s)
{
    return Notice(kind, std::move(text), std::nullopt, duration);
}

QString shownText(QWidget* boundary)
{
    QStringList texts;
    for (const QLabel* label : boundary->findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would be visible if the boundary were, so this also
        // works on a boundary that was never shown. Plain isVisible() would then be false for
        // every label.
        if (label->isVisibleTo(boundary) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}

} // namespace

class SharedPiecesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void toastsStackNewestAtTheBottomWithTextsAsGiven()
    {
        QWidget host;
        host.resize(900, 600);
        host.show();
        ToastOverlay overlay(&host);
        overlay.notify(notice(NoticeKind::Success, "Saved \"Users\" to <b>Dev</b>"));
        overlay.notify(notice(NoticeKind::Warning, "Storage space is full."));
        overlay.notify(notice(NoticeKind::Error, "Request failed: timeout"));

        const QList<Toast*> toasts = overlay.toasts();
        QCOMPARE(toasts.size(), 3);
        QCOMPARE(toasts[0]->text(), QStringLiteral("Saved \"Users\" to <b>Dev</b>"));
        // The text comes from data such as names, so markup in it has to appear literally as
        // <b>Dev</b> and not turn bold.
        QCOMPARE(toasts[0]->findChild<QLabel*>(QStringLiteral("toastText"))->textFormat(), Qt::PlainText);
        QCOMPARE(toasts[2]->kind(), NoticeKind::Error);
        QCOMPARE(toasts[0]->property("kind").toString(), QStringLiteral("success"));
        QVERIFY(toasts[0]->geometry().bottom() < toasts[1]->geometry().top());
        QVERIFY(toasts[1]->geometry().bottom() < toasts[2]->geometry().top());
        // QRect's bottom() is the last row inside the rectangle, not the one after it. With a host
        // 600 high the rows end at 599, hence the extra 1 besides the margin; right() works the
        // same way.
        QCOMPARE(toasts[2]->geometry().bottom(), host.height() - ToastOverlay::kMargin - 1);
        QCOMPARE(toasts[2]->geometry().right(), host.width() - ToastOverlay::kMargin - 1);

        host.resize(700, 500); // the stack follows the corner
        QTRY_COMPARE(overlay.toasts().last()->geometry().right(), 700 - ToastOverlay::kMargin - 1);
    }

    void toastsLeaveWhenTheirTimeIsUpOrTooManyArrive()
    {
        QWidget host;
        host.resize(900, 600);
        host.show();
        ToastOverlay overlay(&host);
        overlay.notify(notice(NoticeKind::Info, "short", 30ms));
        overlay.notify(notice(NoticeKind::Info, "long"));
        // Only the 30 ms toast can go in this time, as the other one has a minute.
        QTRY_COMPARE(overlay.toasts().size(), 1);
        QCOMPARE(overlay.toasts().front()->text(), QStringLiteral("long"));

        // Sends the numbers 0 to kMaxVisible + 1 while "long" is still there, three toasts more
        // than fit. The oldest go first, "long", "0" and "1", which leaves "2" in front. The size
        // is compared without polling, so the surplus has to be gone as soon as notify returns.
        for (int i = 0; i < ToastOverlay::kMaxVisible + 2; ++i)
            overlay.notify(notice(NoticeKind::Info, std::to_string(i)));
        const QList<Toast*> toasts = overlay.toasts();
        QCOMPARE(toasts.size(), ToastOverlay::kMaxVisible);
        QCOMPARE(toasts.front()->text(), QStringLiteral("2"));
        QCOMPARE(toasts.back()->text(), QString::number(ToastOverlay::kMaxVisible + 1));
    }

    void toastWaitsWhileThePointerRestsOnIt()
    {
        QWidget host;
        host.resize(900, 600);
        host.show();
        ToastOverlay overlay(&host);
        overlay.notify(notice(NoticeKind::Error, "read me", 40ms));
        Toast* toast = overlay.toasts().front();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // The event is sent directly, so the result does not depend on where the real pointer is.
        // It has to arrive before the 40 ms are over.
        QCoreApplication::sendEvent(toast, &enter);
        // Three times the toast's duration, so a timer that kept running would have removed it by
        // now.
        QTest::qWait(120);
        QCOMPARE(overlay.toasts().size(), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(toast, &leave);
        QTRY_VERIFY(overlay.toasts().isEmpty());
    }

    void toastActionRunsOnceAndCloses()
    {
        QWidget host;
        host.resize(900, 600);
        host.show();
        ToastOverlay overlay(&host);
        int runs = 0;
        Notice withAction = notice(NoticeKind::Error, "Security Error: private address");
        withAction.action = NoticeAction { .label = "Allow", .run = [&] { ++runs; } };
        overlay.notify(std::move(withAction));
        overlay.notify(notice(NoticeKind::Info, "no action"));
        // A notice without an action gets no button at all, not a hidden or disabled one.
        QVERIFY(overlay.toasts().back()->findChild<QPushButton*>(QStringLiteral("toastAction")) == nullptr);

        auto* button = overlay.toasts().front()->findChild<QPushButton*>(QStringLiteral("toastAction"));
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("Allow"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        // The toast with the action has to be gone as soon as the click returns; the one left is
        // "no action".
        QCOMPARE(overlay.toasts().size(), 1);
    }

    void confirmationIsAnsweredByTheSeamOnce()
    {
        // With an answer queued, ask() returns it without waiting for a user. Using true and then
        // false shows that the second call does not reuse the first answer.
        ConfirmDialog::setNextAnswer(true);
        QVERIFY(ConfirmDialog::ask(
            nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?"), QStringLiteral("Delete")));
        ConfirmDialog::setNextAnswer(false);
        QVERIFY(!ConfirmDialog::ask(
            nullptr, QStringLiteral("Clear"), QStringLiteral("Sure?"), QStringLiteral("Clear")));
    }

    void confirmationOffersCancelFirstAndTheDangerousButton()
    {
        // Built directly and not through ask(), so that the buttons can be inspected while the
        // dialog is open.
        ConfirmDialog dialog(QStringLiteral("Delete Environment"),
            QStringLiteral("Are you sure you want to delete this environment? This action cannot be undone."),
            QStringLiteral("Delete"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("confirmCancelButton"));
        auto* danger = dialog.findChild<QPushButton*>(QStringLiteral("confirmDangerButton"));
        QVERIFY(cancel != nullptr && danger != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(danger->text(), QStringLiteral("Delete"));
        QCOMPARE(danger->property("role").toString(), QStringLiteral("danger"));
        // The default button is the one that Enter presses, so a hasty Enter cancels and deletes
        // nothing.
        QVERIFY(cancel->isDefault());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("confirmTitle"))->text(),
            QStringLiteral("Delete Environment"));

        // show() returns at once, whereas exec() would block here until somebody answered.
        dialog.show();
        QTest::mouseClick(danger, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void savingWritesTheExactTextOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.env"));
        // Chosen to expose any change on the way to disk: characters that take two and three bytes
        // in UTF-8, a CR LF pair and a last line without a line break.
        const QString text = QStringLiteral("TOKEN=\"ä€\"\r\nEMPTY=");

        FileSaver::setNextFileName(path);
        auto saved
            = FileSaver::saveText(nullptr, text, QStringLiteral("export.env"), QStringLiteral("text/plain"));
        // The result has two layers. The outer one is empty only on failure, which carries an
        // error; the inner one is empty when the user cancelled, and holds the path when the file
        // was written.
        QVERIFY(saved.has_value());
        QCOMPARE(saved->value_or(QString()), path);
        QFile file(path);
        // Opened without the Text flag, so line endings are not translated and the comparison sees
        // the bytes as stored.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text.toUtf8());
        file.close();

        FileSaver::setNextFileName(QString()); // the user cancels
        auto cancelled = FileSaver::saveText(
            nullptr, QStringLiteral("x"), QStringLiteral("a.json"), QStringLiteral("application/json"));
        QVERIFY(cancelled.has_value());
        QVERIFY(!cancelled->has_value());

        // The folder "gone" does not exist, and saving must report that, not create it.
        const QString missingFolder = dir.filePath(QStringLiteral("gone/a.json"));
        FileSaver::setNextFileName(missingFolder);
        auto failed = FileSaver::saveText(
            nullptr, QStringLiteral("{}"), QStringLiteral("a.json"), QStringLiteral("application/json"));
        QVERIFY(!failed.has_value());
        QVERIFY(QString::fromStdString(failed.error().message).contains(QStringLiteral("a.json")));
        QVERIFY(!QFile::exists(missingFolder));
    }

    void boundaryShowsItsFallbackWhenBuildingFails_data()
    {
        // The codes select how building fails: 0 throws a std::exception, 1 returns null and 2
        // throws an int. With a fallback text only that text is shown; with an empty one the error
        // page adds the exception's message, or a general sentence for the int, which has none.
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exception, text fallback") << 0 << "Failed to load history"
                                                  << "Failed to load history";
        QTest::newRow("nothing built, text fallback") << 1 << "Failed to load favorites"
                                                      << "Failed to load favorites";
        QTest::newRow("exception, error page") << 0 << ""
                                               << "Something went wrong|bad member";
        QTest::newRow("unknown exception, error page") << 2 << ""
                                                       << "Something went wrong|An unexpected error occurred";
    }

    void boundaryShowsItsFallbackWhenBuildingFails()
    {
        QFETCH(int, failure);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        PanelBoundary boundary(
            [failure]() -> QWidget* {
                if (failure == 0)
                    throw std::runtime_error("bad member");
                if (failure == 2)
                    throw 42;
                return nullptr;
            },
            fallback);
        QVERIFY(boundary.hasError());
        QVERIFY(boundary.content() == nullptr);
        QCOMPARE(shownText(&boundary), expected);
    }

    void tryAgainBuildsThePartOnceItWorks()
    {
        int attempts = 0;
        PanelBoundary boundary(
            [&]() -> QWidget* {
                // Fails on the first call only. The final count of 2 shows that one click on the
                // button builds exactly once more.
                if (++attempts == 1)
                    throw std::runtime_error("not yet");
                return new QLabel(QStringLiteral("panel"));
            },
            QString());
        QVERIFY(boundary.hasError());
        boundary.show();
        auto* retry = boundary.findChild<QPushButton*>(QStringLiteral("boundaryRetry"));
        QVERIFY(retry != nullptr);
        QCOMPARE(retry->text(), QStringLiteral("Try Again"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(!boundary.hasError());
        QCOMPARE(attempts, 2);
        QTRY_COMPARE(shownText(&boundary), QStringLiteral("panel"));
    }

    void aBoundaryBuiltWhenShownWaitsForItsFirstShow()
    {
        int builds = 0;
        // The first page added becomes the current one, so the boundary starts out hidden. The
        // stack also takes ownership of its pages, which is why they are created with new and
        // never deleted here.
        QStackedWidget pages;
        pages.addWidget(new QLabel(QStringLiteral("front")));
        auto* boundary = new PanelBoundary(
            [&] {
                ++builds;
                return new QLabel(QStringLiteral("panel"));
            },
            QString(), PanelBoundary::Build::WhenShown);
        pages.addWidget(boundary);
        pages.show();
        QCOMPARE(builds, 0);
        QVERIFY(boundary->content() == nullptr);
        pages.setCurrentWidget(boundary);
        // Compared without polling: the build has to happen within the page switch itself.
        QCOMPARE(builds, 1);
        QTRY_COMPARE(shownText(boundary), QStringLiteral("panel"));
        pages.setCurrentIndex(0);
        pages.setCurrentWidget(boundary);
        // Coming back to the page must keep the part already built, along with whatever state it
        // holds.
        QCOMPARE(builds, 1);
    }

    void failingFallbackStillLeavesAnErrorPage()
    {
        PanelBoundary boundary([]() -> QWidget* { throw std::runtime_error("panel"); },
            PanelBoundary::Factory([]() -> QWidget* { throw std::runtime_error("fallback"); }));
        QCOMPARE(shownText(&boundary), QStringLiteral("Something went wrong|panel"));
    }
};

QTEST_MAIN(SharedPiecesTest)
#include "SharedPiecesTest.moc"
