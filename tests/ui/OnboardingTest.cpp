/*
 * Drives the welcome dialog, the quick tour, the help dialog and the diagnostics through their
 * widgets, and checks the outcome against the store and the settings file. Tests that need a
 * program build their own Fixture, whose temporary folder holds the settings file, so flags
 * written by one test can't reach the next. Input goes in as clicks, keys or calls on Onboarding;
 * results are read from the kept notices, the flags in the store and a separate QSettings on the
 * file. Two tests talk to a real echo service and skip themselves when BRINDLET_HTTPBIN_URL is not
 * set.
 */
#include "ui/onboarding/Onboarding.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/IconLabel.h"
#include "ui/SendController.h"
#include "ui/Theme.h"
#include "ui/onboarding/Diagnostics.h"
#include "ui/onboarding/ExampleData.h"
#include "ui/onboarding/HelpDialog.h"
#include "ui/onboarding/HelpEntries.h"
#include "ui/onboarding/ProgramSettings.h"
#include "ui/onboarding/QuickTour.h"
#include "ui/support/RecordingNotifier.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {

// Keeps the texts in the order the notices came, so comparing with a QStringList checks wording,
// order and number at once. The kind and the action of a notice are not looked at.
QStringList messagesOf(const RecordingNotifier& notifier)
{
    QStringList all;
    for (const Notice& notice : notifier.notices)
        all << QString::fromStdString(notice.message);
    return all;
}

// A program with its data folder: the store, the settings file and the onboarding on a window.
struct Fixture {
    Fixture()
        : core(&context, data.path().toStdString(), notifier, [](std::string_view) {})
        , sends(core)
    {
    }

    // Tests open this path with their own QSettings, either to fill the file before the onboarding
    // reads it or to check what was written. It has to stay in the folder that onboarding() passes
    // to ProgramSettings.
    QString iniPath() const { return data.filePath(QStringLiteral("brindlet.ini")); }
    Onboarding& onboarding()
    {
        // Built at the first call and not in the constructor, so that a test can write the
        // settings file or dispatch to the store before the onboarding exists. Later calls return
        // the same object.
        if (!m_onboarding)
            m_onboarding = new Onboarding(
                core, sends, std::make_unique<ProgramSettings>(data.path().toStdString()), &window);
        return *m_onboarding;
    }
    // Reads the store anew at each call, so a check after a click sees the current flags. The
    // dereference has no guard: the state must already hold onboarding flags.
    const OnboardingFlags& flags() { return *core.store().state().ui.onboarding; }
    QPushButton* button(QWidget* parent, const QString& name)
    {
        auto* found = parent->findChild<QPushButton*>(name);
        // The callers use the pointer at once, so a wrong name ends the run here, where the
        // message can still tell which button was looked for.
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }
    QString tourText(const QString& name) { return onboarding().tour()->findChild<QLabel*>(name)->text(); }

    // Members are built in the order of declaration: the folder, the context and the notifier come
    // before core, which takes them, and core comes before sends. Changing the order would hand a
    // constructor something not yet built.
    QTemporaryDir data;
    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    SendController sends;
    // Declared after core and sends and so destroyed before them: child objects of the window go
    // while the two still exist.
    QWidget window;

private:
    Onboarding* m_onboarding = nullptr;
};

QString httpbinUrl()
{
    // Empty both when the variable is unset and when it is set to nothing; the callers skip in
    // either case.
    return qEnvironmentVariable("BRINDLET_HTTPBIN_URL");
}

// Status 0 stands for a send that got no answer; the body then holds its cause.
SendOutcome answer(int status, const char* body)
{
    if (status == 0) {
        const std::string cause(body);
        // The failure kind is read from the wording, case included: "SSL peer certificate or SSH
        // remote key was not OK" gives Tls, "Connection refused" gives Refused.
        const bool tls = cause.find("certificate") != std::string::npos;
        return std::unexpected(TransportFailure { tls ? FailureKind::Tls : FailureKind::Refused, cause });
    }
    // Every other status counts as an answered send, so 401 or 503 arrives as a Response and not
    // as a failure.
    Response response;
    response.metadata.status = status;
    response.body = body;
    return response;
}

} // namespace

// Qt Test runs each private slot as a test, with two exceptions: initTestCase runs once before the
// others, and a slot ending in _data only fills the table for the test of the same name, which
// then runs once per row.
class OnboardingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Applied before the first test, so that the widgets of all tests are built with a theme in
    // place.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void settingsFileWinsOverTheStoredFlags()
    {
        Fixture f;
        {
            // The inner scope makes QSettings write its values to the file in its destructor.
            // Without it, the keys could still be pending when start() reads the file.
            QSettings ini(f.iniPath(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("brindlet_has_seen_welcome"), QStringLiteral("true"));
            ini.setValue(QStringLiteral("brindlet_has_seen_tour"), QStringLiteral("yes"));
        }
        // The store is given the opposite of what the file will yield: both flags are true here,
        // while the file says "yes" for the tour and nothing about the examples. Both must be
        // false after start(), so the two sources are not merged.
        f.core.store().dispatch(ops::ui::SetHasSeenTour { true });
        f.core.store().dispatch(ops::ui::SetHasLoadedExamples { true });
        f.onboarding().start();
        QVERIFY(f.flags().hasSeenWelcome);
        // Only the text "true" sets a mark; a missing key unsets the flag.
        QVERIFY(!f.flags().hasSeenTour);
        QVERIFY(!f.flags().hasLoadedExamples);
    }

    void onlyAFirstRunIsGreeted()
    {
        Fixture first;
        first.onboarding().start();
        QVERIFY(first.onboarding().isFirstRun());
        // start() only schedules the dialog, so it must still be hidden right after the call. The
        // QTRY check below runs the event loop until the delay has passed.
        QVERIFY(!first.onboarding().welcomeDialog()->isVisible());
        QTRY_VERIFY(first.onboarding().welcomeDialog()->isVisible());

        // A user with a collection is never greeted, even without having dismissed the welcome.
        Fixture returning;
        returning.core.store().dispatch(ops::collection::AddCollection { "Mine", std::nullopt });
        returning.onboarding().start();
        QVERIFY(!returning.onboarding().isFirstRun());
        // That something does not appear can only be shown by outwaiting it; twice the delay
        // leaves room for a late timer.
        QTest::qWait(Onboarding::kWelcomeDelayMs * 2);
        QVERIFY(!returning.onboarding().welcomeDialog()->isVisible());
    }

    // A choice of -1 means no card at all: the test presses Escape instead, and the empty notice
    // says that no message may appear. The Examples card is left to
    // examplesSendTheirFirstRequestAndGreet, because it also sends a request.
    void everyWayOutOfTheWelcomeMarksItSeen_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("notice");
        QTest::newRow("postman") << int(WelcomeDialog::Choice::Postman)
                                 << QStringLiteral(
                                        "Use Import in the sidebar to import Postman collections.");
        QTest::newRow("git")
            << int(WelcomeDialog::Choice::Git)
            << QStringLiteral(
                   "Use Import → Folder (Git) in the sidebar to import from a folder/Git repository.");
        QTest::newRow("scratch") << int(WelcomeDialog::Choice::Scratch)
                                 << QStringLiteral("Welcome! Create your first collection from the sidebar.");
        QTest::newRow("escape") << -1 << QString();
    }
    void everyWayOutOfTheWelcomeMarksItSeen()
    {
        QFETCH(int, choice);
        QFETCH(QString, notice);
        Fixture f;
        f.onboarding().forceShowWelcome();
        WelcomeDialog* welcome = f.onboarding().welcomeDialog();
        if (choice < 0)
            QTest::keyClick(welcome, Qt::Key_Escape);
        else
            f.button(welcome, QStringLiteral("welcomeCard_%1").arg(choice))->click();
        QVERIFY(!welcome->isVisible());
        QVERIFY(f.flags().hasSeenWelcome);
        // Comparing the whole list also catches a second, unexpected notice.
        QCOMPARE(messagesOf(f.notifier), notice.isEmpty() ? QStringList {} : QStringList { notice });
        // The flag in the store is not enough: start() takes its flags from the file, so a mark
        // missing there would bring the welcome back at the next start.
        QCOMPARE(QSettings(f.iniPath(), QSettings::IniFormat)
                     .value(QStringLiteral("brindlet_has_seen_welcome"))
                     .toString(),
            QStringLiteral("true"));
    }

    void examplesLoadTwiceWithoutASecondEnvironment()
    {
        Fixture f;
        f.onboarding().loadExamples();
        f.onboarding().loadExamples();
        const State& state = f.core.store().state();
        QCOMPARE(state.collection.collections.size(), std::size_t(2));
        QCOMPARE(state.collection.collections[1].name, std::string("Example Collection (1)"));
        int examples = 0;
        // Each comparison adds 0 or 1, so the sum is the number of environments that carry the
        // example's id. A second load must leave it at 1, although it does add a second
        // collection.
        for (const Environment& environment : state.environment.environments)
            examples += environment.id == kExampleEnvironmentId;
        QCOMPARE(examples, 1);
        QCOMPARE(state.environment.activeEnvironmentId, std::optional<std::string>(kExampleEnvironmentId));

        // The second collection gets an id of its own, and the active collection and the draft's
        // source must both point to it and not to the first one. The active item still has the
        // fixed kFirstExampleItemId, so it is the collection id that tells the copies apart.
        const std::string added = state.collection.collections[1].id;
        QVERIFY(added != kExampleCollectionId);
        QCOMPARE(state.collection.activeCollectionId, std::optional(added));
        QCOMPARE(state.collection.activeItemId, std::optional<std::string>(kFirstExampleItemId));
        QCOMPARE(state.request.draft().url, std::string("{{jsonplaceholder_url}}/posts"));
        QCOMPARE(state.request.draft().sourceInfo->collectionId, added);
        QCOMPARE(state.request.draft().sourceInfo->requestName, std::string("Get All Posts"));
        QVERIFY(f.flags().hasLoadedExamples);
        QCOMPARE(QSettings(f.iniPath(), QSettings::IniFormat)
                     .value(QStringLiteral("brindlet_has_loaded_examples"))
                     .toString(),
            QStringLiteral("true"));

        // JSON bodies are written indented, the others keep the body defaults.
        const CollectionNode* create = findNode(state.collection.collections[0].items, "req-jp-create-post");
        QCOMPARE(create->requestItem().request.bodyType, std::string("json"));
        // An exact comparison: two spaces of indent, the keys in the order title, body, userId,
        // and no line break at the end.
        QCOMPARE(*create->requestItem().request.body.json,
            std::string("{\n  \"title\": \"My New Post\",\n  \"body\": \"This is the content of my "
                        "post.\",\n  \"userId\": 1\n}"));
    }

    void examplesSendTheirFirstRequestAndGreet()
    {
        if (httpbinUrl().isEmpty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        Fixture f;
        // The service may well run on this machine or in the local network, and a send to such an
        // address needs this permission.
        f.core.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
        // The echo service answers any path below /anything, "/posts" included.
        f.onboarding().settings().setValue(
            QStringLiteral("examples/jsonplaceholder_url"), httpbinUrl() + QStringLiteral("/anything"));
        // The address has to be set before the card is clicked. The first example asks for
        // {{jsonplaceholder_url}}/posts, which now becomes the service's address followed by
        // /anything/posts.
        f.onboarding().forceShowWelcome();
        f.button(f.onboarding().welcomeDialog(),
             QStringLiteral("welcomeCard_%1").arg(int(WelcomeDialog::Choice::Examples)))
            ->click();
        // The click returns before the send begins; it starts on a later turn of the event loop,
        // which the QTRY check below keeps running.
        QVERIFY(!f.sends.busy());
        QTRY_VERIFY_WITH_TIMEOUT(
            messagesOf(f.notifier)
                .contains(QStringLiteral("You just called a real API! Explore the response below.")),
            15000);
        QCOMPARE(f.sends.response()->metadata.status, 200);
    }

    // Emoji need a colour font most machines lack: they show as empty boxes.
    void welcomeHelpAndTourDrawIconsNotEmoji()
    {
        // Lists the texts of labels and buttons under root that hold a surrogate, as every
        // character above U+FFFF does and most emoji do, or a symbol from U+2600 to U+27FF. Plain
        // arrows such as "→" (U+2192) lie below that range and pass.
        const auto emojiIn = [](const QWidget& root) {
            QStringList found;
            const auto check = [&found](const QString& text) {
                // There is no break, so one surrogate pair lists its text twice. That does no
                // harm, as only an empty list passes.
                for (const QChar c : text) {
                    if (c.isSurrogate() || (c.unicode() >= 0x2600 && c.unicode() < 0x2800))
                        found << text;
                }
            };
            for (const QLabel* label : root.findChildren<QLabel*>())
                check(label->text());
            for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
                check(button->text());
            return found;
        };
        Fixture f;
        f.onboarding().forceShowWelcome();
        QCOMPARE(emojiIn(*f.onboarding().welcomeDialog()), QStringList());
        // Without a lower bound on the icons, a dialog that had lost its pictures altogether would
        // pass the emoji check too.
        QVERIFY(f.onboarding().welcomeDialog()->findChildren<IconLabel*>().size() >= 4);
        Diagnostics diagnostics(f.core.sender(), f.onboarding().settings());
        HelpDialog help(diagnostics, f.notifier, [] {});
        QCOMPARE(emojiIn(help), QStringList());
        QVERIFY(!help.findChild<QPushButton*>(QStringLiteral("helpTourButton"))->icon().isNull());
        f.onboarding().forceShowTour();
        QuickTour* tour = f.onboarding().tour();
        // Each round checks the step on show before it moves on, so five rounds cover all five
        // steps. The fifth click falls on the last step, where the same button reads "Get
        // Started".
        for (int step = 0; step < 5; ++step) {
            QCOMPARE(emojiIn(*tour), QStringList());
            QVERIFY(tour->findChild<IconLabel*>(QStringLiteral("tourIcon")) != nullptr);
            f.button(tour, QStringLiteral("tourNextButton"))->click();
        }
    }

    void tourStepsAndItsTwoWaysToComplete()
    {
        Fixture f;
        // The same dialog object serves every opening, so the pointer taken here stays good for
        // the whole test.
        QuickTour* tour = f.onboarding().tour();
        f.onboarding().forceShowTour();
        QCOMPARE(f.tourText(QStringLiteral("tourProgressText")), QStringLiteral("Step 1 of 5"));
        // One button has two roles: on the first step it skips the tour, on later steps it goes
        // back.
        QCOMPARE(f.button(tour, QStringLiteral("tourBackButton"))->text(), QStringLiteral("Skip Tour"));
        // The variable names the step that each click reaches: 2, 3, 4 and 5, so four clicks lead
        // from the first step to the last.
        for (int step = 2; step <= 5; ++step)
            f.button(tour, QStringLiteral("tourNextButton"))->click();
        QCOMPARE(f.tourText(QStringLiteral("tourTitle")), QStringLiteral("Import from Git"));
        QCOMPARE(f.button(tour, QStringLiteral("tourNextButton"))->text(), QStringLiteral("Get Started"));
        f.button(tour, QStringLiteral("tourBackButton"))->click();
        QCOMPARE(f.tourText(QStringLiteral("tourProgressText")), QStringLiteral("Step 4 of 5"));

        // Closing only hides it; the next opening starts over.
        tour->reject();
        QVERIFY(!f.flags().hasSeenTour);
        f.onboarding().forceShowTour();
        // step() counts from 0 and the progress text from 1, so 0 here is "Step 1 of 5".
        QCOMPARE(tour->step(), 0);

        // On the first step this is "Skip Tour". Unlike reject() above, skipping counts as
        // completing: it sets the flag and brings the closing notice.
        f.button(tour, QStringLiteral("tourBackButton"))->click();
        QVERIFY(!tour->isVisible());
        QVERIFY(f.flags().hasSeenTour);
        QCOMPARE(messagesOf(f.notifier),
            QStringList { QStringLiteral("Tour complete! Start exploring Brindlet.") });

        // The welcome's tour link counts as seeing the welcome and opens the tour.
        f.onboarding().forceShowWelcome();
        f.button(f.onboarding().welcomeDialog(), QStringLiteral("welcomeTourLink"))->click();
        QVERIFY(f.flags().hasSeenWelcome);
        QVERIFY(tour->isVisible());
        QCOMPARE(tour->step(), 0);

        // A reset has three effects to check: the open tour closes, the flags return to their
        // defaults, and the key leaves the file instead of being written as false.
        f.onboarding().resetAllOnboarding();
        QVERIFY(!tour->isVisible());
        QCOMPARE(*f.core.store().state().ui.onboarding, OnboardingFlags {});
        QVERIFY(
            !QSettings(f.iniPath(), QSettings::IniFormat).contains(QStringLiteral("brindlet_has_seen_tour")));
    }

    void helpSearchMatchesTextsAndKeywords_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // Taken in the order of helpEntries(), so the rows that expect all entries check the order
        // on screen as well.
        QStringList all;
        for (const HelpEntry& entry : helpEntries())
            all << entry.id;
        QTest::newRow("empty") << QString() << all;
        // A search of nothing but spaces counts as no search, though a space next to other text
        // does count, as the " api" row shows.
        QTest::newRow("blank") << QStringLiteral("   ") << all;
        // The search ignores case: "AUTH" finds entries whose texts spell it in small letters.
        QTest::newRow("through answers and a keyword")
            << QStringLiteral("AUTH")
            << QStringList { QStringLiteral("add-headers"), QStringLiteral("use-variables"),
                   QStringLiteral("authentication") };
        // Without the space, the keyword "api" of "send-request" would match too.
        QTest::newRow("a leading space is part of the search")
            << QStringLiteral(" api")
            << QStringList { QStringLiteral("what-variables"), QStringLiteral("what-collections"),
                   QStringLiteral("authentication") };
        QTest::newRow("keyword with a space")
            << QStringLiteral("question mark") << QStringList { QStringLiteral("query-params") };
        QTest::newRow("nothing") << QStringLiteral("zeppelin") << QStringList {};
    }
    void helpSearchMatchesTextsAndKeywords()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        Fixture f;
        Diagnostics diagnostics(f.core.sender(), f.onboarding().settings());
        bool tourStarted = false;
        HelpDialog help(diagnostics, f.notifier, [&] { tourStarted = true; });
        // isVisible() is true only when the parent widgets are shown too, so the checks below need
        // the dialog on screen.
        help.show();
        // For the "empty" row this types nothing, and the checks then describe the dialog as it
        // opens.
        QTest::keyClicks(help.findChild<QLineEdit*>(QStringLiteral("helpSearch")), search);
        QCOMPARE(help.shownEntries(), shown);
        auto* noMatch = help.findChild<QLabel*>(QStringLiteral("helpNoMatch"));
        QCOMPARE(noMatch->isVisible(), shown.isEmpty());
        if (shown.isEmpty())
            QVERIFY(noMatch->text().startsWith(QStringLiteral("No results for \"%1\"").arg(search)));
        auto* tour = help.findChild<QPushButton*>(QStringLiteral("helpTourButton"));
        // The offer to start the tour gives way to the results: it shows for a blank search and
        // hides for "AUTH", and also for "zeppelin", which finds nothing.
        QCOMPARE(tour->isVisible(), search.trimmed().isEmpty());
        if (tour->isVisible()) {
            // The click must both run the callback given to the constructor and close the dialog.
            tour->click();
            QVERIFY(tourStarted);
            QVERIFY(!help.isVisible());
        }
    }

    void diagnosticsJudgeEachAnswer_data()
    {
        // The first column is an index into Diagnostics::checks(): 0 connectivity, 1 TLS, 2
        // browser headers, 3 OAuth-style request. Status 0 makes answer() build a failed send from
        // the body, and the verdict joins "pass:" or "fail:" with the row's message.
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("verdict");
        // The word "certificate" makes answer() report a Tls failure, which gets a message of its
        // own; a refused connection shows its cause as it is.
        const QByteArray certificate = "SSL peer certificate or SSH remote key was not OK";
        QTest::newRow("connectivity fine")
            << 0 << 200 << QByteArray("{}") << QStringLiteral("pass:Connected successfully");
        QTest::newRow("connectivity refused")
            << 0 << 0 << QByteArray("Connection refused") << QStringLiteral("fail:Connection refused");
        QTest::newRow("connectivity 503") << 0 << 503 << QByteArray() << QStringLiteral("fail:HTTP 503");
        // A 301 can only arrive once the handshake is done, so it passes here. A 500 fails all the
        // same, as the row "tls 500" shows.
        QTest::newRow("tls redirect is fine")
            << 1 << 301 << QByteArray() << QStringLiteral("pass:TLS handshake successful");
        QTest::newRow("tls inspected")
            << 1 << 0 << certificate << QStringLiteral("fail:Certificate verification failed");
        QTest::newRow("tls 500") << 1 << 500 << QByteArray() << QStringLiteral("fail:Connection failed");
        QTest::newRow("no browser headers")
            << 2 << 200 << QByteArray(R"({"headers":{"Host":"h","User-Agent":"Brindlet/1.0"}})")
            << QStringLiteral("pass:No browser headers detected");
        // The names come back in lower case, and not in the order in which the answer lists them.
        QTest::newRow("browser headers")
            << 2 << 200 << QByteArray(R"({"headers":{"Sec-Fetch-Mode":"cors","Referer":"x"}})")
            << QStringLiteral("fail:Browser headers found: referer, sec-fetch-mode");
        QTest::newRow("headers not JSON") << 2 << 200 << QByteArray("<html>")
                                          << QStringLiteral("fail:The answer is not the echo service's JSON");
        QTest::newRow("oauth fine") << 3 << 200 << QByteArray(R"({"headers":{"Authorization":"Basic x"}})")
                                    << QStringLiteral("pass:OAuth-style requests will work");
        // The status is 200, yet the Origin header alone is enough to fail the check.
        QTest::newRow("origin added on the way")
            << 3 << 200 << QByteArray(R"({"headers":{"Origin":"proxy.corp.test"}})")
            << QStringLiteral("fail:Origin header detected");
        QTest::newRow("oauth 401") << 3 << 401 << QByteArray() << QStringLiteral("fail:Request failed");
    }
    void diagnosticsJudgeEachAnswer()
    {
        QFETCH(int, check);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, verdict);
        // Only the judging is tested and nothing is sent, so the two host names need not exist.
        const auto checks
            = Diagnostics::checks(QStringLiteral("http://echo.test/"), QStringLiteral("https://site.test"));
        const DiagnosticRow row = checks[std::size_t(check)].judge(answer(status, body.constData()));
        const QString result
            = (row.status == DiagnosticRow::Status::Pass ? QStringLiteral("pass:") : QStringLiteral("fail:"))
            + row.message;
        QCOMPARE(result, verdict);
        // The echo address was given with a slash at its end, and the slash must not be doubled
        // when "get" is added.
        QCOMPARE(checks[0].request.url, std::string("http://echo.test/get"));
        QCOMPARE(checks[3].request.body, std::optional<std::string>("grant_type=client_credentials"));
    }

    void diagnosticsRunAgainstTheEchoServer()
    {
        if (httpbinUrl().isEmpty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        Fixture f;
        f.onboarding().settings().setValue(QStringLiteral("diagnostics/echo_url"), httpbinUrl());
        f.onboarding().settings().setValue(QStringLiteral("diagnostics/tls_url"), httpbinUrl());
        Diagnostics diagnostics(f.core.sender(), f.onboarding().settings());
        // With an empty callback there is no tour to start, and the dialog must then leave the
        // button out altogether, not merely hide it.
        HelpDialog help(diagnostics, f.notifier, {});
        help.show();
        QVERIFY(!help.findChild<QPushButton*>(QStringLiteral("helpTourButton")));
        f.button(&help, QStringLiteral("diagnosticsToggle"))->click();
        QVERIFY(help.diagnosticsShown());
        QVERIFY(help.findChild<QWidget*>(QStringLiteral("diagnosticsIntro"))->isVisible());
        f.button(&help, QStringLiteral("runDiagnosticsButton"))->click();
        // The checks run in the background: the click returns while they are under way, and the
        // button shows that by its text.
        QVERIFY(diagnostics.running());
        QCOMPARE(
            f.button(&help, QStringLiteral("runDiagnosticsButton"))->text(), QStringLiteral("Running..."));
        QTRY_VERIFY_WITH_TIMEOUT(!diagnostics.running(), 20000);
        QStringList results;
        for (const DiagnosticRow& row : diagnostics.rows())
            results << row.name + QStringLiteral(": ") + row.message;
        // On a failure the log lists each row as "name: message", which tells which of the checks
        // went wrong.
        QVERIFY2(diagnostics.allPassed(), qPrintable(results.join(QLatin1Char('\n'))));
        QVERIFY(help.findChild<QWidget*>(QStringLiteral("diagnosticsVerdict")) != nullptr);

        // The rows outlive the dialog: a new help dialog shows the last run.
        HelpDialog again(diagnostics, f.notifier, {});
        again.show();
        f.button(&again, QStringLiteral("diagnosticsToggle"))->click();
        QVERIFY(again.findChild<QWidget*>(QStringLiteral("diagnosticRow_3")) != nullptr);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots. The include
// below brings in the moc code that Q_OBJECT needs when the class stands in a .cpp file.
QTEST_MAIN(OnboardingTest)
#include "OnboardingTest.moc"
