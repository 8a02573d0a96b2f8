/*
 * Drives the collection runner dialog from its settings through a run to the finished view,
 * checking the labels, timeline, notices and history that each run leaves. A Fixture loads one
 * collection, "Smoke", into a core's store and opens the dialog on it; tests then press buttons by
 * object name and wait for the view to change. The tests that send real requests need an httpbin
 * server, whose address comes from an environment variable, and skip without it. Port 9 on
 * loopback serves as an address where nobody listens.
 */
#include "ui/runner/CollectionRunnerDialog.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/FileSaver.h"
#include "ui/Theme.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/runner/RunTimeline.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace brindlet;

namespace {

// Keeps each notice in order of arrival instead of showing it, so tests can compare the exact
// messages of one kind.
class RecordingNotifier final : public Notifier {
public:
    void notify(Notice notice) override { notices.push_back(std::move(notice)); }
    QStringList texts(NoticeKind kind) const
    {
        QStringList result;
        for (const Notice& notice : notices) {
            if (notice.kind == kind)
                result << QString::fromStdString(notice.message);
        }
        return result;
    }
    std::vector<Notice> notices;
};

CollectionNode request(std::string id, std::string name, std::string url)
{
    RequestItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.request.method = "GET";
    item.request.url = std::move(url);
    return CollectionNode { item };
}

// Folders can hold folders, so nesting these calls builds a tree of any depth.
CollectionNode folder(std::string id, std::string name, std::vector<CollectionNode> items)
{
    Folder value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.items = std::move(items);
    return CollectionNode { value };
}

// Base address of the httpbin server. An unset variable gives an empty string, which the tests
// take as the signal to skip.
std::string httpbin()
{
    const char* base = std::getenv("BRINDLET_HTTPBIN_URL");
    return base ? std::string(base) : std::string();
}

// The core keeps a pointer to `context` and uses `notifier`, and the dialog uses the core, so the
// members are declared in that order and destroyed in reverse. The store is filled before the
// dialog opens, because openFor looks the collection up by its id. The core gets no data folder
// here.
struct Fixture {
    explicit Fixture(std::vector<CollectionNode> items)
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        Collection collection;
        collection.id = "c1";
        collection.name = "Smoke";
        collection.items = std::move(items);
        core.store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { { collection }, SnapshotMode::Replace });
        // The runs go to local test servers, which the address rules hold back by default.
        core.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
        dialog = std::make_unique<CollectionRunnerDialog>(core);
        dialog->openFor(QStringLiteral("c1"));
    }

    // Looks a widget up by object name and type. A missing or differently typed one ends the test
    // program with its name, so callers need no null check.
    template <typename T = QWidget> T* child(const char* name) const
    {
        auto* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }
    void press(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    // Runs the event loop until the finished view shows, and returns false on a timeout. The run
    // itself needs those events, so a plain sleep would never see it end.
    bool waitForEnd(int timeoutMs = 20'000) const
    {
        return QTest::qWaitFor(
            [this] { return dialog->view() == CollectionRunnerDialog::View::Finished; }, timeoutMs);
    }
    // One text per row, title and status joined by a colon, such as "Fine:success". A single
    // comparison then covers order, number and outcome.
    QStringList timeline() const
    {
        const auto* model = child<RunTimeline>("runTimeline")->timelineModel();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            rows << index.data().toString() + QLatin1Char(':')
                    + index.data(RunTimelineModel::StatusRole).toString();
        }
        return rows;
    }
    // Empty when no run has finished yet, so a comparison fails cleanly instead of reading a
    // missing result.
    std::string lastResultStatus() const
    {
        return dialog->lastResult() ? dialog->lastResult()->status : std::string();
    }
    const std::vector<HistoryEntry>& history() { return core.store().state().history.entries; }

    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    std::unique_ptr<CollectionRunnerDialog> dialog;
};

} // namespace

class CollectionRunnerDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void durationsReadAsTheyShouldTable()
    {
        // The cases sit on the edges of the format: zero is a dash, up to 999 is in milliseconds,
        // and from 1000 on it is seconds with two decimals, where 12345 ms rounds to 12.35s.
        const std::vector<std::pair<std::int64_t, QString>> cases {
            { 0, QStringLiteral("-") },
            { 1, QStringLiteral("1ms") },
            { 999, QStringLiteral("999ms") },
            { 1000, QStringLiteral("1.00s") },
            { 12'345, QStringLiteral("12.35s") },
        };
        for (const auto& [ms, expected] : cases)
            QCOMPARE(formatRunDuration(ms), expected);
    }

    void settingsDescribeTheCollectionAndKeepTheirRules()
    {
        // Three requests at three depths: one at the top, one in a folder and one in a folder
        // inside that. The total of 3 shows that the count goes through the whole tree and leaves
        // the folders themselves out.
        Fixture f({ request("r1", "One", "http://127.0.0.1:9/a"),
            folder("f", "Folder",
                { request("r2", "Two", "x"), folder("g", "Deeper", { request("r3", "Three", "y") }) }) });
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Run Collection: Smoke"));
        QCOMPARE(f.text("runnerTotalRequests"), QStringLiteral("Total requests: 3"));

        // The active environment is chosen on opening; clearing it says so.
        const auto& active = f.core.store().state().environment;
        auto* environment = f.child<QComboBox>("runnerEnvironment");
        // The clear button is pressed only if an environment was active, so the checks that follow
        // hold either way.
        if (active.activeEnvironmentId) {
            QVERIFY(environment->currentIndex() >= 0);
            f.press("runnerClearEnvironment");
        }
        QCOMPARE(environment->currentIndex(), -1);
        QCOMPARE(f.text("runnerEnvironmentInfo"), QStringLiteral("Environment: No environment selected"));

        // A delay locks the parallel switch where it stood.
        auto* parallel = f.child<ToggleSwitch>("runnerParallel");
        parallel->setChecked(true);
        f.child<QSpinBox>("runnerDelay")->setValue(2);
        QVERIFY(!parallel->isEnabled());
        QVERIFY(parallel->isChecked());
        // An emptied delay field counts as no delay, and that releases the parallel switch again.
        f.child<QSpinBox>("runnerDelay")->clear();
        QVERIFY(parallel->isEnabled());

        QCOMPARE(f.child<QPushButton>("runnerPrimaryButton")->text(), QStringLiteral("Run Collection"));
    }

    void aRunCountsJudgesAndRecordsEveryRequest()
    {
        const std::string base = httpbin();
        if (base.empty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        // One request for each way a run can turn out: a 200 passes, a 404 fails on its status,
        // {{nothing}} fails because no variable has that name, and port 9 fails to connect. That
        // gives the 1 passed and 3 failed checked below.
        Fixture f({ request("ok", "Fine", base + "/status/200"),
            folder("f", "Folder",
                { request("missing", "Not there", base + "/status/404"),
                    request("unresolved", "Placeholder", base + "/anything/{{nothing}}") }),
            request("down", "Nobody listens", "http://127.0.0.1:9/closed") });
        f.press("runnerClearEnvironment");
        // An emptied iterations field counts as one pass.
        f.child<QSpinBox>("runnerIterations")->clear();
        // Watches the timeline's model through the whole run, rows arriving as requests finish.
        QAbstractItemModelTester tester(f.child<RunTimeline>("runTimeline")->timelineModel(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The same button starts and stops a run, so its text is checked right after the press.
        f.press("runnerPrimaryButton");
        QCOMPARE(f.dialog->view(), CollectionRunnerDialog::View::Running);
        QCOMPARE(f.child<QPushButton>("runnerPrimaryButton")->text(), QStringLiteral("Stop"));
        QVERIFY(f.waitForEnd());

        QCOMPARE(f.text("runnerPassed"), QStringLiteral("1"));
        QCOMPARE(f.text("runnerFailed"), QStringLiteral("3"));
        // Progress measures requests handled, not passed, so it reaches 100 with three failures.
        // The failures show in the bar's tone instead.
        QCOMPARE(f.child<QProgressBar>("runnerProgress")->value(), 100);
        QCOMPARE(
            f.child<QProgressBar>("runnerProgress")->property("tone").toString(), QStringLiteral("error"));
        QCOMPARE(f.text("runnerOutcome"), QStringLiteral("3 of 4 requests failed"));
        QCOMPARE(
            f.text("runnerCompleted"), QStringLiteral("4 of 4 requests ran: 1 passed, 3 failed, 0 skipped"));
        QVERIFY(f.text("runnerDuration").startsWith(QStringLiteral("Total duration: ")));
        // The rows follow the order of the tree, with the folder's two requests between the
        // top-level ones and no row for the folder.
        QCOMPARE(f.timeline(),
            QStringList(
                { "Fine:success", "Not there:failed", "Placeholder:failed", "Nobody listens:failed" }));
        const auto* model = f.child<RunTimeline>("runTimeline")->timelineModel();
        // Only the first 13 characters are compared, which is exactly "Status: 200 |"; what
        // follows varies from run to run.
        QCOMPARE(model->index(0).data(RunTimelineModel::DetailRole).toString().left(13),
            QStringLiteral("Status: 200 |"));
        // The error names the variable that could not be resolved.
        QVERIFY(
            model->index(2).data(RunTimelineModel::ErrorRole).toString().contains(QStringLiteral("nothing")));
        QCOMPARE(f.notifier.texts(NoticeKind::Warning),
            QStringList { QStringLiteral("Collection run finished: 3 of 4 requests failed.") });

        // One history entry per request, tagged with the collection; a dead server has no status.
        QCOMPARE(f.history().size(), std::size_t(4));
        for (const HistoryEntry& entry : f.history())
            QCOMPARE(entry.tags, std::vector<std::string> { "collection:Smoke" });
        // A history id starts with the id of its request and a dash, which is how the entry for
        // the dead address is found.
        const auto down = std::find_if(f.history().begin(), f.history().end(),
            [](const HistoryEntry& entry) { return entry.id.starts_with("down-"); });
        QVERIFY(down != f.history().end());
        QVERIFY(!down->status.has_value());
    }

    void stopSkipsTheRestAndRunAgainRepeatsTheSettings()
    {
        const std::string base = httpbin();
        if (base.empty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        Fixture f({ request("a", "First", base + "/status/200"), request("b", "Second", base + "/status/200"),
            request("c", "Third", base + "/status/200") });
        // The delay leaves a gap after the first request in which the stop below can arrive before
        // the second one is sent.
        f.child<QSpinBox>("runnerDelay")->setValue(1);
        f.press("runnerPrimaryButton");
        // Waits for exactly one pass, so the stop falls between the first and second request and
        // the counts that follow are fixed.
        QTRY_COMPARE_WITH_TIMEOUT(f.text("runnerPassed"), QStringLiteral("1"), 10'000);
        f.press("runnerPrimaryButton");
        QCOMPARE(f.notifier.texts(NoticeKind::Info).value(0), QStringLiteral("Stopping collection run..."));
        QVERIFY(f.waitForEnd());
        // Requests that never ran keep a row, marked as skipped, so a stopped run still shows the
        // whole collection.
        QCOMPARE(f.timeline(), QStringList({ "First:success", "Second:skipped", "Third:skipped" }));
        QCOMPARE(f.notifier.texts(NoticeKind::Info).value(1),
            QStringLiteral("Collection run stopped: 1 of 3 requests ran, 0 failed."));
        QCOMPARE(f.text("runnerOutcome"), QStringLiteral("Run stopped"));
        QCOMPARE(
            f.text("runnerCompleted"), QStringLiteral("1 of 3 requests ran: 1 passed, 0 failed, 2 skipped"));
        // All the requests that ran did pass, but a stopped run is reported as information and not
        // as a success.
        QVERIFY(f.notifier.texts(NoticeKind::Success).isEmpty());
        QCOMPARE(f.lastResultStatus(), std::string("stopped"));

        // The same settings again, this time to the end and over two passes.
        f.dialog->openFor(QStringLiteral("c1"));
        f.child<QSpinBox>("runnerIterations")->setValue(2);
        f.press("runnerPrimaryButton");
        QVERIFY(f.waitForEnd());
        // Starts the next run straight from the finished view. Six requests in its notice, as in
        // the one before, show that the two iterations were kept.
        f.press("runnerRunAgainButton");
        QCOMPARE(f.dialog->view(), CollectionRunnerDialog::View::Running);
        QVERIFY(f.waitForEnd());
        QCOMPARE(f.notifier.texts(NoticeKind::Success),
            QStringList({ QStringLiteral("Collection run passed: all 6 requests passed across 2 iterations."),
                QStringLiteral("Collection run passed: all 6 requests passed across 2 iterations.") }));
        QCOMPARE(f.text("runnerOutcome"), QStringLiteral("All requests passed"));
        // Six rows and not twelve: a new run clears the timeline of the last one.
        QCOMPARE(f.timeline().size(), 6);
        // History adds up over the runs: three entries from the stopped one, where skipped
        // requests are recorded too, then two full runs of 3 requests times 2 iterations.
        QCOMPARE(f.history().size(), std::size_t(3 + 6 + 6));
    }

    void aStopDuringIterationsCountsWhatNeverRanAsSkipped()
    {
        const std::string base = httpbin();
        if (base.empty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        Fixture f(
            { request("a", "First", base + "/status/200"), request("b", "Second", base + "/status/200") });
        // Two requests over three iterations make 6 in total. Stopping after 3 means the first
        // pass is complete and the second is half done, so 3 are skipped: one from the second pass
        // and both from the third.
        f.child<QSpinBox>("runnerIterations")->setValue(3);
        f.child<QSpinBox>("runnerDelay")->setValue(1);
        f.press("runnerPrimaryButton");
        QTRY_COMPARE_WITH_TIMEOUT(f.text("runnerPassed"), QStringLiteral("3"), 20'000);
        f.press("runnerPrimaryButton");
        QVERIFY(f.waitForEnd());
        QCOMPARE(
            f.text("runnerCompleted"), QStringLiteral("3 of 6 requests ran: 3 passed, 0 failed, 3 skipped"));
        // The notice counts the iterations that were begun, 2 of the 3 asked for.
        QCOMPARE(f.notifier.texts(NoticeKind::Info).value(1),
            QStringLiteral("Collection run stopped: 3 of 6 requests ran across 2 iterations, 0 failed."));
    }

    void aResultOpensWithItsTestsAndTheReportIsSaved()
    {
        const std::string base = httpbin();
        if (base.empty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        CollectionNode checked = request("get", "Echo", base + "/get");
        // The first test passes on a 200. The second must fail, because /get echoes the request's
        // headers and so $.headers exists. The request then counts as failed although its status
        // was fine.
        checked.requestItem().request.assertions
            = std::vector<Assertion> { { "", "status", "", "equals", "200", true, {} },
                  { "has no headers", "jsonPath", "$.headers", "notExists", "", true, {} } };
        Fixture f({ checked });
        f.press("runnerPrimaryButton");
        QVERIFY(f.waitForEnd());
        QCOMPARE(f.text("runnerOutcome"), QStringLiteral("The request failed"));

        auto* timeline = f.child<RunTimeline>("runTimeline");
        // Emits the signal that activating the first row would send, without depending on where
        // the row is drawn.
        Q_EMIT timeline->activated(timeline->timelineModel()->index(0));
        auto* opened = f.dialog->findChild<QDialog*>(QStringLiteral("runResultDialog"));
        QVERIFY(opened);
        auto* rows = opened->findChild<QTreeWidget*>(QStringLiteral("testResults"));
        QVERIFY(rows);
        QCOMPARE(rows->topLevelItemCount(), 2);
        // Column 0 holds the verdict and column 1 the name of the test, in the order the
        // assertions were given.
        QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Passed"));
        QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("has no headers"));
        QCOMPARE(rows->topLevelItem(1)->text(0), QStringLiteral("Failed"));
        opened->close();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.xml"));
        // Sets the file name for the next save ahead of time, so the save below writes to this
        // path without anyone choosing one.
        FileSaver::setNextFileName(path);
        auto* save = f.child<QPushButton>("runnerSaveReportButton");
        // The save button offers its formats in a menu, and the second entry is the XML report.
        save->menu()->actions().at(1)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        // The failure message joins the assertion's name with the reason it failed.
        QVERIFY2(xml.contains(QStringLiteral(
                     "<failure message=\"has no headers: the value exists\" type=\"assertion\">")),
            qPrintable(xml));
    }

    void closingWhileRunningStopsTheRun()
    {
        const std::string base = httpbin();
        if (base.empty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        // The first request takes about a second to answer, so it is still under way when the
        // dialog is closed.
        Fixture f({ request("a", "First", base + "/delay/1"), request("b", "Second", base + "/status/200") });
        f.press("runnerPrimaryButton");
        f.press("runnerCloseButton");
        // Closing hides the dialog at once, while the run needs a little longer to wind down, so
        // its end is awaited separately.
        QVERIFY(!f.dialog->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !f.dialog->running(); }, 10'000));
        QCOMPARE(f.lastResultStatus(), std::string("stopped"));
        // Both requests get an entry, although the stop came before the run had finished.
        QCOMPARE(f.history().size(), std::size_t(2));
    }
};

QTEST_MAIN(CollectionRunnerDialogTest)
#include "CollectionRunnerDialogTest.moc"
