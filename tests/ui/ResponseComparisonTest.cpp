/*
 * Tests the comparison of two responses, from the plain functions for bodies, headers and line
 * diffs up to the dialog that shows their results. The lower tests call those functions directly
 * with small texts. The dialog tests record sends into the store of a Fixture, choose a baseline
 * and a compared response, and then wait for outcome(), because the dialog computes its result
 * after the choice and not during it. Bodies are found through the response body cache, so
 * evicting or removing one there changes what can be compared.
 */
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "support/RecordingNotifier.h"
#include "ui/AppCore.h"
#include "ui/Theme.h"
#include "ui/compare/ComparisonRules.h"
#include "ui/compare/ComparisonTask.h"
#include "ui/compare/DiffView.h"
#include "ui/compare/LineDiff.h"
#include "ui/compare/ResponseComparisonDialog.h"
#include "ui/compare/ResponseOptionsModel.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/response/TextView.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace brindlet;

namespace {

// Stops the run with the missing name, so callers can use the result without a null check. The
// default T suits callers that need no more than QWidget's own methods.
template <typename T = QWidget> T* find(const QObject& root, const char* name)
{
    auto* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no widget named %s", name);
    return found;
}

Response makeResponse(int status, std::string body, Json headers = Json::object())
{
    Response response;
    response.metadata.status = status;
    response.metadata.headers = std::move(headers);
    // The size has to be taken before the body is moved out on the next line; afterwards the
    // string's length is unspecified.
    response.metadata.size_bytes = static_cast<std::int64_t>(body.size());
    response.body = std::move(body);
    return response;
}

// The store and its surroundings for one test, without a data folder. The notices and the context
// come before core because core is built with both and must be destroyed before them.
struct Fixture {
    RecordingNotifier notices;
    QObject context;
    AppCore core { &context, std::nullopt, notices, [](std::string_view) {} };

    /// Records a send the way the pipeline does: the entry, then its body in the cache.
    void record(const std::string& id, const Response& response, std::int64_t timestamp = 1'800'000'000'000)
    {
        // The id becomes the last part of the URL, which lets tests find an entry in a selector by
        // its URL text.
        record(id, response, "GET", "https://api.test/" + id, timestamp);
    }
    void record(const std::string& id, const Response& response, const std::string& method,
        const std::string& url, std::int64_t timestamp = 1'800'000'000'000)
    {
        HistoryEntry entry;
        entry.id = id;
        entry.timestamp = timestamp;
        entry.request.method = method;
        entry.request.url = url;
        entry.status = response.metadata.status;
        entry.response = response;
        core.store().dispatch(ops::history::AddHistoryEntry { entry });
        core.store().dispatch(ops::responseBodyCache::CacheBody { id, response.body });
    }
};

QString summaryText(const ResponseComparisonDialog& dialog, const char* name)
{
    return find<QLabel>(dialog, name)->text();
}

QStringList diffRows(const LineDiff& diff, DiffView::Mode mode)
{
    // Rows are read through a real DiffView, so the expected strings include what the view adds: "
    // | " between the sides in split mode, and a leading space, minus or plus in unified mode.
    DiffView view;
    view.setDiff(std::make_shared<LineDiff>(diff), QStringLiteral("Baseline"), QStringLiteral("Compare To"));
    view.setMode(mode);
    QStringList rows;
    for (qsizetype row = 0; row < view.rowCount(); ++row)
        rows << view.rowText(row);
    return rows;
}

} // namespace

class ResponseComparisonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The theme is applied once, before any test builds a widget.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    // Two bodies that both parse as an object or a list are compared by value; everything else is
    // compared as exact text. Each row sits on one side of that rule.
    void bodiesCompareByValueWhereTheyCan_data()
    {
        QTest::addColumn<QString>("baseline");
        QTest::addColumn<QString>("compared");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same text") << "plain"
                                   << "plain" << true;
        QTest::newRow("both empty") << ""
                                    << "" << true;
        QTest::newRow("one empty") << ""
                                   << "{}" << false;
        QTest::newRow("indentation does not count") << "{\"a\":1,\"b\":[1,2]}"
                                                    << "{\n  \"a\": 1,\n  \"b\": [ 1, 2 ]\n}" << true;
        // Objects count as ordered here: the same members in another order make a different body.
        QTest::newRow("member order counts") << "{\"a\":1,\"b\":2}"
                                             << "{\"b\":2,\"a\":1}" << false;
        QTest::newRow("lists by value") << "[1, 2]"
                                        << "[1,2]" << true;
        // Both sides are the JSON number 1, but a bare scalar is not compared by value, so the two
        // leading spaces make them differ.
        QTest::newRow("scalars only as text") << "  1"
                                              << "1" << false;
        QTest::newRow("broken JSON as text") << "{\"a\":}"
                                             << "{\"a\": }" << false;
        // The sides differ by one space between 600 opening and 600 closing brackets. By value
        // they would be equal, so the expected false shows that such depth falls back to text.
        QTest::newRow("too deep to write out is text")
            << QString(600, QLatin1Char('[')) + QString(600, QLatin1Char(']'))
            << QString(600, QLatin1Char('[')) + QLatin1Char(' ') + QString(600, QLatin1Char(']')) << false;
    }

    void bodiesCompareByValueWhereTheyCan()
    {
        QFETCH(QString, baseline);
        QFETCH(QString, compared);
        QFETCH(bool, equal);
        QCOMPARE(bodiesEqual(baseline.toStdString(), compared.toStdString()), equal);
    }

    void largeBodiesAreNeitherParsedNorReshaped()
    {
        std::string big = "[";
        while (big.size() < kLargeBodyChars + 10)
            big += "1, ";
        big += "1]";
        std::string other = big;
        // The text ends in "1]", so the character at size - 2 is the last number. The two bodies
        // have equal length and differ in that one digit.
        other[other.size() - 2] = '2';
        QVERIFY(!bodiesEqual(big, other));
        // The same value written without spaces would be equal if parsed; past the limit it is not.
        std::string compact = big;
        std::erase(compact, ' ');
        QVERIFY(!bodiesEqual(big, compact));
        // A body past the limit comes back untouched, while a small JSON body is laid out with
        // two-space indents and other text is returned as it is.
        QCOMPARE(rawDiffText(big), big);
        QCOMPARE(rawDiffText("{\"a\":1}"), std::string("{\n  \"a\": 1\n}"));
        QCOMPARE(rawDiffText("not json"), std::string("not json"));
    }

    void headersAreComparedByLowerCaseName()
    {
        // The header names differ in case between the two sides on purpose: "ETag" and "etag" must
        // meet as one changed header, not as one removed and one added.
        const Response baseline = makeResponse(200, "x",
            Json {
                { "Content-Type", "text/plain" }, { "x-old", "1" }, { "ETag", "a" }, { "date", "today" } });
        const Response compared = makeResponse(201, "x",
            Json {
                { "content-type", "text/plain" }, { "etag", "b" }, { "date", "today" }, { "X-New", "2" } });
        const ComparisonResult result = compareResponses(baseline, compared);
        QVERIFY(result.statusDiffers);
        QVERIFY(!result.bodyDiffers);
        QVERIFY(!result.identical);
        QCOMPARE(result.headers.added, std::vector<std::string> { "x-new" });
        QCOMPARE(result.headers.removed, std::vector<std::string> { "x-old" });
        QCOMPARE(result.headers.changed, std::vector<std::string> { "etag" });
        QCOMPARE(result.headers.unchanged, (std::vector<std::string> { "content-type", "date" }));

        // Rows follow the baseline's own order, then come the headers found only on the compared
        // side. That is why "x-old" stands second and "x-new" last.
        const std::vector<HeaderRow> rows = headerRows(baseline.metadata.headers, compared.metadata.headers);
        QStringList table;
        for (const HeaderRow& row : rows)
            table << QStringLiteral("%1|%2|%3|%4")
                         .arg(QString::fromStdString(row.name), QString::fromStdString(row.baseline),
                             QString::fromStdString(row.compared))
                         .arg(int(row.status));
        // The last field is the row's status as a number: 0 for unchanged, 1 for added, 2 for
        // removed and 3 for changed.
        QCOMPARE(table,
            (QStringList { "content-type|text/plain|text/plain|0", "x-old|1||2", "etag|a|b|3",
                "date|today|today|0", "x-new||2|1" }));
    }

    void lineDiffPairsChangedLinesAndMarksCharacters()
    {
        const LineDiff diff = computeLineDiff(QStringLiteral("a\n\"id\": 17,\nkeep\nold only\nend"),
            QStringLiteral("a\n\"id\": 18,\nkeep\nend\nnew 1\nnew 2"));
        QVERIFY(diff.hasChanges());
        QCOMPARE(diffRows(diff, DiffView::Mode::Split),
            (QStringList { "a | a", "\"id\": 17, | \"id\": 18,", "keep | keep", "old only | ", "end | end",
                " | new 1", " | new 2" }));
        // Ranges are half-open character positions. In "id": 17, with its quotes, the 1 is at 6
        // and the 7 at 7, so {7, 8} covers the one digit that differs.
        const DiffRow& changed = diff.rows[1];
        QVERIFY(changed.changed);
        QCOMPARE(changed.left.marks, (std::vector<DiffRange> { { 7, 8 } }));
        QCOMPARE(changed.right.marks, (std::vector<DiffRange> { { 7, 8 } }));
        // A line without a partner is marked whole.
        QCOMPARE(diff.rows[3].left.marks, (std::vector<DiffRange> { { 0, 8 } }));
        // A changed pair takes one row in split mode but two in unified mode, a minus row followed
        // by a plus row, so the seven rows above become eight.
        QCOMPARE(diffRows(diff, DiffView::Mode::Unified),
            (QStringList {
                " a", "-\"id\": 17,", "+\"id\": 18,", " keep", "-old only", " end", "+new 1", "+new 2" }));
    }

    void lineDiffOfEqualAndEmptyTexts()
    {
        const LineDiff same = computeLineDiff(QStringLiteral("x\ny"), QStringLiteral("x\ny"));
        QVERIFY(!same.hasChanges());
        QCOMPARE(same.rows.size(), std::size_t(2));
        // An empty text still counts as one empty line, so growing from nothing to "x" shows a
        // removed empty line as well as the added one.
        const LineDiff grown = computeLineDiff(QString(), QStringLiteral("x"));
        QCOMPARE(diffRows(grown, DiffView::Mode::Unified), (QStringList { "-", "+x" }));
        // The c at 2 became X and the e at 4 became Y. The d between them is common, so there are
        // two separate marks and not one long one.
        const auto [left, right] = charDiff(u"abcdef", u"abXdYf");
        QCOMPARE(left, (std::vector<DiffRange> { { 2, 3 }, { 4, 5 } }));
        QCOMPARE(right, (std::vector<DiffRange> { { 2, 3 }, { 4, 5 } }));
    }

    void aRepeatedLineIsMatchedInOrder()
    {
        // Equal lines at several places must pair with the right partners, not the first of their kind.
        const LineDiff diff = computeLineDiff(QStringLiteral("}\n}\nx\n}"), QStringLiteral("}\nx\n}\n}"));
        // Three of the four lines are kept: the first brace, the x and the last brace. The brace
        // before the x is removed and one after it is added.
        QCOMPARE(diffRows(diff, DiffView::Mode::Unified), (QStringList { " }", "-}", " x", "+}", " }" }));
    }

    void openingFromTheViewerStartsFromThePreviousAnswerToTheSameRequest()
    {
        const auto answer = [](const char* body, std::int64_t timeMs) {
            Response response = makeResponse(200, body, Json { { "content-type", "application/json" } });
            response.metadata.time_ms = timeMs;
            return response;
        };
        const Response shown = answer("{\"n\": 2}", 40);
        Fixture f;
        // Oldest first: the entry on show ends up newest.
        f.record("earlier", answer("{\"n\": 1}", 30), "GET", "https://api.test/users");
        // Both of these are newer than "earlier", but one has another URL and the other another
        // method. A choice made by recency alone would land on "other method".
        f.record("other request", answer("{}", 20), "GET", "https://api.test/other");
        f.record("other method", answer("{}", 25), "POST", "https://api.test/users");
        f.record("shown", shown, "GET", "https://api.test/users");
        ResponseComparisonDialog dialog(f.core, shown, {});
        QCOMPARE(dialog.baselineChoice(), QStringLiteral("earlier"));
        // No history id was given for the response on show, so the compared side is the "current
        // response" entry.
        QCOMPARE(dialog.comparedChoice(), ResponseOptionsModel::currentChoice());
        // The comparison has not finished when the constructor returns, so the message is checked
        // first and the outcome is waited for afterwards.
        QVERIFY(dialog.computing());
        QCOMPARE(summaryText(dialog, "summaryMessage"), QStringLiteral("Comparing responses..."));
        QTRY_VERIFY(dialog.outcome().has_value());
        QCOMPARE(summaryText(dialog, "summaryVerdict"), QStringLiteral("Responses have differences"));
        QCOMPARE(find<QTabWidget>(dialog, "comparisonTabs")->currentIndex(), 0);

        // The first answer to a request has nothing before it: no baseline is picked for it,
        // rather than the answer itself.
        Fixture first;
        // The history holds the shown answer itself and one from another URL; neither qualifies as
        // an earlier answer to the same request.
        first.record("other request", answer("{}", 20), "GET", "https://api.test/other");
        first.record("shown", shown, "GET", "https://api.test/users");
        ResponseComparisonDialog alone(first.core, shown, {});
        QVERIFY(alone.baselineChoice().isEmpty());
        QCOMPARE(summaryText(alone, "summaryMessage"), QStringLiteral("Select two responses to compare"));
    }

    void jsonTabMarksAddedRemovedAndChangedValues()
    {
        Fixture f;
        f.record(
            "old", makeResponse(200, R"({"id":1,"name":"a","gone":true,"list":[1,2],"kind":{"x":1}})"), 1);
        f.record("new",
            makeResponse(200, R"({"id":1,"name":"b","list":[1,2,3],"kind":"flat","added":{"y":2}})"), 2);
        ResponseComparisonDialog dialog(f.core, std::nullopt, QStringLiteral("old"));
        auto* compared = find<QComboBox>(dialog, "comparedSelector");
        // Selecting an index in the combo box is what starts the comparison, just as a user's
        // choice would.
        compared->setCurrentIndex(compared->findText(QStringLiteral("https://api.test/new")));
        QTRY_VERIFY(dialog.outcome().has_value());
        // Returns the kind and text under each mark on one side. simplified() folds line breaks
        // and indents into single spaces, so an object spread over several lines reads as { "x": 1
        // }.
        const auto marked = [&dialog](const char* side) {
            const auto* view = find<TextView>(dialog, side);
            QStringList out;
            for (const TextView::MarkedRange& range : view->marks()) {
                const char* kind = range.mark == TextView::Mark::Added ? "added"
                    : range.mark == TextView::Mark::Removed            ? "removed"
                                                                       : "changed";
                out << QStringLiteral("%1 %2").arg(
                    QLatin1String(kind), view->text().mid(range.start, range.end - range.start).simplified());
            }
            return out;
        };
        // Marks are as narrow as the difference allows. The list gains a third element and just
        // the 3 is marked, while "kind" turns from an object into a string and is marked whole on
        // both sides.
        QCOMPARE(marked("jsonBaseline"),
            QStringList({ QStringLiteral("changed \"name\": \"a\""), QStringLiteral("removed \"gone\": true"),
                QStringLiteral("changed \"kind\": { \"x\": 1 }") }));
        QCOMPARE(marked("jsonCompared"),
            QStringList({ QStringLiteral("changed \"name\": \"b\""), QStringLiteral("added 3"),
                QStringLiteral("changed \"kind\": \"flat\""),
                QStringLiteral("added \"added\": { \"y\": 2 }") }));
        find<QTabWidget>(dialog, "comparisonTabs")->setCurrentIndex(1);
        // The dialog itself is never shown in this test, so isVisibleTo() asks whether the label
        // would appear if it were.
        for (const char* name : { "jsonLegend_added", "jsonLegend_removed", "jsonLegend_changed" })
            QVERIFY(find<QLabel>(dialog, name)->isVisibleTo(&dialog));
    }

    void differencesAreShownOnEveryTab()
    {
        Fixture f;
        // The two bodies hold the same members in another order, which counts as different; the
        // etag changes its value and "x-extra" exists on one side only.
        f.record("old", makeResponse(200, "{\"a\":1,\"b\":2}", Json { { "etag", "1" } }), 1);
        f.record(
            "new", makeResponse(404, "{\"b\":2,\"a\":1}", Json { { "ETag", "2" }, { "x-extra", "y" } }), 2);
        ResponseComparisonDialog dialog(f.core, std::nullopt, QStringLiteral("old"));
        QCOMPARE(dialog.baselineChoice(), QStringLiteral("old"));
        QVERIFY(dialog.comparedChoice().isEmpty());
        QCOMPARE(summaryText(dialog, "summaryMessage"), QStringLiteral("Select two responses to compare"));
        // The header table stays hidden until both sides have been chosen.
        QVERIFY(!find<QWidget>(dialog, "comparisonHeaders")->isVisibleTo(&dialog));
        auto* compared = find<QComboBox>(dialog, "comparedSelector");
        compared->setCurrentIndex(compared->findText(QStringLiteral("https://api.test/new")));
        QTRY_VERIFY(dialog.outcome().has_value());
        QCOMPARE(summaryText(dialog, "summaryVerdict"), QStringLiteral("Responses have differences"));
        QCOMPARE(summaryText(dialog, "summaryStatus"), QStringLiteral("Different"));
        QCOMPARE(summaryText(dialog, "summaryBody"), QStringLiteral("Different"));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("summaryAdded")));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("summaryChanged")));
        // Every baseline header has a partner, so the removed count is zero and its widget is not
        // created at all.
        QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("summaryRemoved")));

        auto* headers = find<QTableWidget>(dialog, "comparisonHeaders");
        // Row 0 is the etag and row 1 the extra header. Column 1 holds the baseline value,
        // replaced by a phrase where there is none, and column 3 the status.
        QCOMPARE(headers->rowCount(), 2);
        QCOMPARE(headers->item(1, 1)->text(), QStringLiteral("Not present"));
        QCOMPARE(headers->item(1, 3)->text(), QStringLiteral("Added"));
        QCOMPARE(headers->item(0, 3)->text(), QStringLiteral("Changed"));

        auto* diff = find<DiffView>(dialog, "diffView");
        QVERIFY(diff->rowCount() > 0);
        auto* tabs = find<QTabWidget>(dialog, "comparisonTabs");
        tabs->setCurrentIndex(2);
        QVERIFY(find<QPushButton>(dialog, "rawSplit")->isVisibleTo(&dialog));
        find<QPushButton>(dialog, "rawUnified")->click();
        QCOMPARE(diff->mode(), DiffView::Mode::Unified);
        tabs->setCurrentIndex(3);
        // The split and unified buttons belong to the raw tab at index 2, and they disappear when
        // another tab is chosen.
        QVERIFY(!find<QPushButton>(dialog, "rawSplit")->isVisibleTo(&dialog));
    }

    void jsonTabSaysWhyItCannotDraw_data()
    {
        QTest::addColumn<QString>("baseline");
        QTest::addColumn<QString>("compared");
        QTest::addColumn<int>("json");
        QTest::newRow("empty body") << ""
                                    << "{}" << int(JsonComparison::MissingBody);
        QTest::newRow("not JSON") << "<html/>"
                                  << "{}" << int(JsonComparison::NotJson);
        // The braces make the text look like JSON, so this is reported as a parse error, while the
        // markup in the row above is reported as not being JSON at all.
        QTest::newRow("JSON-shaped but broken") << "{oops}"
                                                << "{}" << int(JsonComparison::ParseError);
        QTest::newRow("both JSON") << "[1]"
                                   << "{\"a\":[true,null]}" << int(JsonComparison::Ready);
    }

    void jsonTabSaysWhyItCannotDraw()
    {
        QFETCH(QString, baseline);
        QFETCH(QString, compared);
        QFETCH(int, json);
        // Calling runComparison() directly gives the outcome at once, with no dialog and no
        // waiting.
        const ComparisonOutcome outcome = runComparison(
            makeResponse(200, baseline.toStdString()), makeResponse(200, compared.toStdString()));
        QCOMPARE(int(outcome.json), json);
        // The compared body is filled in every row, so a missing raw diff can only come from an
        // empty baseline.
        QCOMPARE(outcome.rawDiff == nullptr, baseline.isEmpty());
    }

    void expiredEntriesCannotBeChosen()
    {
        Fixture f;
        // Twelve sends with room for ten bodies: the first two bodies are evicted.
        for (int i = 0; i < 12; ++i)
            f.record("e" + std::to_string(i), makeResponse(200, "{}"), i);
        ResponseOptionsModel model(true);
        // The tester follows the model's signals from here on and turns any inconsistency into a
        // test failure. It is attached before setEntries() so that it sees the filling and the
        // later clearing.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(f.core.store().state().history.entries, f.core.store().state().responseBodyCache);
        // Twelve entries plus the row for the current response, which comes first; after it the
        // newest entry leads, so e11 is at row 1.
        QCOMPARE(model.rowCount(), 13);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("Current Response"));
        QCOMPARE(model.index(1).data(ResponseOptionsModel::ChoiceRole).toString(), QStringLiteral("e11"));
        const QModelIndex expired = model.index(model.rowOf(QStringLiteral("e0")));
        QVERIFY(expired.data(ResponseOptionsModel::ExpiredRole).toBool());
        // An entry without its body stays in the list, but it is disabled so that it cannot be
        // picked.
        QVERIFY(!(model.flags(expired) & Qt::ItemIsEnabled));
        QVERIFY(model.flags(model.index(model.rowOf(QStringLiteral("e2")))) & Qt::ItemIsSelectable);
        f.core.store().dispatch(ops::history::ClearHistory {});
        model.setEntries(f.core.store().state().history.entries, f.core.store().state().responseBodyCache);
        // Clearing the history leaves just the row for the current response.
        QCOMPARE(model.rowCount(), 1);
    }

    void anExpiredBodyComparesAsMissing()
    {
        Fixture f;
        f.record("gone", makeResponse(200, "{\"a\":1}"), 1);
        f.record("kept", makeResponse(200, "{\"a\":1}"), 2);
        // Both bodies were recorded alike; dropping one from the cache is enough to make the
        // comparison treat it as missing, although the history entry remains.
        f.core.store().dispatch(ops::responseBodyCache::RemoveBody { "gone" });
        ResponseComparisonDialog dialog(f.core, std::nullopt, QStringLiteral("gone"));
        dialog.setComparedChoice(QStringLiteral("kept"));
        QTRY_VERIFY(dialog.outcome().has_value());
        // A missing body against a filled one counts as different, not as equal or unknown.
        QCOMPARE(summaryText(dialog, "summaryBody"), QStringLiteral("Different"));
        QCOMPARE(find<QLabel>(dialog, "rawMessage")->text(),
            QStringLiteral("Both responses must have bodies to compare. Enable response caching to save "
                           "response bodies."));
    }

    void theCachingNoticeTurnsCachingOn()
    {
        Fixture f;
        ResponseComparisonDialog dialog(f.core, std::nullopt, {});
        auto* notice = find<QWidget>(dialog, "cachingNotice");
        // isHidden() tells whether the widget itself was hidden, which can be read although the
        // dialog is not on screen.
        QVERIFY(notice->isHidden());
        f.core.store().dispatch(ops::responseBodyCache::SetEnabled { false });
        QVERIFY(!notice->isHidden());
        // The dispatch above switched caching off, so one click on the switch turns it on again,
        // and the change has to arrive in the store.
        find<ToggleSwitch>(*notice, "enableCachingSwitch")->click();
        QVERIFY(f.core.store().state().responseBodyCache.enabled);
    }
};

// The macro supplies main() with a QApplication, which widgets need. Because the Q_OBJECT class is
// declared in a .cpp, the moc output has to be included after it.
QTEST_MAIN(ResponseComparisonTest)
#include "ResponseComparisonTest.moc"
