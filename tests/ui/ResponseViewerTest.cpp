/*
 * Tests the response pane: what it shows for each kind of body, what can be copied or saved from
 * it, and how the panel around it lays itself out. Most tests build a Fixture and pass a response
 * to its SendController, whose change reaches the viewer inside the WorkspacePanel; named child
 * widgets are then read or clicked. Large bodies are prepared in the background, so those tests
 * wait for isPreparingBody() to turn false first. Tests that ask for real visibility or screen
 * positions must show the panel beforehand. The clipboard is shared by the whole process.
 */
#include "ui/ResponseViewer.h"
#include "core/model/Response.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/FileSaver.h"
#include "ui/OverflowRow.h"
#include "ui/SendController.h"
#include "ui/Theme.h"
#include "ui/WorkspacePanel.h"
#include "ui/response/BodyKind.h"
#include "ui/response/CurlDialog.h"
#include "ui/response/FindBar.h"
#include "ui/response/HeadersTable.h"
#include "ui/response/HexDump.h"
#include "ui/response/ImageView.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/SaveVariableDialog.h"
#include "ui/response/Tag.h"
#include "ui/response/TextView.h"
#include "ui/response/WrapRow.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

using namespace brindlet;

namespace {

// Keeps each notice in arrival order so that a test can check the latest one, or that there was
// none.
class Notices final : public Notifier {
public:
    void notify(Notice notice) override { list.push_back(std::move(notice)); }
    QString last() const { return list.empty() ? QString() : QString::fromStdString(list.back().message); }
    // Needs at least one notice: back() on an empty list is undefined, whereas last() returns an
    // empty text in that case.
    NoticeKind lastKind() const { return list.back().kind; }
    std::vector<Notice> list;
};

Response makeResponse(int status, std::string body, Json headers = Json::object(), std::int64_t timeMs = 120)
{
    Response response;
    response.metadata.status = status;
    response.metadata.time_ms = timeMs;
    // Taken before the body is moved away two lines below. Tests that want a size tag unrelated to
    // the body overwrite this field afterwards.
    response.metadata.size_bytes = static_cast<std::int64_t>(body.size());
    response.metadata.headers = std::move(headers);
    response.body = std::move(body);
    return response;
}

/// Headers with each value that is not empty, under its name.
Json headersOf(std::initializer_list<std::pair<const char*, QString>> values)
{
    // Leaving empty values out lets a data row write "" for "the response has no such header",
    // which is a different case from a header with an empty value.
    Json headers = Json::object();
    for (const auto& [name, value] : values) {
        if (!value.isEmpty())
            headers[name] = value.toStdString();
    }
    return headers;
}

// Ends the run and names the widget if the lookup fails, so the result can be used directly.
template <typename T = QWidget> T* find(const QWidget& root, const char* name)
{
    auto* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("no widget named %s", name);
    return found;
}

/// A point of the view's viewport drawn with the value numbered `scalar`.
QPoint pointOfScalar(const TextView& view, int scalar)
{
    // Probes a grid of points, every 4 pixels down and 3 across, so that even a one-character
    // value is hit. The view must be laid out already, and qFatal() does not return, which is why
    // no value follows the loops.
    for (int y = 0; y < view.viewport()->height(); y += 4) {
        for (int x = 0; x < view.viewport()->width(); x += 3) {
            const TextView::Span* span = view.spanAt({ x, y });
            if (span != nullptr && span->scalar == scalar)
                return { x, y };
        }
    }
    qFatal("value %d is not on screen", scalar);
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

QString tabTitle(const QTabWidget* tabs)
{
    return tabs->tabText(tabs->currentIndex());
}

/// One program window's worth of core, sends and panel, with a stand-in request editor.
struct Fixture {
    // The order of these fields matters: core is built with the notices and the context, sends
    // with core, and the panel with both. Destruction runs the other way, so the panel goes first.
    Notices notices;
    QObject context;
    AppCore core;
    SendController sends { core };
    std::unique_ptr<WorkspacePanel> panel;

    // Without a folder nothing is read from or written to a data folder; a test that depends on
    // kept settings passes one.
    explicit Fixture(std::optional<std::string> dataDir = std::nullopt)
        : core(&context, std::move(dataDir), notices, [](std::string_view) {})
    {
        // A named label is enough in the editor's place: the panel has to carry it through its
        // layouts, and the tests look it up by this name.
        auto* editor = new QLabel(QStringLiteral("editor"));
        editor->setObjectName(QStringLiteral("editor"));
        panel = std::make_unique<WorkspacePanel>(core, sends, editor);
        panel->resize(1100, 700);
    }

    ResponseViewer& viewer() { return *panel->viewer(); }
    // Goes through the controller instead of calling the viewer, so the link between the two is
    // tested as well.
    void show(Response response) { sends.showResponse(std::move(response)); }
};

} // namespace

class ResponseViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void tagsShowStatusTimeAndSize_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("statusTone");
        QTest::addColumn<int>("timeTone");
        QTest::addColumn<QString>("sizeText");
        // The limits are inclusive: 1000 ms is still fast and 1024 bytes are still written in
        // bytes. The next row steps just past the first limit with 1001 ms, and its 1536 / 1024
        // gives 1.50 KB.
        QTest::newRow("ok, fast, bytes")
            << 200 << qint64(1000) << qint64(1024) << int(Tone::Success) << int(Tone::Success) << "1024 B";
        QTest::newRow("redirect, slow, KB") << 301 << qint64(1001) << qint64(1536) << int(Tone::Processing)
                                            << int(Tone::Warning) << "1.50 KB";
        // 3001 ms is the first value shown as an error, while 3000 ms in the next row is a
        // warning. Likewise 1048576 bytes stay in KB and one byte more moves to MB.
        QTest::newRow("client error, very slow") << 404 << qint64(3001) << qint64(1048576)
                                                 << int(Tone::Warning) << int(Tone::Error) << "1024.00 KB";
        QTest::newRow("server error, MB")
            << 503 << qint64(3000) << qint64(1048577) << int(Tone::Error) << int(Tone::Warning) << "1.00 MB";
        // Status 0 has a neutral tone, and so does 101 below; the coloured tones start with the
        // 200 range.
        QTest::newRow("no answer") << 0 << qint64(0) << qint64(0) << int(Tone::Neutral) << int(Tone::Success)
                                   << "0 B";
        QTest::newRow("informational")
            << 101 << qint64(5) << qint64(1) << int(Tone::Neutral) << int(Tone::Success) << "1 B";
    }

    void tagsShowStatusTimeAndSize()
    {
        QFETCH(int, status);
        QFETCH(qint64, time);
        QFETCH(qint64, size);
        Fixture f;
        Response response = makeResponse(status, "x", Json::object(), time);
        // The body is a single "x", so the tag can only match if it shows the recorded size and
        // not the body's length.
        response.metadata.size_bytes = size;
        f.show(response);
        const auto* statusTag = find<Tag>(f.viewer(), "statusTag");
        QCOMPARE(statusTag->text(), QString::number(status));
        QFETCH(int, statusTone);
        QCOMPARE(int(statusTag->tone()), statusTone);
        QCOMPARE(find<Tag>(f.viewer(), "timeTag")->text(), QString::number(time) + QStringLiteral(" ms"));
        QFETCH(int, timeTone);
        QCOMPARE(int(find<Tag>(f.viewer(), "timeTag")->tone()), timeTone);
        QFETCH(QString, sizeText);
        QCOMPARE(find<Tag>(f.viewer(), "sizeTag")->text(), sizeText);
    }

    void testsTabShowsEachAssertionAndClearsWithTheResponse()
    {
        Fixture f;
        Response response;
        response.metadata.status = 200;
        f.show(response);
        auto* tabs = find<QTabWidget>(f.viewer(), "responseTabs");
        auto* view = find<QWidget>(f.viewer(), "testResultsView");
        QCOMPARE(tabs->tabText(tabs->indexOf(view)), QStringLiteral("Tests"));

        CheckOutcome checks;
        // The first assertion passes with an actual value, the second fails and has none.
        checks.assertions = { { "status equals 200", true, "200", "" },
            { "$.id exists", false, std::nullopt, "no such value in the response" } };
        checks.captures.values = { { "token", "t-1", "environment" } };
        f.viewer().setChecks(checks);
        QCOMPARE(tabs->tabText(tabs->indexOf(view)), QStringLiteral("Tests 1/2"));
        auto* rows = find<QTreeWidget>(f.viewer(), "testResults");
        // Two assertions and one captured value, each on a row of its own, captures last.
        QCOMPARE(rows->topLevelItemCount(), 3);
        QCOMPARE(rows->topLevelItem(1)->text(0), QStringLiteral("Failed"));
        // A missing actual value is spelled out, so that it cannot be mistaken for an empty text.
        QCOMPARE(rows->topLevelItem(1)->text(2), QStringLiteral("(none)"));
        QCOMPARE(rows->topLevelItem(1)->text(3), QStringLiteral("no such value in the response"));
        QCOMPARE(rows->topLevelItem(2)->text(1), QStringLiteral("token (environment)"));
        QCOMPARE(
            find<QLabel>(f.viewer(), "testsSummary")->text(), QStringLiteral("1 of 2 assertions failed"));

        // Another response (from history, say) was not checked: nothing stale stays.
        f.show(response);
        QCOMPARE(tabs->tabText(tabs->indexOf(view)), QStringLiteral("Tests"));
        // Visibility is asked relative to the tests view, since neither the panel nor this tab is
        // on screen.
        QVERIFY(find<QWidget>(f.viewer(), "testsEmpty")->isVisibleTo(view));
    }

    // The tab follows from whether the body can be laid out as JSON, not from its content type: a
    // JSON list sent as plain text opens on Pretty, and HTML sent as JSON opens on Raw.
    void bodiesOpenOnTheRightTab_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("array as text/plain") << "text/plain"
                                             << "[{\"a\":1},{\"a\":2}]"
                                             << "Pretty" << true;
        QTest::newRow("object with spaces around") << ""
                                                   << "  \n{\"a\": true}\n "
                                                   << "Pretty" << true;
        QTest::newRow("claims JSON, is not") << "application/json; charset=utf-8"
                                             << "<html>oops</html>"
                                             << "Raw" << false;
        QTest::newRow("looks like JSON, is not") << "text/plain"
                                                 << "{not json}"
                                                 << "Raw" << false;
        QTest::newRow("plain text") << "text/plain"
                                    << "hello"
                                    << "Raw" << false;
        QTest::newRow("empty JSON object") << "application/json"
                                           << "{}"
                                           << "Pretty" << true;
        // This is valid JSON, but 600 nested lists are past the depth the layout accepts, so it
        // counts as not parsed.
        QTest::newRow("too deep to draw")
            << "application/json" << QString(600, QLatin1Char('[')) + QString(600, QLatin1Char(']')) << "Raw"
            << false;
    }

    void bodiesOpenOnTheRightTab()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        Fixture f;
        Json headers = Json::object();
        if (!contentType.isEmpty())
            headers["content-type"] = contentType.toStdString();
        f.show(makeResponse(200, body.toStdString(), headers));
        QFETCH(QString, tab);
        QFETCH(bool, parsed);
        QCOMPARE(tabTitle(find<QTabWidget>(f.viewer(), "responseTabs")), tab);
        QCOMPARE(f.viewer().hasParsedJson(), parsed);
        // Raw holds the text exactly as it came, including the blanks and line breaks around the
        // object.
        QCOMPARE(find<TextView>(f.viewer(), "rawView")->text(), body);
    }

    void aJsonBodyPrettyWillNotLayOutSaysSoAndOffersRaw_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("heading");
        // Each round leaves a trailing comma, so the closing "{}" after the loop is needed to keep
        // the text valid JSON. Its size alone must cause the refusal.
        std::string large = "[";
        while (large.size() < 2'000'000)
            large += "{\"id\":12345,\"name\":\"someone\"},";
        large += "{}]";
        QTest::newRow("over the size limit") << QByteArray::fromStdString(large) << "Too large to format";
        QTest::newRow("nested too deep")
            << QByteArray(600, '[') + QByteArray(600, ']') << "Too deeply nested to format";
    }

    void aJsonBodyPrettyWillNotLayOutSaysSoAndOffersRaw()
    {
        QFETCH(QByteArray, body);
        Fixture f;
        // The panel is shown because the notice is checked with isVisible(), which is false for
        // everything inside a window that is not shown.
        f.panel->show();
        f.show(makeResponse(200, body.toStdString(), Json { { "content-type", "application/json" } }));
        // Returns at once for the deep but short body; the long one is prepared in the background
        // and needs the wait.
        QTRY_VERIFY(!f.viewer().isPreparingBody());
        auto* tabs = find<QTabWidget>(f.viewer(), "responseTabs");
        QCOMPARE(tabTitle(tabs), QStringLiteral("Raw"));
        QVERIFY(!f.viewer().hasParsedJson());
        QCOMPARE(find<TextView>(f.viewer(), "rawView")->text().size(), qsizetype(body.size()));

        // Index 0 is the Pretty tab. It stays reachable although the body opened on Raw, and
        // explains there why it is empty.
        tabs->setCurrentIndex(0);
        auto* notice = find<EmptyState>(f.viewer(), "prettyNotice");
        QVERIFY(notice->isVisible());
        QFETCH(QString, heading);
        QCOMPARE(notice->heading(), heading);
        QVERIFY(notice->text().contains(QStringLiteral("Raw shows it as received")));
        // The notice's button leads back to the Raw tab.
        find<QPushButton>(*notice, "showRawButton")->click();
        QCOMPARE(tabTitle(tabs), QStringLiteral("Raw"));
    }

    void aLargeBodyIsPreparedInTheBackgroundBehindTheLoadingView()
    {
        Fixture f;
        // Finds the stack through one of its pages: a QStackedWidget becomes the parent of the
        // widgets added to it, so the parent of the loading page is the stack.
        const auto shownPage = [&] {
            auto* pages = find<QWidget>(f.viewer(), "responseLoading")->parentWidget();
            return static_cast<QStackedWidget*>(pages)->currentWidget()->objectName();
        };
        std::string large = "{\"items\":[";
        // Large enough to be prepared in the background, yet well below the 2,000,000 characters
        // that another test uses for a body refused as too large.
        while (large.size() < 600'000)
            large += "{\"id\":1,\"name\":\"someone\"},";
        large += "{}]}";
        f.show(makeResponse(200, large, Json { { "content-type", "application/json" } }));
        // Checked before any events run, while the work is still pending. The tags need no
        // preparation and show the new status already.
        QVERIFY(f.viewer().isPreparingBody());
        QCOMPARE(shownPage(), QStringLiteral("responseLoading"));
        QCOMPARE(find<Tag>(f.viewer(), "statusTag")->text(), QStringLiteral("200"));
        QTRY_VERIFY(!f.viewer().isPreparingBody());
        QCOMPARE(shownPage(), QStringLiteral("responseContent"));
        QVERIFY(f.viewer().hasParsedJson());
        QVERIFY(
            find<TextView>(f.viewer(), "prettyView")->text().startsWith(QStringLiteral("{\n  \"items\": [")));

        // A response shown while a large one is still being prepared wins, whatever finishes last.
        f.show(makeResponse(200, large, Json { { "content-type", "application/json" } }));
        // The small response is ready at once and replaces the large one, whose preparation may
        // still be running.
        f.show(makeResponse(201, "small", Json { { "content-type", "text/plain" } }));
        QVERIFY(!f.viewer().isPreparingBody());
        // Runs the event loop long enough for a late result to arrive. If it were applied, it
        // would overwrite the text and the status checked next.
        QTest::qWait(200);
        QCOMPARE(find<TextView>(f.viewer(), "rawView")->text(), QStringLiteral("small"));
        QCOMPARE(find<Tag>(f.viewer(), "statusTag")->text(), QStringLiteral("201"));
    }

    void anEmptyBodySaysSoAndCannotBeCopied()
    {
        Fixture f;
        f.show(makeResponse(204, ""));
        auto* pages = find<QLabel>(f.viewer(), "rawEmpty")->parentWidget();
        QCOMPARE(
            static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(), QStringLiteral("rawEmpty"));
        // With no body there is nothing to copy, so the button is disabled instead of copying an
        // empty text.
        QVERIFY(!find<QPushButton>(f.viewer(), "copyResponseButton")->isEnabled());
    }

    void aSendWithoutAnAnswerShowsItsCauseInsteadOfAResponse()
    {
        Fixture f;
        f.show(makeResponse(200, "earlier"));
        // The outcome holds either a response or a failure; std::unexpected makes it the failure,
        // so the pane has no status or body to show.
        f.sends.showOutcome(std::unexpected(
            TransportFailure { FailureKind::Refused, "Failed to connect to 127.0.0.1 port 1" }));
        auto* pages = find<QWidget>(f.viewer(), "responseEmpty")->parentWidget();
        QCOMPARE(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(),
            QStringLiteral("responseNoAnswer"));
        auto* noAnswer = find<EmptyState>(f.viewer(), "responseNoAnswer");
        // The heading follows from the kind of failure. The text starts with the transport's own
        // message and also contains the hint for that kind.
        QCOMPARE(noAnswer->heading(), QStringLiteral("The connection was refused"));
        QVERIFY(noAnswer->text().startsWith(QStringLiteral("Failed to connect to 127.0.0.1 port 1")));
        QVERIFY(noAnswer->text().contains(QString::fromUtf8(failureHint(FailureKind::Refused))));
        // The failure also clears the earlier 200 response from the controller, so nothing can
        // copy or save an answer that is no longer shown.
        QVERIFY(!f.sends.response());

        f.sends.showOutcome(
            std::unexpected(TransportFailure { FailureKind::Cancelled, "Request cancelled" }));
        QCOMPARE(noAnswer->heading(), QStringLiteral("Request cancelled"));

        // A new request in the editor empties the pane.
        f.show(makeResponse(200, "earlier"));
        // The change comes through the store and not through the controller, and the pane has to
        // follow it too.
        f.core.store().dispatch(ops::request::ResetRequest {});
        QCOMPARE(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(),
            QStringLiteral("responseEmpty"));
    }

    // Echo services wrap what was sent in a "json" or "data" member, and copying unwraps it. A
    // "json" member that is not text wins, then a "data" text that is not blank; otherwise the
    // whole body is taken. JSON is indented on the way.
    void copyResponseTakesThePayload_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("copied");
        QTest::newRow("echo json member") << "{\"args\":{},\"json\":{\"a\":[1,2]},\"url\":\"x\"}"
                                          << "{\n  \"a\": [\n    1,\n    2\n  ]\n}";
        // A null counts as a "json" value, so it is copied and "data" is not looked at.
        QTest::newRow("echo json null") << "{\"json\":null,\"data\":\"ignored\"}"
                                        << "null";
        // A "json" member that is text is passed over. The "data" text is unescaped to {"b":1},
        // recognised as JSON and indented.
        QTest::newRow("json member is text") << "{\"json\":\"text\",\"data\":\"{\\\"b\\\":1}\"}"
                                             << "{\n  \"b\": 1\n}";
        QTest::newRow("data not JSON") << "{\"data\":\"plain words\"}"
                                       << "plain words";
        // Two spaces are no payload, so the whole object is copied, blank member included.
        QTest::newRow("data blank") << "{\"data\":\"  \",\"k\":1}"
                                    << "{\n  \"data\": \"  \",\n  \"k\": 1\n}";
        QTest::newRow("whole value") << "[1,{\"x\":\"y\"}]"
                                     << "[\n  1,\n  {\n    \"x\": \"y\"\n  }\n]";
        QTest::newRow("not JSON") << "just text"
                                  << "just text";
        // The number keeps its final zero, and the escaped quote stays escaped, because the
        // payload is still JSON text.
        QTest::newRow("number text and escapes kept")
            << "{\"json\":{\"n\":1.10,\"s\":\"a\\\"b\"},\"origin\":\"x\"}"
            << "{\n  \"n\": 1.10,\n  \"s\": \"a\\\"b\"\n}";
        QTest::newRow("whole value as received") << "[1.10]"
                                                 << "[\n  1.10\n]";
    }

    void copyResponseTakesThePayload()
    {
        QFETCH(QString, body);
        Fixture f;
        f.show(makeResponse(200, body.toStdString()));
        find<QPushButton>(f.viewer(), "copyResponseButton")->click();
        QFETCH(QString, copied);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(f.notices.last(), QStringLiteral("Response data copied to clipboard"));
    }

    void aHugeEchoBodyIsCopiedUnchanged()
    {
        Fixture f;
        // Past a million characters the "json" member is no longer taken out. Comparing lengths is
        // enough, since the member alone would be just a few characters.
        std::string body = "{\"json\":{\"a\":1},\"pad\":\"" + std::string(1'000'000, 'x') + "\"}";
        f.show(makeResponse(200, body));
        QTRY_VERIFY(!f.viewer().isPreparingBody());
        f.viewer().copyResponse();
        QCOMPARE(QGuiApplication::clipboard()->text().size(), qsizetype(body.size()));
    }

    void prettyJsonIsIndentedAndColoured()
    {
        // The input mixes an escaped string, a fraction, an exponent and an empty object, so each
        // must keep its spelling while the whitespace is rebuilt. Empty brackets stay together on
        // one line.
        const auto layout
            = layoutJson("{\"name\":\"a\\\"b\\nc\",\"n\":1.5,\"list\":[true,null,{}],\"o\":{\"k\":2e0}}");
        QVERIFY(layout);
        QCOMPARE(layout->text,
            QStringLiteral(
                "{\n  \"name\": \"a\\\"b\\nc\",\n  \"n\": 1.5,\n  \"list\": [\n    true,\n    null,\n"
                "    {}\n  ],\n  \"o\": {\n    \"k\": 2e0\n  }\n}"));
        // The comma after a scalar takes the scalar's colour; keys keep theirs.
        const auto toneOf = [&](const QString& piece, int occurrence = 0) {
            // Finds the given occurrence of the piece, counted from 0, and returns the tone of the
            // span that covers its first character. Text outside all spans is plain.
            qsizetype at = -1;
            for (int i = 0; i <= occurrence; ++i)
                at = layout->text.indexOf(piece, at + 1);
            for (const TextView::Span& span : layout->spans) {
                if (span.start <= at && at < span.end)
                    return span.tone;
            }
            return TextView::Tone::Plain;
        };
        QCOMPARE(toneOf(QStringLiteral("\"name\"")), TextView::Tone::Member);
        QCOMPARE(toneOf(QStringLiteral("1.5")), TextView::Tone::Number);
        QCOMPARE(toneOf(QStringLiteral("1.5,")), TextView::Tone::Number);
        QCOMPARE(toneOf(QStringLiteral("true")), TextView::Tone::Boolean);
        QCOMPARE(toneOf(QStringLiteral("null")), TextView::Tone::Null);
        QCOMPARE(toneOf(QStringLiteral("{}")), TextView::Tone::Bracket);
        QCOMPARE(toneOf(QStringLiteral("],")), TextView::Tone::Bracket);
        // Occurrence 4 is the fifth comma. The four before it follow the name, 1.5, true and null.
        QCOMPARE(toneOf(QStringLiteral(","), 4), TextView::Tone::Plain); // after "]"
        // The five are the name's text, 1.5, true, null and 2e0; brackets and the empty object do
        // not count. A list element's key is its index, so true has the key "0".
        QCOMPARE(layout->scalars.size(), std::size_t(5));
        QCOMPARE(layout->scalars[2].key, std::string("0"));
        QCOMPARE(layout->scalars[4].key, std::string("k"));
        QCOMPARE(layoutJson("7")->text, QStringLiteral("7"));
        // A scalar with nothing around it has no name of its own and gets the key "root".
        QCOMPARE(layoutJson(" 7 ")->scalars.front().key, std::string("root"));
    }

    // Laying out changes just the whitespace between tokens. Strings, names and numbers are shown
    // with the characters that were received.
    void prettyShowsTheJsonAsReceived_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("escapes in a string") << "{\"s\":\"say \\\"hi\\\"\\nnext\\t\\\\ \\/\"}"
                                             << "{\n  \"s\": \"say \\\"hi\\\"\\nnext\\t\\\\ \\/\"\n}";
        QTest::newRow("unicode escape and raw text")
            << "[\"\\u00e9\",\"é\",\"\\ud83d\\ude00\"]"
            << "[\n  \"\\u00e9\",\n  \"é\",\n  \"\\ud83d\\ude00\"\n]";
        // These spellings would not survive a trip through a double: 1.10 would lose its zero,
        // 1e400 would overflow and the twenty-digit integer would be rounded.
        QTest::newRow("number text")
            << "[1.10,1e400,12345678901234567890,-0.0,1E+2,0.1e-7]"
            << "[\n  1.10,\n  1e400,\n  12345678901234567890,\n  -0.0,\n  1E+2,\n  0.1e-7\n]";
        QTest::newRow("escaped member name") << "{\"a\\\"b\":1}"
                                             << "{\n  \"a\\\"b\": 1\n}";
        // Both "b" members stay, in their places; a parsed object that keeps one value for each
        // name would lose one of them.
        QTest::newRow("repeated names, order kept") << "{\"b\":1,\"a\":2,\"b\":3}"
                                                    << "{\n  \"b\": 1,\n  \"a\": 2,\n  \"b\": 3\n}";
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF{\"a\":1}"
                                         << "{\n  \"a\": 1\n}";
        QTest::newRow("spacing between tokens only")
            << " {\r\n\t\"a\" :[ ] , \"b\":{ },\"c\" : [ 1 ,\"x y\" ] }\n"
            << "{\n  \"a\": [],\n  \"b\": {},\n  \"c\": [\n    1,\n    \"x y\"\n  ]\n}";
    }

    void prettyShowsTheJsonAsReceived()
    {
        QFETCH(QString, body);
        Fixture f;
        f.show(makeResponse(200, body.toStdString(), Json { { "content-type", "application/json" } }));
        QVERIFY(f.viewer().hasParsedJson());
        QCOMPARE(tabTitle(find<QTabWidget>(f.viewer(), "responseTabs")), QStringLiteral("Pretty"));
        QFETCH(QString, shown);
        QCOMPARE(find<TextView>(f.viewer(), "prettyView")->text(), shown);
    }

    void textThatIsNotJsonIsNotLaidOut_data()
    {
        // The column holds bytes and not a QString, because the row with invalid UTF-8 could not
        // be carried as text unchanged.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("trailing comma") << QByteArray("{\"a\":1,}");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("unknown escape") << QByteArray("[\"\\x\"]");
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u12\"]");
        QTest::newRow("raw control character") << QByteArray("[\"a\tb\"]");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("unquoted name") << QByteArray("{a:1}");
        QTest::newRow("bare word") << QByteArray("[tru]");
        QTest::newRow("number without digits") << QByteArray("[-]");
        QTest::newRow("fraction without digits") << QByteArray("[1.]");
        QTest::newRow("exponent without digits") << QByteArray("[1e+]");
        QTest::newRow("mismatched bracket") << QByteArray("[1}");
        QTest::newRow("one bracket too many") << QByteArray("{\"a\":1}}");
        QTest::newRow("text after the value") << QByteArray("[1] x");
        QTest::newRow("unclosed") << QByteArray("[1,");
        QTest::newRow("unterminated string") << QByteArray("[\"abc");
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("[\"caf\xE9\"]");
        QTest::newRow("empty") << QByteArray("");
    }

    void textThatIsNotJsonIsNotLaidOut()
    {
        QFETCH(QByteArray, text);
        // One error anywhere rejects the whole text; there is no partial layout to show.
        QVERIFY(!layoutJson(text.toStdString()));
    }

    void savingAScalarWritesTheVariable()
    {
        Fixture f;
        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", {} });
        f.core.store().dispatch(ops::environment::AddEnvironment { "Prod", {} });
        // The id is copied because the next dispatch changes the state it is read from. Index 1 is
        // "Prod", the second one added.
        const std::string prodId = f.core.store().state().environment.environments[1].id;
        f.core.store().dispatch(ops::environment::SetActiveEnvironment { prodId });
        f.show(makeResponse(200, "{\"user-id\":42,\"token\":\"abc\"}"));

        // Scalars are numbered in the order they appear, so 0 is the number 42.
        f.viewer().saveScalarAsVariable(0);
        auto* dialog = f.viewer().findChild<SaveVariableDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(find<QLineEdit>(*dialog, "variableValue")->text(), QStringLiteral("42"));
        // The suggested name comes from the member's name, in upper case and with the hyphen
        // turned into an underscore.
        QCOMPARE(find<QLineEdit>(*dialog, "variableName")->text(), QStringLiteral("USER_ID"));
        QCOMPARE(find<QLabel>(*dialog, "variableUsage")->text(), QStringLiteral("Use as: {{USER_ID}}"));
        auto* environments = find<QComboBox>(*dialog, "variableEnvironment");
        // The dialog starts on the active environment and marks it in the list; "Dev", added
        // first, is listed without a mark.
        QCOMPARE(environments->currentText(), QStringLiteral("Prod (Active)"));
        QCOMPARE(environments->itemText(0), QStringLiteral("Dev"));

        find<QPushButton>(*dialog, "saveVariableButton")->click();
        // Read anew after the save, because the click has changed the store's state.
        const Environment& prod = f.core.store().state().environment.environments[1];
        QVERIFY(prod.variables.find("USER_ID") != nullptr);
        QCOMPARE(*prod.variables.find("USER_ID"), std::string("42"));
        QCOMPARE(f.notices.last(), QStringLiteral("Saved \"USER_ID\" to Prod"));
    }

    void theBodyMenuCopiesAValueAndItsPath_data()
    {
        QTest::addColumn<int>("scalar");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        // The numbers count the body's scalars from left to right: 7, the quoted name, true and x.
        // Lists add an index to the path but no number of their own.
        QTest::newRow("number in a list item") << 0 << QStringLiteral("7") << QStringLiteral("$.items[0].id");
        QTest::newRow("escaped string")
            << 1 << QStringLiteral("a \"b\"") << QStringLiteral("$.items[0].name");
        QTest::newRow("second item") << 2 << QStringLiteral("true") << QStringLiteral("$.items[1]");
        // The hyphen rules out the dot form, so the path puts the name in quoted brackets.
        QTest::newRow("name that is not an identifier")
            << 3 << QStringLiteral("x") << QStringLiteral("$['content-type']");
    }

    void theBodyMenuCopiesAValueAndItsPath()
    {
        QFETCH(int, scalar);
        QFETCH(QString, value);
        QFETCH(QString, path);
        Fixture f;
        f.panel->show();
        // Without an exposed window the text would have no usable positions for pointOfScalar() to
        // search.
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        f.show(makeResponse(
            200, "{\"items\":[{\"id\":7,\"name\":\"a \\\"b\\\"\"},true],\"content-type\":\"x\"}"));
        auto* pretty = find<TextView>(f.viewer(), "prettyView");
        // The menu belongs to the caller, so the unique_ptr deletes it. It is triggered through
        // its actions and never opened.
        const std::unique_ptr<QMenu> menu(pretty->createContextMenu(pointOfScalar(*pretty, scalar)));
        menu->findChild<QAction*>(QStringLiteral("copyValueAction"))->trigger();
        // The copied value is the text with its escapes resolved, so the second row yields real
        // quotes without backslashes.
        QCOMPARE(clipboardText(), value);
        menu->findChild<QAction*>(QStringLiteral("copyJsonPathAction"))->trigger();
        QCOMPARE(clipboardText(), path);
        menu->findChild<QAction*>(QStringLiteral("saveAsVariableAction"))->trigger();
        auto* dialog = f.viewer().findChild<SaveVariableDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(find<QLineEdit>(*dialog, "variableValue")->text(), value);
    }

    void theBodyMenuCopiesTheSelectionAndSelectsAll()
    {
        Fixture f;
        f.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        f.show(makeResponse(200, "plain text body"));
        // Index 1 is the Raw tab.
        f.viewer().findChild<QTabWidget*>(QStringLiteral("responseTabs"))->setCurrentIndex(1);
        auto* raw = find<TextView>(f.viewer(), "rawView");
        // The line-number gutter holds no value: only the actions on text.
        std::unique_ptr<QMenu> menu(raw->createContextMenu({ 1, 1 }));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("copyValueAction")) == nullptr);
        // Nothing is selected yet, so there is nothing to copy.
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("copyAction"))->isEnabled());
        menu->findChild<QAction*>(QStringLiteral("selectAllAction"))->trigger();
        // A new menu is built so that its copy action reflects the selection just made.
        menu.reset(raw->createContextMenu({ 1, 1 }));
        auto* copy = menu->findChild<QAction*>(QStringLiteral("copyAction"));
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(clipboardText(), QStringLiteral("plain text body"));
        menu->findChild<QAction*>(QStringLiteral("findAction"))->trigger();
        QVERIFY(raw->findChild<FindBar*>(QStringLiteral("findBar"))->isVisible());
    }

    void findMarksEveryMatchAndStepsThroughThem()
    {
        Fixture f;
        f.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        // The three spellings of "cat" differ in case alone, so they match only if the search
        // ignores case.
        f.show(makeResponse(200, R"({"a":"Cat","b":"cat","c":"dog","d":"CAT"})"));
        auto* pretty = find<TextView>(f.viewer(), "prettyView");
        // One action serves both bodies: it opens the find bar of the view on the current tab.
        f.viewer().findChild<QAction*>(QStringLiteral("findInBodyAction"))->trigger();
        auto* bar = pretty->findChild<FindBar*>(QStringLiteral("findBar"));
        QVERIFY(bar->isVisible());
        QTest::keyClicks(bar->field(), QStringLiteral("cat"));
        QCOMPARE(pretty->matches().size(), std::size_t(3));
        for (const TextView::Range& match : pretty->matches())
            QCOMPARE(
                pretty->text().mid(match.start, match.end - match.start).toLower(), QStringLiteral("cat"));
        QCOMPARE(bar->countText(), QStringLiteral("1 of 3"));

        // Keys are sent to the bar's field, where a user's focus would be, and the counter is
        // returned for checking in the same line.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(bar->field(), key, modifiers);
            return bar->countText();
        };
        QCOMPARE(press(Qt::Key_Return), QStringLiteral("2 of 3"));
        QCOMPARE(press(Qt::Key_Return), QStringLiteral("3 of 3"));
        // Stepping past the last match goes round to the first, and Shift+Return goes round the
        // other way.
        QCOMPARE(press(Qt::Key_Return), QStringLiteral("1 of 3"));
        QCOMPARE(press(Qt::Key_Return, Qt::ShiftModifier), QStringLiteral("3 of 3"));
        find<QToolButton>(*bar, "findPreviousButton")->click();
        QCOMPARE(bar->countText(), QStringLiteral("2 of 3"));
        // The view counts its current match from 0 and the bar shows it from 1, so 1 here is the
        // "2 of 3" above.
        QCOMPARE(pretty->currentMatch(), 1);

        bar->field()->setText(QStringLiteral("zebra"));
        QCOMPARE(bar->countText(), QStringLiteral("No results"));
        // With no match there is nothing to step to, so the button is disabled.
        QVERIFY(!find<QToolButton>(*bar, "findNextButton")->isEnabled());
        press(Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        // Escape removes the marks along with the bar; otherwise the body would stay highlighted
        // with no search in sight.
        QVERIFY(pretty->matches().empty());

        // The raw body has its own find; a new response searches again.
        f.viewer().findChild<QTabWidget*>(QStringLiteral("responseTabs"))->setCurrentIndex(1);
        auto* raw = find<TextView>(f.viewer(), "rawView");
        f.viewer().findChild<QAction*>(QStringLiteral("findInBodyAction"))->trigger();
        auto* rawBar = raw->findChild<FindBar*>(QStringLiteral("findBar"));
        QVERIFY(rawBar->isVisible());
        QTest::keyClicks(rawBar->field(), QStringLiteral("dog"));
        QCOMPARE(rawBar->countText(), QStringLiteral("1 of 1"));
        // The bar and its term outlive the response. The new body has "dog" twice, so the count
        // must come from it and not from the old text.
        f.show(makeResponse(200, "dog dog"));
        QCOMPARE(rawBar->countText(), QStringLiteral("1 of 2"));
    }

    void aSavedStringHasItsEscapesResolvedAndANumberItsDigits()
    {
        Fixture f;
        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", {} });
        f.show(makeResponse(200, "{\"say\\u002dit\":\"say \\\"hi\\\"\\n\",\"n\":1.10}"));
        const auto valueOf = [&](int scalar) {
            f.viewer().saveScalarAsVariable(scalar);
            auto* dialog = f.viewer().findChild<SaveVariableDialog*>();
            const QString value = find<QLineEdit>(*dialog, "variableValue")->text();
            const QString name = find<QLineEdit>(*dialog, "variableName")->text();
            // The dialog is deleted so that the next call's findChild() finds the new one and not
            // this one.
            delete dialog;
            return std::pair { value, name };
        };
        QCOMPARE(valueOf(0), std::pair(QStringLiteral("say \"hi\"\n"), QStringLiteral("SAY_IT")));
        // 1.10 is taken from the received digits; a number converted and written again would read
        // 1.1.
        QCOMPARE(valueOf(1), std::pair(QStringLiteral("1.10"), QStringLiteral("N")));
    }

    void savingNeedsANameAndAnEnvironment()
    {
        Fixture f;
        SaveVariableDialog noEnvironment(
            f.core.store(), f.notices, QStringLiteral("v"), QStringLiteral("root"));
        // With no environments the selection is -1, and save() must refuse before it tries to
        // write anywhere.
        QCOMPARE(find<QComboBox>(noEnvironment, "variableEnvironment")->currentIndex(), -1);
        QVERIFY(!noEnvironment.save());
        QCOMPARE(f.notices.last(), QStringLiteral("Please select an environment"));

        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", {} });
        SaveVariableDialog dialog(f.core.store(), f.notices, QStringLiteral("v"), QStringLiteral("a.b é"));
        // Each character that does not fit becomes one underscore: the dot, the space and the
        // accented letter, the last two giving the double underscore at the end.
        QCOMPARE(find<QLineEdit>(dialog, "variableName")->text(), QStringLiteral("A_B__"));
        // A name made of blanks alone counts as missing.
        find<QLineEdit>(dialog, "variableName")->setText(QStringLiteral("   "));
        QVERIFY(!dialog.save());
        QCOMPARE(f.notices.last(), QStringLiteral("Please enter a variable name"));
        QCOMPARE(f.notices.lastKind(), NoticeKind::Error);
        // The refused save left the store untouched.
        QVERIFY(f.core.store().state().environment.environments[0].variables.empty());
    }

    void setCookieListsTakeOneRowEach()
    {
        HeadersTable table;
        table.setHeaders(Json::parse(
            "{\"content-type\":\"text/html\",\"set-cookie\":[\"a=1; Path=/\",\"b=2\"],\"x\":\"y\"}"));
        // The list of two cookies takes two rows, which with the headers before and after it makes
        // four. Joining them into one value would be ambiguous, since cookies may contain commas.
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.item(1, 0)->text(), QStringLiteral("set-cookie"));
        QCOMPARE(table.item(1, 1)->text(), QStringLiteral("a=1; Path=/"));
        QCOMPARE(table.item(2, 1)->text(), QStringLiteral("b=2"));
        QCOMPARE(table.item(3, 0)->text(), QStringLiteral("x"));
    }

    void infoShowsSummaryAndTimings()
    {
        Fixture f;
        Response response = makeResponse(201, "{}",
            Json { { "content-type", "application/json; charset=utf-8" }, { "server", "gunicorn" },
                { "x-cache", "HIT" } },
            740);
        // Overrides the two-byte body's size: 1234567 / 1048576 is about 1.177, shown as 1.18 MB
        // next to the exact count.
        response.metadata.size_bytes = 1234567;
        response.metadata.timings
            = Json { { "dns", 1.25 }, { "connect", 3 }, { "tls", 0 }, { "ttfb", 700.4 }, { "download", 35 } };
        response.metadata.httpVersion = "HTTP/2";
        f.show(response);
        const QWidget& v = f.viewer();
        QCOMPARE(find<QLabel>(v, "infoStatusText")->text(), QStringLiteral("Created"));
        // The summary judges time by stricter limits than the tag does: 740 ms is a warning here,
        // whereas the tag treats everything up to 1000 ms as a success.
        QCOMPARE(find<QLabel>(v, "infoTime")->property("tone").toString(), QStringLiteral("warning"));
        QCOMPARE(find<QLabel>(v, "infoSize")->text(), QStringLiteral("1.18 MB"));
        QCOMPARE(find<QLabel>(v, "infoSizeExact")->text(), QStringLiteral("1,234,567 bytes"));
        // Parameters such as the charset are cut off, leaving the media type.
        QCOMPARE(find<QLabel>(v, "infoContentType")->text(), QStringLiteral("application/json"));
        QCOMPARE(find<QLabel>(v, "infoServer")->text(), QStringLiteral("gunicorn"));
        QCOMPARE(find<Tag>(v, "infoCache")->tone(), Tone::Success);
        QCOMPARE(find<QLabel>(v, "timingTotal")->text(), QStringLiteral("740 ms"));
        // Short phases are shown with one decimal and long ones in whole milliseconds: 1.25
        // becomes 1.3, and 700.4 becomes 700.
        QCOMPARE(find<QLabel>(v, "phaseTime_dns")->text(), QStringLiteral("1.3 ms"));
        QCOMPARE(find<QLabel>(v, "phaseTime_ttfb")->text(), QStringLiteral("700 ms"));
        QCOMPARE(find<QLabel>(v, "timingHttpVersion")->text(), QStringLiteral("HTTP/2"));
        // The timing section starts folded. Its labels exist all the same, which is why the
        // lookups above find them.
        QVERIFY(!find<QToolButton>(v, "timingSectionToggle")->isChecked());
    }

    void copyCurlUsesTheResolvedDraft()
    {
        Fixture f;
        f.show(makeResponse(200, "ok"));
        f.viewer().copyCurl();
        // The command is made from the draft in the editor, not from the response on show, so an
        // empty draft is refused even though there is a response.
        QCOMPARE(f.notices.last(), QStringLiteral("Cannot generate cURL command: URL is required"));

        TextMap variables;
        variables.set("host", "example.org");
        // No environment is made active explicitly, yet the host below is resolved: the first one
        // added is used.
        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", variables });
        f.core.store().dispatch(ops::request::SetUrl { "https://{{host}}/users" });
        f.viewer().copyCurl();
        QCOMPARE(f.notices.last(), QStringLiteral("cURL command copied to clipboard"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("https://example.org/users")));
        // The quick copy is a single line, which can be pasted into a shell as it is.
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QLatin1Char('\n')));
    }

    void curlDialogKeepsPlaceholdersWhenAskedTo()
    {
        // A real folder is needed because the dialog's choice is kept in settings. It is declared
        // before the fixture and so is removed after it.
        QTemporaryDir dataDir;
        Fixture f(dataDir.path().toStdString());
        TextMap variables;
        variables.set("token", "s3cret");
        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", variables });
        f.core.store().dispatch(ops::request::SetUrl { "https://a.test/?t={{token}}" });
        CurlDialog dialog(f.core);
        auto* resolve = dialog.findChild<QCheckBox*>(QStringLiteral("curlResolveVariables"));
        QVERIFY(resolve->isChecked());
        QVERIFY(dialog.findChild<TextView*>(QStringLiteral("curlText"))
                    ->text()
                    .contains(QStringLiteral("s3cret")));
        // Clearing the box rewrites the shown command at once, and the copy button then takes that
        // same text.
        resolve->setChecked(false);
        QVERIFY(dialog.findChild<TextView*>(QStringLiteral("curlText"))
                    ->text()
                    .contains(QStringLiteral("{{token}}")));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("curlCopyButton")), Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("{{token}}")));
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("s3cret")));

        // The quick copy and the next dialog follow the choice, which the settings file keeps.
        QGuiApplication::clipboard()->clear();
        // With the clipboard emptied above, the placeholder found below can only have come from
        // copyCurl() and not from the dialog's earlier copy.
        f.show(makeResponse(200, "ok"));
        f.viewer().copyCurl();
        QCOMPARE(f.notices.last(), QStringLiteral("cURL command copied to clipboard, with placeholders"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("{{token}}")));
        // A second dialog on the same core starts with the box cleared, so the choice is read from
        // the kept settings and not from the first dialog.
        CurlDialog again(f.core);
        QVERIFY(!again.findChild<QCheckBox*>(QStringLiteral("curlResolveVariables"))->isChecked());
    }

    // A body is binary if it holds a NUL byte or invalid UTF-8, or if its media type says so.
    // Either sign is enough, and the rows try them one at a time.
    void binaryBodiesAreRecognised_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("binary");
        // The length is given because the constructor would otherwise stop at the NUL byte and
        // leave plain "ab".
        QTest::newRow("NUL byte in text") << QByteArray("ab\0cd", 5) << "text/plain" << true;
        QTest::newRow("invalid UTF-8") << QByteArray("caf\xE9") << "" << true;
        // The bad byte comes after 100,000 good ones, so checking just the start of the body would
        // miss it.
        QTest::newRow("invalid UTF-8 far in") << QByteArray(100'000, 'a') + "\xFF"
                                              << "text/plain" << true;
        QTest::newRow("image type") << QByteArray("GIF89a") << "image/gif" << true;
        QTest::newRow("octet stream") << QByteArray("plain") << "application/octet-stream" << true;
        // The type is matched regardless of case and with its parameters ignored. The bytes
        // themselves are valid text, so the type alone decides.
        QTest::newRow("pdf, with parameters") << QByteArray("%PDF-1.7") << "Application/PDF; qs=1" << true;
        QTest::newRow("zip family") << QByteArray("PK")
                                    << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet+zip"
                                    << true;
        QTest::newRow("protobuf") << QByteArray("\x08\x01") << "application/x-protobuf" << true;
        // The exception among image types: SVG is markup, so it stays readable as text.
        QTest::newRow("svg is text") << QByteArray("<svg/>") << "image/svg+xml" << false;
        QTest::newRow("JSON with accents") << QByteArray("{\"a\":\"é\"}") << "application/json" << false;
        QTest::newRow("untyped text") << QByteArray("hello") << "" << false;
        QTest::newRow("empty") << QByteArray() << "" << false;
    }

    void binaryBodiesAreRecognised()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(bool, binary);
        // The name is written in mixed case here and in lower case in other tests, so the lookup
        // must not depend on case.
        QCOMPARE(isBinaryBody(body.toStdString(), headersOf({ { "Content-Type", contentType } })), binary);
    }

    void aBinaryBodyIsShownInHexAtItsSize()
    {
        Fixture f;
        f.panel->show();
        std::string body(102400, '\0');
        // 131 is odd, so every run of 256 bytes contains each value once, and neighbours differ.
        // The first bytes come out as 7, 138 and 13, which are the 07 8a 0d expected in the dump
        // below.
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>((i * 131 + 7) % 256);
        f.show(makeResponse(200, body, Json { { "content-type", "application/octet-stream" } }));
        QCOMPARE(find<Tag>(f.viewer(), "sizeTag")->text(), QStringLiteral("100.00 KB"));
        QCOMPARE(tabTitle(find<QTabWidget>(f.viewer(), "responseTabs")), QStringLiteral("Raw"));
        QVERIFY(find<QWidget>(f.viewer(), "hexPage")->isVisible());
        QCOMPARE(find<QLabel>(f.viewer(), "hexNote")->text(),
            QStringLiteral("Binary body, shown as hex: the first 64.00 KB of 100.00 KB"));
        auto* hex = find<TextView>(f.viewer(), "hexView");
        // The dump stops at 64 KB: 65536 bytes at 16 to a line give 4096 lines.
        QCOMPARE(hex->lineCount(), qsizetype(4096));
        // 58 characters are the eight-digit offset, two spaces, eight bytes in 23 characters, two
        // more spaces and the other eight bytes.
        QCOMPARE(hex->text().left(58),
            QStringLiteral("00000000  07 8a 0d 90 13 96 19 9c  1f a2 25 a8 2b ae 31 b4"));
        // No view receives the bytes as text.
        QVERIFY(find<TextView>(f.viewer(), "rawView")->text().isEmpty());
        QVERIFY(find<TextView>(f.viewer(), "prettyView")->text().isEmpty());
        QCOMPARE(find<EmptyState>(f.viewer(), "prettyNotice")->heading(), QStringLiteral("Binary body"));
        // Copying works on text, so it is disabled for binary bodies.
        QVERIFY(!find<QPushButton>(f.viewer(), "copyResponseButton")->isEnabled());
        QVERIFY(!f.viewer().hasParsedJson());
    }

    void hexViewShowsOffsetsBytesAndCharacters()
    {
        // Both lengths are spelled out because the second part begins with a NUL byte. Together
        // they make one full line of 16 bytes and a rest of 4.
        const std::string body
            = std::string("PK\x03\x04hello world!", 16) + std::string("\x00\xff\x7f\x80", 4);
        // The short line is padded so that the character column lines up: 12 for the four missing
        // bytes of the first half, 1 for the gap and 24 for the second half. Bytes outside
        // printable ASCII appear as dots.
        QCOMPARE(hexDump(body),
            QStringLiteral("00000000  50 4b 03 04 68 65 6c 6c  6f 20 77 6f 72 6c 64 21  |PK..hello world!|\n"
                           "00000010  00 ff 7f 80 ")
                + QString(12 + 1 + 24, QLatin1Char(' ')) + QStringLiteral(" |....|"));
        // The second argument limits how many bytes are dumped; the offset and the padding stay
        // the same.
        QCOMPARE(hexDump(body, 4),
            QStringLiteral("00000000  50 4b 03 04 ") + QString(12 + 1 + 24, QLatin1Char(' '))
                + QStringLiteral(" |PK..|"));
        QCOMPARE(hexDump(""), QString());
        QCOMPARE(hexDumpNote(20, 20), QStringLiteral("Binary body, shown as hex: all 20 bytes"));
    }

    void anImageIsShownAsAPicture_data()
    {
        QTest::addColumn<QString>("contentType");
        // The three rows send the same bytes under a right, a vague and a missing type. The
        // picture must appear each time, so it is recognised from the bytes themselves.
        QTest::newRow("as image/png") << "image/png";
        QTest::newRow("as octet stream") << "application/octet-stream";
        QTest::newRow("untyped") << "";
    }

    void anImageIsShownAsAPicture()
    {
        // The sides differ in length so that swapping width and height would be noticed.
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        QVERIFY(png.startsWith("\x89PNG"));

        QFETCH(QString, contentType);
        Fixture f;
        f.panel->show();
        // headersOf() drops the empty type, so the third row is a response with no content-type
        // header at all.
        f.show(makeResponse(200, png.toStdString(), headersOf({ { "content-type", contentType } })));
        QCOMPARE(tabTitle(find<QTabWidget>(f.viewer(), "responseTabs")), QStringLiteral("Pretty"));
        auto* image = find<ImageView>(f.viewer(), "imageView");
        QVERIFY(image->isVisible());
        QCOMPARE(image->image().size(), QSize(3, 2));
        QCOMPARE(image->image().pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image->imageRect().size(), QSize(3, 2)); // small pictures are not blown up
        QCOMPARE(find<QLabel>(f.viewer(), "imageCaption")->text(), QStringLiteral("PNG image, 3 × 2 px"));
        // The picture is a binary body as well, so the Raw tab has its hex dump; it is short
        // enough to be shown in full.
        QVERIFY(find<QLabel>(f.viewer(), "hexNote")
                    ->text()
                    .endsWith(QStringLiteral("all %1 bytes").arg(png.size())));
    }

    void anSvgIsAPictureAndStaysText()
    {
        // Reading SVG depends on an optional Qt image plugin. Without it the test is skipped,
        // since the picture could not be drawn.
        if (!QImageReader::supportedImageFormats().contains("svg"))
            QSKIP("this Qt reads no SVG");
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><rect "
                                "width=\"20\" height=\"10\" fill=\"blue\"/></svg>";
        Fixture f;
        f.show(makeResponse(200, svg, Json { { "content-type", "image/svg+xml" } }));
        QCOMPARE(tabTitle(find<QTabWidget>(f.viewer(), "responseTabs")), QStringLiteral("Pretty"));
        // The size comes from the width and height attributes in the markup.
        QCOMPARE(find<ImageView>(f.viewer(), "imageView")->image().size(), QSize(20, 10));
        QCOMPARE(find<TextView>(f.viewer(), "rawView")->text(), QString::fromStdString(svg));
    }

    void saveToFileWritesTheExactBytes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        // All 256 byte values in order, used twice in the first row. A conversion to text or of
        // line ends on the way to the file would change some of them.
        QByteArray everyByte;
        for (int i = 0; i < 256; ++i)
            everyByte += static_cast<char>(i);
        QTest::newRow("binary") << everyByte + everyByte << "application/octet-stream";
        // The accented letter appears both raw and as an escape, and the line ends are CR LF, so
        // any tidying of the text would show.
        QTest::newRow("text with CR LF and accents")
            << QByteArray("{\"a\": \"é\\u00e9\"}\r\n\r\n") << "application/json";
        QTest::newRow("empty") << QByteArray() << "text/plain";
    }

    void saveToFileWritesTheExactBytes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.out"));
        Fixture f;
        f.show(makeResponse(200, body.toStdString(), Json { { "content-type", contentType.toStdString() } }));
        // The name must be set before the click, since it answers the file question that saving
        // asks.
        FileSaver::setNextFileName(path);
        find<QPushButton>(f.viewer(), "saveResponseFileButton")->click();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), body);
        // The notice gives the file's name without its folder.
        QCOMPARE(f.notices.last(), QStringLiteral("Response saved to \"saved.out\""));
    }

    void saveToFileReportsAFailureAndACancelSavesNothing()
    {
        QTemporaryDir dir;
        Fixture f;
        f.show(makeResponse(200, "abc"));
        // An empty name stands for a cancelled file dialog: nothing is written and no notice
        // appears, because the user already knows.
        FileSaver::setNextFileName(QString());
        f.viewer().saveToFile();
        QVERIFY(f.notices.list.empty());
        // The folders in this path do not exist, so the file cannot be opened.
        FileSaver::setNextFileName(dir.filePath(QStringLiteral("missing/folder/out.bin")));
        f.viewer().saveToFile();
        QCOMPARE(f.notices.lastKind(), NoticeKind::Error);
        QVERIFY(f.notices.last().startsWith(QStringLiteral("Could not save \"out.bin\"")));
        // The failed save leaves nothing behind, neither a partial file nor the missing folders.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void savedFilesAreNamedFromTheResponse_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("disposition");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QString>("name");
        // A file name sent by the server comes first, then an ending that fits the media type.
        // With neither, the name ends in .bin for binary bodies and .txt for text.
        QTest::newRow("server's name") << "application/pdf"
                                       << "attachment; filename=\"report 1.pdf\"" << true << "report 1.pdf";
        QTest::newRow("unquoted name") << ""
                                       << "attachment; filename=data.csv; size=3" << false << "data.csv";
        // Just the last part of the server's path is kept, so the suggestion cannot point outside
        // the folder the user picks.
        QTest::newRow("no folders from the server")
            << ""
            << "attachment; filename=\"../../etc/passwd\"" << false << "passwd";
        QTest::newRow("from the media type") << "image/png"
                                             << "" << true << "response.png";
        QTest::newRow("JSON") << "application/json; charset=utf-8"
                              << "" << false << "response.json";
        QTest::newRow("unknown bytes") << ""
                                       << "" << true << "response.bin";
        QTest::newRow("unknown text") << ""
                                      << "" << false << "response.txt";
    }

    void savedFilesAreNamedFromTheResponse()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, disposition);
        QFETCH(bool, binary);
        QFETCH(QString, name);
        // Both values pass through headersOf(), so an empty column means the header is missing.
        const Json headers
            = headersOf({ { "content-type", contentType }, { "content-disposition", disposition } });
        QCOMPARE(responseFileName(headers, binary), name);
    }

    void layoutButtonCyclesAndKeepsTheResponse()
    {
        Fixture f;
        f.panel->show();
        f.show(makeResponse(500, "boom"));
        auto* button = find<QPushButton>(*f.panel, "layoutButton");
        // The first name is repeated at the end, so the loop also proves that the button comes
        // round to where it began. Each tip names the layout that the next click brings.
        const QStringList names { "Side by Side", "Top/Bottom", "Tabbed", "Side by Side" };
        const QStringList tips { "Switch to Top/Bottom", "Switch to Tabbed", "Switch to Side by Side",
            "Switch to Top/Bottom" };
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(button->text(), names[i]);
            QCOMPARE(button->toolTip(), tips[i]);
            QVERIFY2(button->isVisible(), qPrintable(names[i]));
            QCOMPARE(find<Tag>(f.viewer(), "statusTag")->text(), QStringLiteral("500"));
            // In the tabbed layout the response may be behind the editor's tab, so it need not be
            // visible there.
            QVERIFY(f.viewer().isVisibleTo(f.panel.get())
                || f.panel->layoutMode() == WorkspacePanel::Layout::Tabs);
            // Changing the layout moves the editor between containers; having a parent each time
            // shows that it was not left behind.
            QVERIFY(find<QLabel>(*f.panel, "editor")->parentWidget() != nullptr);
            // With the response out of sight, its status is still shown by a tag on its tab.
            if (f.panel->layoutMode() == WorkspacePanel::Layout::Tabs)
                QVERIFY(find<Tag>(*f.panel, "responseTabTag")->isVisible());
            button->click();
        }
    }

    void sideBySideStacksWhileThePanelIsTooNarrowForIt()
    {
        Fixture f;
        f.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        auto* button = find<QPushButton>(*f.panel, "layoutButton");
        QCOMPARE(f.panel->shownLayout(), WorkspacePanel::Layout::Horizontal);

        // layoutMode() is the user's choice and shownLayout() is what fits. At 620 pixels the
        // choice stays side by side while the panes are stacked, and the button names what is
        // seen.
        f.panel->resize(620, 700);
        QCOMPARE(f.panel->layoutMode(), WorkspacePanel::Layout::Horizontal);
        QCOMPARE(f.panel->shownLayout(), WorkspacePanel::Layout::Vertical);
        QCOMPARE(button->text(), QStringLiteral("Top/Bottom"));
        QVERIFY(button->toolTip().startsWith(QStringLiteral("Side by Side needs a wider window")));
        QVERIFY(f.panel->responseHeight() > 0);

        // Room is given back and the chosen layout returns without a click.
        f.panel->resize(1100, 700);
        QCOMPARE(f.panel->shownLayout(), WorkspacePanel::Layout::Horizontal);
        QCOMPARE(button->text(), QStringLiteral("Side by Side"));

        // While stacked, the button moves on from what is shown, so every click changes the screen.
        f.panel->resize(620, 700);
        button->click();
        QCOMPARE(f.panel->shownLayout(), WorkspacePanel::Layout::Tabs);
        button->click();
        // From the tabs the next choice is side by side, which does not fit at this width and is
        // therefore shown stacked.
        QCOMPARE(f.panel->layoutMode(), WorkspacePanel::Layout::Horizontal);
        QCOMPARE(f.panel->shownLayout(), WorkspacePanel::Layout::Vertical);
    }

    void dividerFollowsTheDragWithinLimitsAndKeepsItsShare()
    {
        Fixture f;
        f.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.panel.get()));
        auto* splitter = find<QSplitter>(*f.panel, "workspaceSplitter");
        // The width that the two panes share, without the handle between them. All expected sizes
        // below are worked out from it.
        const int room = 1100 - splitter->handleWidth();
        QCOMPARE(f.panel->requestWidth(), int(std::lround(UiState {}.requestPaneShare * room)));
        // setSizes() does not emit splitterMoved, so the signal is sent by hand to make the panel
        // treat the change as a drag.
        const auto dragTo = [&](int x) {
            splitter->setSizes({ x, room - x });
            Q_EMIT splitter->splitterMoved(x, 1);
        };
        dragTo(400);
        QCOMPARE(f.panel->requestWidth(), 400);
        // Past a side's minimum the handle stops at it.
        dragTo(150);
        // Each side has a minimum of 240 pixels: asking for 150 gives 240, and leaving just 100
        // for the other side gives room - 240.
        QCOMPARE(f.panel->requestWidth(), 240);
        dragTo(room - 100);
        QCOMPARE(f.panel->requestWidth(), room - 240);

        dragTo(520);
        // The store keeps a share of the room and not pixels, which is what allows the later sizes
        // to be derived from it.
        QCOMPARE(f.core.store().state().ui.requestPaneShare, 520.0 / room);
        // A narrower window keeps the proportions, and widening it again gives the pixels back.
        f.panel->resize(900, 700);
        // The expected width is the same share of a smaller room, rounded to a whole pixel.
        QCOMPARE(f.panel->requestWidth(), int(std::lround(520.0 / room * (900 - splitter->handleWidth()))));
        f.panel->resize(1100, 700);
        // The share itself was not rewritten by the narrower window; otherwise rounding could
        // bring back a width other than 520.
        QCOMPARE(f.panel->requestWidth(), 520);
    }

    void aNarrowPaneGivesTheWrappedButtonsTheirHeight()
    {
        Fixture f;
        f.panel->show();
        f.show(makeResponse(200, "ok"));
        auto* bar = find<WrapRow>(f.viewer(), "responseHeaderBar");
        auto* actions = find<QWidget>(f.viewer(), "responseActions");
        // Stacked at these widths, the response pane takes the panel's width.
        f.panel->resize(320, 700);
        // Wrapping happens as layout events are handled, so these checks wait for it.
        QTRY_VERIFY(bar->wrapped());
        // The header bar must grow with the second line, or the buttons would be cut off at its
        // lower edge.
        QTRY_VERIFY(bar->height() >= actions->geometry().bottom());
        QCOMPARE(actions->height(), actions->sizeHint().height());

        // Narrower still, the buttons that do not fit go into the row's menu whole, never cut.
        f.panel->resize(250, 700);
        auto* row = qobject_cast<OverflowRow*>(actions);
        // Waits for the narrower width to push at least one button out of the row; the checks
        // below need it.
        QTRY_VERIFY(!row->overflowing().empty());
        // Buttons moved to the menu are hidden and passed over. Those left in the row must have
        // their full preferred width.
        for (const QPushButton* button : actions->findChildren<QPushButton*>()) {
            if (!button->isHidden())
                QCOMPARE(button->width(), button->sizeHint().width());
        }
        auto* more = find<QToolButton>(*actions, "overflowMenuButton");
        QVERIFY(more->isVisible());
        // The menu is filled when it is about to open. Sending the signal by hand fills it without
        // a popup that would wait for input.
        Q_EMIT more->menu()->aboutToShow();
        const QList<QAction*> offered = more->menu()->actions();
        // Each button that did not fit has one action in the menu, and the last of them carry the
        // same text.
        QCOMPARE(offered.size(), qsizetype(row->overflowing().size()));
        QCOMPARE(offered.back()->text(), row->overflowing().back()->text());
    }

    void loadingShowsWhileBusyAndLeavesTheResponseAfter()
    {
        Fixture f;
        f.show(makeResponse(200, "ok"));
        auto* pages = find<QWidget>(f.viewer(), "responseLoading")->parentWidget();
        // Loading changes the page on top and not the response below it, which is why the content
        // comes back without being sent again.
        f.viewer().setLoading(true);
        QCOMPARE(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(),
            QStringLiteral("responseLoading"));
        f.viewer().setLoading(false);
        QCOMPARE(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(),
            QStringLiteral("responseContent"));
        // An empty optional takes the response away, and the pane returns to its starting page.
        f.sends.showResponse(std::nullopt);
        QCOMPARE(static_cast<QStackedWidget*>(pages)->currentWidget()->objectName(),
            QStringLiteral("responseEmpty"));
    }
};

QTEST_MAIN(ResponseViewerTest)
#include "ResponseViewerTest.moc"
