/*
 * Exercises the request history UI and the rules behind it with Qt Test. Pure functions such as
 * relativeTime, filteredEntries and reopenedRequest get hand-built entries, while the widget tests
 * build a Fixture, dispatch entries into its store and put a panel or list over that same store.
 * They then click or call and compare what the widgets show with what the store holds. Widgets are
 * found by object name, so renaming one in the UI breaks the tests here. A confirmation is
 * answered ahead of time through ConfirmDialog::setNextAnswer, which has to run before the action
 * that asks.
 */
#include "ui/history/HistoryPanel.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "support/RecordingNotifier.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/ElidedLabel.h"
#include "ui/EmptyState.h"
#include "ui/SendController.h"
#include "ui/Theme.h"
#include "ui/history/HistoryDetailsDialog.h"
#include "ui/history/HistoryListModel.h"
#include "ui/history/HistoryRow.h"
#include "ui/history/HistoryRules.h"
#include "ui/history/SavedRequestsList.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace brindlet;

namespace {

// Durations are in milliseconds and 64 bits wide: the longest one used, 3653 * kDay, is about
// 3.2e11 and would overflow a 32-bit int.
constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// A fixed current time, handed to relativeTime and the details dialog so that their texts don't
// depend on the clock. The panel is not given it, so the panel tests check order and never a
// relative time.
constexpr qint64 kNow = 1'800'000'000'000;

// Searches all descendants for the object name and the type together, so a widget of the right
// name but another type counts as not found. A miss ends the whole run through qFatal, which lets
// callers use the result without a null check. To test that a widget is absent, call findChild
// directly instead.
template <typename T = QWidget> T* find(const QObject& root, const char* name)
{
    auto* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no widget named %s", name);
    return found;
}

// Describes an entry by its differences from a successful GET. Tests fill it with designated
// initializers, which must follow the order of declaration here, so moving a field can stop the
// tests from compiling.
struct EntrySpec {
    const char* id;
    const char* method = "GET";
    const char* url = "https://api.test/items";
    // An empty status means that the send failed before any response came back.
    std::optional<int> status = 200;
    std::int64_t timestamp = kNow;
    std::vector<std::string> tags = {};
    const char* notes = nullptr;
    bool favorite = false;
};

// Turns a spec into an entry that has either a response or an error, never both, depending on
// whether a status is set. Notes and the favourite flag stay unset unless the spec gives them, so
// the tests also cover entries that lack these fields rather than holding empty ones.
HistoryEntry makeEntry(const EntrySpec& spec)
{
    HistoryEntry entry;
    entry.id = spec.id;
    entry.timestamp = spec.timestamp;
    entry.request.method = spec.method;
    entry.request.url = spec.url;
    entry.status = spec.status;
    // rowsShowStatusAndDuration expects this value as "120 ms".
    entry.duration = 120;
    if (spec.status) {
        Response response;
        response.metadata.status = *spec.status;
        response.body = "{\"ok\":true}";
        entry.response = response;
    } else {
        entry.error = "Connection refused";
    }
    if (!spec.tags.empty())
        entry.tags = spec.tags;
    if (spec.notes)
        entry.notes = spec.notes;
    if (spec.favorite)
        entry.isFavorite = true;
    return entry;
}

// Member order matters: core is built from context and notices, and sends from core, so each must
// be declared after what it uses. Tests declare the Fixture before their panel or list, so the
// widget is destroyed first, while the store it watches still exists.
struct Fixture {
    RecordingNotifier notices;
    QObject context;
    AppCore core { &context, std::nullopt, notices, [](std::string_view) {} };
    SendController sends { core };

    /// Records sends oldest first, as they would have happened.
    void record(const EntrySpec& spec, std::optional<std::string> body = std::nullopt)
    {
        HistoryEntry entry = makeEntry(spec);
        // A given body replaces the default one in the response and is also cached under the
        // entry's id below. Without a body the entry keeps its default response body but gets
        // nothing in the cache.
        if (body && entry.response)
            entry.response->body = *body;
        core.store().dispatch(ops::history::AddHistoryEntry { entry });
        if (body)
            core.store().dispatch(ops::responseBodyCache::CacheBody { entry.id, *body });
    }
    // Refers to the live state; the tests call it again after each change instead of keeping the
    // reference.
    const std::vector<HistoryEntry>& entries() { return core.store().state().history.entries; }
};

// Reads the ids in model order, so a comparison checks sorting as well as content. An empty model
// gives an empty list.
QStringList listedIds(const HistoryListModel& model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row).data(HistoryListModel::IdRole).toString();
    return ids;
}

/// Rows of earlier renderings are deleted later; this lets them go first.
void dropOldRows()
{
    // Deferred deletes normally wait for the event loop, which these tests don't return to between
    // steps. Passing nullptr flushes them for all objects, not just the rows of one panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Flushes the old rows first, since a replaced row with the same id would still be among the
// panel's children and could be returned in place of the current one. Look the row up again after
// each action: a pointer kept across a re-render may dangle.
HistoryRow* rowFor(const HistoryPanel& panel, const QString& id)
{
    dropOldRows();
    for (HistoryRow* row : panel.findChildren<HistoryRow*>()) {
        if (row->entryId() == id)
            return row;
    }
    // qFatal does not return, so no return statement is needed after it.
    qFatal("no row for %s", qPrintable(id));
}

} // namespace

// Qt Test runs each private slot as a test function. A slot with the _data suffix fills the table
// for the test of the same name, which then runs once per row; QFETCH reads the columns by name,
// so names and types must agree in both.
class HistoryPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots, so the theme is in place before the first widget is built.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    // Rows sit on both sides of the points where the wording changes. Elapsed is now minus then,
    // so a negative value lies in the future.
    void relativeTimesFollowTheRoundedUnits_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << qint64(0) << "a few seconds ago";
        QTest::newRow("44 s") << 44 * kSecond << "a few seconds ago";
        // 44,600 ms is 44.6 s, which rounds to 45 and reads as a minute. Cutting off the fraction
        // would give 44 and "a few seconds ago".
        QTest::newRow("44.6 s rounds up") << 44 * kSecond + 600 << "a minute ago";
        QTest::newRow("89 s") << 89 * kSecond << "a minute ago";
        // 90 s is 1.5 minutes, and the half rounds up to 2.
        QTest::newRow("90 s is 2 minutes") << 90 * kSecond << "2 minutes ago";
        QTest::newRow("44 min") << 44 * kMinute << "44 minutes ago";
        QTest::newRow("45 min") << 45 * kMinute << "an hour ago";
        QTest::newRow("89 min") << 89 * kMinute << "an hour ago";
        QTest::newRow("90 min") << 90 * kMinute << "2 hours ago";
        QTest::newRow("21 h") << 21 * kHour << "21 hours ago";
        QTest::newRow("22 h") << 22 * kHour << "a day ago";
        QTest::newRow("35 h") << 35 * kHour << "a day ago";
        QTest::newRow("36 h") << 36 * kHour << "2 days ago";
        QTest::newRow("25 d") << 25 * kDay << "25 days ago";
        QTest::newRow("26 d") << 26 * kDay << "a month ago";
        QTest::newRow("45 d") << 45 * kDay << "a month ago";
        QTest::newRow("46 d") << 46 * kDay << "2 months ago";
        QTest::newRow("300 d") << 300 * kDay << "10 months ago";
        QTest::newRow("330 d") << 330 * kDay << "a year ago";
        // 517 days is about 1.42 years and rounds to one; 548 days in the next row is about 1.50
        // and rounds to two.
        QTest::newRow("17 months") << 517 * kDay << "a year ago";
        QTest::newRow("18 months") << 548 * kDay << "2 years ago";
        QTest::newRow("10 years") << 3653 * kDay << "10 years ago";
        // Subtracting a negative elapsed time puts the timestamp three hours after kNow, which
        // changes the wording from "ago" to "in".
        QTest::newRow("future") << -3 * kHour << "in 3 hours";
        QTest::newRow("near future") << -10 * kSecond << "in a few seconds";
    }

    void relativeTimesFollowTheRoundedUnits()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, text);
        QCOMPARE(relativeTime(kNow - elapsed, kNow), text);
    }

    // Each row sets some filters and names the ids expected to remain, out of the six entries
    // built in the test. An empty string, StatusFilter::Any, an empty tag list and a zero time
    // each stand for a filter that is not set.
    void filtersNarrowTheList_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("favorites");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("listed");
        const QStringList all { "ok", "missing", "failed", "created", "broken", "moved" };
        const auto any = int(StatusFilter::Any);
        QTest::newRow("nothing set") << ""
                                     << "" << any << false << QStringList() << qint64(0) << qint64(0) << all;
        // "missing" matches through its status 404, "moved" through its URL, which ends in
        // 404-page although its status is 301.
        QTest::newRow("search by status or URL") << "404"
                                                 << "" << any << false << QStringList() << qint64(0)
                                                 << qint64(0) << QStringList { "missing", "moved" };
        // "created" has the tag smoke. "broken" is tagged nightly and matches only through its
        // notes, "Smoke test failed".
        QTest::newRow("search in notes and tags, any case")
            << "SMOKE"
            << "" << any << false << QStringList() << qint64(0) << qint64(0)
            << QStringList { "created", "broken" };
        QTest::newRow("method is exact")
            << ""
            << "POST" << any << false << QStringList() << qint64(0) << qint64(0) << QStringList { "created" };
        // "failed" has no status at all, yet counts as an error beside 404 and 503.
        QTest::newRow("errors only: failures and 400 up")
            << ""
            << "" << int(StatusFilter::ErrorsOnly) << false << QStringList() << qint64(0) << qint64(0)
            << QStringList { "missing", "failed", "broken" };
        QTest::newRow("2xx") << ""
                             << "" << int(StatusFilter::Success) << false << QStringList() << qint64(0)
                             << qint64(0) << QStringList { "ok", "created" };
        QTest::newRow("3xx") << ""
                             << "" << int(StatusFilter::Redirect) << false << QStringList() << qint64(0)
                             << qint64(0) << QStringList { "moved" };
        // This filter goes by the status code, so "failed", which has none, drops out here
        // although ErrorsOnly keeps it.
        QTest::newRow("5xx leaves failures out")
            << ""
            << "" << int(StatusFilter::ServerError) << false << QStringList() << qint64(0) << qint64(0)
            << QStringList { "broken" };
        QTest::newRow("favourites tab")
            << ""
            << "" << any << true << QStringList() << qint64(0) << qint64(0) << QStringList { "created" };
        // One shared tag is enough: "created" has only smoke and "broken" only nightly.
        QTest::newRow("any of the tags") << ""
                                         << "" << any << false << QStringList { "smoke", "nightly" }
                                         << qint64(0) << qint64(0) << QStringList { "created", "broken" };
        // "broken" lies exactly on the lower bound and "failed" exactly on the upper one, and both
        // stay. "missing", half an hour old, and "moved", four hours old, fall outside.
        QTest::newRow("date range is inclusive")
            << ""
            << "" << any << false << QStringList() << kNow - 3 * kHour << kNow - kHour
            << QStringList { "failed", "created", "broken" };
        // With only the start set the range is ignored, so entries older than one hour stay
        // listed.
        QTest::newRow("one end of the range is no range")
            << ""
            << "" << any << false << QStringList() << kNow - kHour << qint64(0) << all;
        // All the filters must hold at once: "ok" fails on status, "created" on method, and
        // "moved" has no "api" in its URL.
        QTest::newRow("filters combine")
            << "api"
            << "GET" << int(StatusFilter::ErrorsOnly) << false << QStringList() << qint64(0) << qint64(0)
            << QStringList { "missing", "failed", "broken" };
    }

    void filtersNarrowTheList()
    {
        QFETCH(QString, search);
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(bool, favorites);
        QFETCH(QStringList, tags);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, listed);
        // Listed from newest to oldest, which is also the order the expected ids use. A new entry
        // here must be added to each row of the table that it matches.
        const std::vector<HistoryEntry> entries {
            makeEntry({ .id = "ok", .timestamp = kNow }),
            makeEntry({ .id = "missing", .status = 404, .timestamp = kNow - kHour / 2 }),
            makeEntry({ .id = "failed", .status = std::nullopt, .timestamp = kNow - kHour }),
            makeEntry({ .id = "created",
                .method = "POST",
                .status = 201,
                .timestamp = kNow - 2 * kHour,
                .tags = { "smoke" },
                .favorite = true }),
            makeEntry({ .id = "broken",
                .status = 503,
                .timestamp = kNow - 3 * kHour,
                .tags = { "nightly" },
                .notes = "Smoke test failed" }),
            makeEntry({ .id = "moved",
                .url = "https://other.test/404-page",
                .status = 301,
                .timestamp = kNow - 4 * kHour }),
        };
        HistoryFilter filter;
        filter.search = search;
        filter.method = method;
        filter.status = static_cast<StatusFilter>(status);
        filter.favoritesOnly = favorites;
        for (const QString& tag : tags)
            filter.tags.push_back(tag.toStdString());
        // Zero leaves the bound unset instead of making it the epoch, so the test can cover a
        // range with one end missing.
        if (from != 0)
            filter.from = from;
        if (to != 0)
            filter.to = to;
        QStringList ids;
        for (const HistoryEntry* entry : filteredEntries(entries, filter, false))
            ids << QString::fromStdString(entry->id);
        QCOMPARE(ids, listed);
    }

    // The panel is built over an empty store, so each record below reaches the model as a live
    // change.
    void theListSortsByTimeAndFollowsTheStore()
    {
        Fixture f;
        HistoryPanel panel(f.core, f.sends);
        // Checks the model's signals and indexes on every change and reports a violation as a test
        // failure. It has to exist before the first record to watch the insertions.
        QAbstractItemModelTester tester(
            panel.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Recorded out of time order: the list sorts by the entries' times, not by position.
        f.record({ .id = "middle", .timestamp = kNow - kHour });
        f.record({ .id = "oldest", .timestamp = kNow - 2 * kHour });
        f.record({ .id = "newest", .timestamp = kNow });
        QCOMPARE(listedIds(*panel.model()), (QStringList { "newest", "middle", "oldest" }));
        // One click turns the order to oldest first. The deletion that follows must keep that
        // order, not fall back to newest first.
        find<QToolButton>(panel, "historySort")->click();
        QCOMPARE(listedIds(*panel.model()), (QStringList { "oldest", "middle", "newest" }));
        f.core.store().dispatch(ops::history::DeleteHistoryEntry { "middle" });
        QCOMPARE(listedIds(*panel.model()), (QStringList { "oldest", "newest" }));
        panel.setSearchText(QStringLiteral("nothing like this"));
        QCOMPARE(panel.model()->rowCount(), 0);
    }

    // Tells two empty states apart: no history at all, and history that the current filters hide.
    void emptyListsSayWhy()
    {
        Fixture f;
        HistoryPanel panel(f.core, f.sends);
        auto* empty = find<EmptyState>(panel, "historyEmpty");
        QCOMPARE(empty->heading(), QStringLiteral("No Request History"));
        QCOMPARE(empty->text(), QStringLiteral("Make API requests to see your history here"));
        f.record({ .id = "plain" });
        // The favourites tab with no favourite entry is a filter that matches nothing.
        find<QTabBar>(panel, "historyTabs")->setCurrentIndex(1);
        QCOMPARE(empty->heading(), QStringLiteral("No matching requests found"));
        // This panel is never shown, so isVisible would be false whatever the badge's state.
        // isVisibleTo asks whether the badge would appear if the panel did.
        QVERIFY(!find<QLabel>(panel, "historyFavoriteBadge")->isVisibleTo(&panel));
        // The favourites tab is still open, so the toggle has to bring the row into the filtered
        // list as well as count it in the badge.
        f.core.store().dispatch(ops::history::ToggleFavorite { "plain" });
        QCOMPARE(panel.model()->rowCount(), 1);
        QCOMPARE(find<QLabel>(panel, "historyFavoriteBadge")->text(), QStringLiteral("1"));
        // Back on the first tab the entry, a GET, would be listed again; the DELETE filter alone
        // now empties the list.
        find<QTabBar>(panel, "historyTabs")->setCurrentIndex(0);
        find<QComboBox>(panel, "historyMethodFilter")->setCurrentText(QStringLiteral("DELETE"));
        QCOMPARE(empty->heading(), QStringLiteral("No matching requests found"));
    }

    // Entries are recorded before the panel exists, so this also covers building the rows from a
    // store that already has history.
    void rowsShowStatusAndDuration()
    {
        Fixture f;
        f.record({ .id = "failed", .status = std::nullopt });
        f.record({ .id = "ok" });
        HistoryPanel panel(f.core, f.sends);
        panel.show();
        auto* failed = find<QLabel>(*rowFor(panel, "failed"), "historyStatus");
        QCOMPARE(failed->text(), QStringLiteral("Failed"));
        QCOMPARE(find<QLabel>(*rowFor(panel, "ok"), "historyStatus")->text(), QStringLiteral("200"));
        QCOMPARE(find<QLabel>(*rowFor(panel, "ok"), "historyDuration")->text(), QStringLiteral("120 ms"));
    }

    // Walks selection mode from start to end: select two of three rows, leave and come back,
    // decline the deletion, then confirm it.
    void selectionModeSelectsDeletesAndRemembers()
    {
        Fixture f;
        // Each entry gets its own cached body, so the end of the test can tell which bodies went
        // with their entries.
        for (const char* id : { "a", "b", "c" })
            f.record({ .id = id }, std::string("body of ") + id);
        HistoryPanel panel(f.core, f.sends);
        panel.show();
        auto* mode = find<QToolButton>(panel, "historySelectMode");
        mode->click();
        QVERIFY(panel.selectionMode());
        // In selection mode a click on a row selects it instead of opening the details.
        QTest::mouseClick(rowFor(panel, "a"), Qt::LeftButton, {}, QPoint(4, 4));
        // The row is looked up afresh, as the click before it may have re-rendered the list.
        QTest::mouseClick(rowFor(panel, "c"), Qt::LeftButton, {}, QPoint(4, 4));
        // Uses findChild because null is the expected result here; find would end the run.
        QVERIFY(!panel.findChild<HistoryDetailsDialog*>());
        QCOMPARE(panel.selectedIds(), (QSet<QString> { "a", "c" }));
        QCOMPARE(find<QLabel>(panel, "historySelectionCount")->text(), QStringLiteral("2 items selected"));
        QVERIFY(find<QWidget>(panel, "historySelectionBar")->isVisible());

        // Leaving with the mode button keeps the choice for the next time.
        mode->click();
        QVERIFY(!find<QWidget>(panel, "historySelectionBar")->isVisible());
        mode->click();
        // Both "a" and "c" are still selected after the mode was switched off and on.
        QCOMPARE(panel.selectedIds().size(), 2);

        // A declined confirmation must leave all three entries in place. The selection has to
        // survive too, because the next deletion relies on it.
        ConfirmDialog::setNextAnswer(false);
        find<QPushButton>(panel, "historyDeleteSelected")->click();
        QCOMPARE(f.entries().size(), std::size_t(3));

        ConfirmDialog::setNextAnswer(true);
        find<QPushButton>(panel, "historyDeleteSelected")->click();
        QCOMPARE(f.entries().size(), std::size_t(1));
        QCOMPARE(f.entries().front().id, std::string("b"));
        const auto& cache = f.core.store().state().responseBodyCache;
        // The bodies of "a" and "c" must leave the cache with their entries, while that of "b"
        // stays.
        QVERIFY(!cachedBody(cache, "a") && !cachedBody(cache, "c") && cachedBody(cache, "b"));
        // A completed deletion ends the mode and empties the selection, unlike the mode button,
        // which keeps it.
        QVERIFY(!panel.selectionMode());
        QVERIFY(panel.selectedIds().isEmpty());
    }

    // Cancel and the mode button both leave selection mode, but only the button remembers the
    // selected rows.
    void cancelClearsTheSelection()
    {
        Fixture f;
        f.record({ .id = "a" });
        HistoryPanel panel(f.core, f.sends);
        panel.show();
        find<QToolButton>(panel, "historySelectMode")->click();
        QTest::mouseClick(rowFor(panel, "a"), Qt::LeftButton, {}, QPoint(4, 4));
        find<QPushButton>(panel, "historyCancelSelection")->click();
        QVERIFY(!panel.selectionMode());
        // Entering the mode again is what would bring back a remembered selection, so emptiness is
        // checked after it.
        find<QToolButton>(panel, "historySelectMode")->click();
        QVERIFY(panel.selectedIds().isEmpty());
    }

    void rowActionsDoNotOpenTheDetails()
    {
        Fixture f;
        f.record({ .id = "a" }, std::string("{\"v\":1}"));
        HistoryPanel panel(f.core, f.sends);
        panel.show();
        // The star is searched for inside one row, since every row has a button of this name.
        find<QToolButton>(*rowFor(panel, "a"), "historyStar")->click();
        QVERIFY(f.entries().front().isFavorite.value_or(false));
        // The star changed the store and may have replaced the row, hence the new lookup. Using
        // the entry loads its URL into the draft and its recorded body into the send controller.
        find<QToolButton>(*rowFor(panel, "a"), "historyUse")->click();
        QVERIFY(!panel.findChild<HistoryDetailsDialog*>());
        QCOMPARE(f.core.store().state().request.draft().url, std::string("https://api.test/items"));
        // QVERIFY leaves the test on failure, so the next line can't dereference a null response.
        QVERIFY(f.sends.response() != nullptr);
        QCOMPARE(f.sends.response()->body, std::string("{\"v\":1}"));
        // A click on the row itself does open the dialog, which shows that the earlier check for
        // its absence could have failed.
        QTest::mouseClick(rowFor(panel, "a"), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(panel.findChild<HistoryDetailsDialog*>());
    }

    // deleteEntry takes effect with no answer queued, while clearHistory asks first and does
    // nothing when declined.
    void deleteAndClearTakeTheBodiesToo()
    {
        Fixture f;
        f.record({ .id = "a" }, std::string("A"));
        f.record({ .id = "b" }, std::string("B"));
        HistoryPanel panel(f.core, f.sends);
        panel.deleteEntry(QStringLiteral("a"));
        QCOMPARE(f.entries().size(), std::size_t(1));
        QVERIFY(!cachedBody(f.core.store().state().responseBodyCache, "a"));
        ConfirmDialog::setNextAnswer(false);
        panel.clearHistory();
        QCOMPARE(f.entries().size(), std::size_t(1));
        ConfirmDialog::setNextAnswer(true);
        panel.clearHistory();
        QVERIFY(f.entries().empty());
        QVERIFY(f.core.store().state().responseBodyCache.cache.empty());
    }

    // openNotes returns with the dialog open as a child of the panel, so the test can find it,
    // edit the text and press Save. A modal call that blocked here would hang the test.
    void notesAreSaved()
    {
        Fixture f;
        f.record({ .id = "a", .notes = "old" });
        HistoryPanel panel(f.core, f.sends);
        panel.openNotes(QStringLiteral("a"));
        auto* dialog = find<QDialog>(panel, "historyNotesDialog");
        auto* notes = find<QPlainTextEdit>(*dialog, "historyNotes");
        QCOMPARE(notes->toPlainText(), QStringLiteral("old"));
        notes->setPlainText(QStringLiteral("flaky on Mondays"));
        find<QPushButton>(*dialog, "historyNotesSave")->click();
        QCOMPARE(f.entries().front().notes.value_or(""), std::string("flaky on Mondays"));
    }

    // The type and token columns hold what the reopened request's auth should contain. The token
    // is compared with bearerToken alone, so it is empty for every other type, basic included.
    void reopeningReadsTheAuthorizationHeader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("token");
        QTest::newRow("bearer") << "Authorization"
                                << "Bearer abc.def"
                                << "bearer"
                                << "abc.def";
        QTest::newRow("lower-case name") << "authorization"
                                         << "Bearer t"
                                         << "bearer"
                                         << "t";
        QTest::newRow("basic") << "Authorization"
                               << "Basic dXNlcjpwYXNz"
                               << "basic"
                               << "";
        QTest::newRow("other scheme") << "Authorization"
                                      << "Digest x"
                                      << "none"
                                      << "";
        // Header names are accepted in two spellings, but the scheme must be written exactly
        // "Bearer".
        QTest::newRow("scheme is case-sensitive") << "Authorization"
                                                  << "bearer t"
                                                  << "none"
                                                  << "";
        // An all-capitals name yields no auth, yet the header is still removed from the list.
        QTest::newRow("odd spelling is only dropped") << "AUTHORIZATION"
                                                      << "Bearer t"
                                                      << "none"
                                                      << "";
    }

    void reopeningReadsTheAuthorizationHeader()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, type);
        QFETCH(QString, token);
        HistoryEntry entry = makeEntry({ .id = "a" });
        // A second, unrelated header shows that only the authorization header is taken out. In
        // every row of the table, Accept must be the one header left.
        entry.request.headers.set("Accept", "application/json");
        entry.request.headers.set(name.toStdString(), value.toStdString());
        const Request request = reopenedRequest(entry);
        // auth is dereferenced unchecked, so reopenedRequest has to fill it even when the type is
        // "none".
        QCOMPARE(QString::fromStdString(request.auth->type), type);
        QCOMPARE(QString::fromStdString(request.auth->bearerToken.value_or("")), token);
        QCOMPARE(request.headers.size(), std::size_t(1));
        QCOMPARE(request.headers.front().key, std::string("Accept"));
        QVERIFY(!request.sourceInfo);
        // A reopened request gets an id of its own instead of sharing the history entry's.
        QVERIFY(request.id != entry.id);
    }

    // Recorded params come in two shapes, names mapped straight to values and a list of key and
    // value objects, and both must end up as the same kind of list.
    void reopeningKeepsParamsAndBody()
    {
        HistoryEntry entry = makeEntry({ .id = "a", .method = "POST" });
        entry.request.params = Json { { "page", "2" }, { "q", "x y" } };
        entry.request.body = "{\"a\":1}";
        Request request = reopenedRequest(entry);
        QCOMPARE(request.params.size(), std::size_t(2));
        QCOMPARE(request.params[1].value, std::string("x y"));
        QCOMPARE(request.bodyType, std::string("json"));
        QCOMPARE(request.body.json.value_or(""), std::string("{\"a\":1}"));
        // The second shape, together with a missing body. The type becomes "none", but the JSON
        // text is still set to "{}": were it unset, value_or would give an empty string and the
        // check would fail.
        entry.request.params = Json::array({ Json { { "key", "k" }, { "value", "v" } } });
        entry.request.body.reset();
        request = reopenedRequest(entry);
        QCOMPARE(request.params.front().key, std::string("k"));
        QCOMPARE(request.bodyType, std::string("none"));
        QCOMPARE(request.body.json.value_or(""), std::string("{}"));
    }

    // Three outcomes: a cached body is shown, a body that is gone but had a size is explained in a
    // note, and a size of zero reads as no body.
    void detailsShowTheBodyOrWhyNot_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cached") << true << qint64(7) << "detailsResponseBody";
        QTest::newRow("evicted") << false << qint64(2048) << "detailsBodyNote";
        QTest::newRow("empty body") << false << qint64(0) << "detailsNoBody";
    }

    void detailsShowTheBodyOrWhyNot()
    {
        QFETCH(bool, cached);
        QFETCH(qint64, bodySize);
        QFETCH(QString, shown);
        HistoryEntry entry = makeEntry({ .id = "a" });
        entry.bodySize = bodySize;
        const std::string body = "{\"a\":1}";
        // The pointer alone says whether the body is available: the entry's response still has its
        // default body, yet a null pointer must lead to the note or the no-body text. The string
        // is declared before the dialog and so outlives it.
        HistoryDetailsDialog dialog(entry, cached ? &body : nullptr, kNow);
        QVERIFY(dialog.findChild<QWidget*>(shown));
        // Only the evicted row uses 2048 bytes, and 2048 / 1024 gives the "2.0 KB" in the text.
        if (bodySize == 2048) {
            QCOMPARE(find<QLabel>(dialog, "detailsBodyNoteText")->text(),
                QStringLiteral("Body was 2.0 KB. Re-send the request to view the response."));
            // The spy must be connected before the click, or the signal would go uncounted.
            QSignalSpy use(&dialog, &HistoryDetailsDialog::useRequested);
            find<QPushButton>(dialog, "detailsResend")->click();
            QCOMPARE(use.count(), 1);
        }
    }

    // A failed send shows its error with "N/A" as status, whereas its row in the list says
    // "Failed". A duration of zero leaves the duration label out instead of showing "0 ms".
    void detailsOfFailuresAndMissingResponses()
    {
        HistoryEntry failed = makeEntry({ .id = "f", .status = std::nullopt, .timestamp = kNow - 3 * kHour });
        failed.duration = 0;
        HistoryDetailsDialog withError(failed, nullptr, kNow);
        QCOMPARE(find<QLabel>(withError, "detailsError")->text(), QStringLiteral("Connection refused"));
        QCOMPARE(find<QLabel>(withError, "detailsStatus")->text(), QStringLiteral("N/A"));
        QVERIFY(!withError.findChild<QWidget*>(QStringLiteral("detailsDuration")));
        QCOMPARE(find<QLabel>(withError, "detailsTime")->text(), QStringLiteral("3 hours ago"));
        QCOMPARE(find<QLabel>(withError, "detailsEnvironment")->text(), QStringLiteral("No Environment"));
        // With neither error nor response left, the dialog falls back to its no-response text.
        failed.error.reset();
        HistoryDetailsDialog withNothing(failed, nullptr, kNow);
        QVERIFY(withNothing.findChild<QWidget*>(QStringLiteral("detailsNoResponse")));
    }

    // Filters pile up through the middle of this test and are never reset, so each expected list
    // depends on the calls before it.
    void savedRequestsFilterSortAndLoad()
    {
        Fixture f;
        const auto save
            = [&](const char* name, const char* url, std::vector<std::string> tags, bool favorite) {
                  Request request;
                  request.url = url;
                  f.core.store().dispatch(
                      ops::favorites::SaveRequest { name, "", request, favorite, std::move(tags) });
              };
        save("beta", "https://b.test", { "smoke" }, false);
        save("Alpha", "https://a.test", {}, true);
        save("gamma", "https://c.test/alpha", { "smoke", "auth" }, false);
        SavedRequestsList list(f.core);
        // Old rows are flushed first, or their labels would be counted again. fullText gives the
        // whole name even where the label is shortened on screen. The cast is unchecked, so every
        // label named savedName has to be an ElidedLabel.
        const auto names = [&list] {
            dropOldRows();
            QStringList shown;
            for (const QLabel* name : list.findChildren<QLabel*>(QStringLiteral("savedName")))
                shown << static_cast<const ElidedLabel*>(name)->fullText();
            return shown;
        };
        list.show();
        list.setSort(SavedRequestSort::Name);
        QCOMPARE(names(), (QStringList { "Alpha", "beta", "gamma" }));
        list.setSort(SavedRequestSort::CreatedAt);
        // Only the count is compared: the three are saved back to back, so their creation times
        // may be too close to fix an order.
        QCOMPARE(names().size(), 3);
        list.setSort(SavedRequestSort::Name);
        // "Alpha" matches by name and "gamma" by its URL, which ends in /alpha, both regardless of
        // case.
        find<QLineEdit>(list, "savedSearch")->setText(QStringLiteral("ALPHA"));
        QCOMPARE(names(), (QStringList { "Alpha", "gamma" }));
        list.setTag("smoke");
        QCOMPARE(names(), (QStringList { "gamma" }));
        // The one request left, "gamma", is not a favourite, so search, tag and favourites
        // together match nothing.
        list.setFavoritesOnly(true);
        QCOMPARE(names(), QStringList());
        QCOMPARE(find<QLabel>(list, "savedEmpty")->text(), QStringLiteral("No requests match your filters"));
        QCOMPARE(find<QLabel>(list, "savedListTitle")->text(), QStringLiteral("Favorites"));

        QSignalSpy loaded(&list, &SavedRequestsList::loaded);
        // Index 2 is "gamma", the third one saved. The id is copied, so it remains usable after
        // the removal below.
        const std::string id = f.core.store().state().favorites.savedRequests[2].id;
        // Loading goes by id and works although the current filters hide "gamma" from the list.
        list.load(QString::fromStdString(id));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(f.core.store().state().request.draft().url, std::string("https://c.test/alpha"));
        QCOMPARE(f.notices.notices.back().message, std::string("Loaded request: gamma"));

        ConfirmDialog::setNextAnswer(true);
        list.remove(QString::fromStdString(id));
        QCOMPARE(f.core.store().state().favorites.savedRequests.size(), std::size_t(2));
        QCOMPARE(f.notices.notices.back().message, std::string("Request \"gamma\" deleted"));
    }
};

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(HistoryPanelTest)
#include "HistoryPanelTest.moc"
