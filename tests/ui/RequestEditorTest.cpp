/*
 * Works the request editor with keys, clicks and the clipboard, and compares the draft in the
 * store with what the widgets show. Data runs both ways: an edit in a widget must reach the draft,
 * and an operation dispatched to the store must come back to the widgets. Most tests show a real
 * editor in a window of their own Fixture, because focus and visibility are part of what they
 * check. The tables for the preview URL and the auth summary call the functions in the editor
 * namespace directly and need no window.
 */
#include "ui/RequestEditor.h"

#include "core/execution/Masking.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/SendController.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/FilePicker.h"

// QScintilla's headers spell the signal and slot keywords that this project turns off.
#define signals Q_SIGNALS
// Both macros are undefined right after the include, so they can't rewrite the words "signals" and
// "slots" in the headers that follow.
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace brindlet;

namespace {

// Stores each notice instead of showing it, so that a test can check its text and kind, and can
// also run its action itself, as the undo test does.
class RecordingNotifier final : public Notifier {
public:
    void notify(Notice notice) override { notices.push_back(std::move(notice)); }
    std::vector<Notice> notices;
};

// A local server that accepts connections and never answers, so a send stays in flight.
class SilentServer {
public:
    SilentServer()
    {
        // accept() is never called. The system completes the connection for clients waiting in the
        // listen queue, so a client connects, sends its request and then waits.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        // The port stays 0 from the braces above, which lets the system choose a free one at
        // bind(). getsockname() reads the chosen port back for url().
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 4);
        // getsockname() reads the buffer's size from this variable and writes the used length into
        // it, so it can't be a plain sizeof.
        socklen_t size = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/slow").arg(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The editor with the core behind it, shown in a window.
struct Fixture {
    Fixture()
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
        , sends(core)
        , editor(core, sends)
    {
        // At this width the URL field and the buttons share a line. The test of the narrow layout
        // starts from here and shrinks the editor to 460.
        editor.resize(900, 700);
        editor.show();
        editor.activateWindow();
        // Several tests depend on the focus, and a widget only gets it in an active window. This
        // merely warns, so that tests without that need can still pass on a display that activates
        // no window.
        if (!QTest::qWaitForWindowActive(&editor))
            qWarning("the editor's window did not become active");
    }

    Store& store() { return core.store(); }
    // Refers into the store's state and does not keep an old version: a test that wants to compare
    // before and after has to copy the Request.
    const Request& draft() { return core.store().state().request.draft(); }
    // Looks for both type and object name, among hidden widgets as well, so finding one does not
    // prove that it is on show. The callers use the result without a check; the warning then says
    // which name was wrong.
    template <typename T = QWidget> T* find(const QString& name)
    {
        T* found = editor.findChild<T*>(name);
        if (!found)
            qWarning("no widget named %s", qPrintable(name));
        return found;
    }
    void showTab(const QString& title)
    {
        auto* tabs = find<QTabWidget>(QStringLiteral("requestTabs"));
        for (int i = 0; i < tabs->count(); ++i) {
            // Goes by the title the user sees; with an unknown title the current tab stays.
            if (tabs->tabText(i) == title)
                tabs->setCurrentIndex(i);
        }
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const Notice& notice : notifier.notices)
            texts << QString::fromStdString(notice.message);
        return texts;
    }

    // Each member is built from the ones above it, and destruction runs the other way round: the
    // editor goes first, then the controller, then the core that both were given.
    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    SendController sends;
    RequestEditor editor;
};

} // namespace

// The tests share no fixture. The clipboard does belong to the whole application, so each test
// that pastes sets its text first.
class RequestEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedUrlReachesTheDraftWithEveryKeystroke()
    {
        Fixture f;
        auto* url = f.find<QLineEdit>(QStringLiteral("urlInput"));
        url->setFocus();
        QTest::keyClicks(url, QStringLiteral("https://example.com/a"));
        QCOMPARE(f.draft().url, std::string("https://example.com/a"));
        // Deleting a single character must show in the draft at once, with neither Return nor a
        // change of focus.
        QTest::keyClick(url, Qt::Key_Backspace);
        QCOMPARE(f.draft().url, std::string("https://example.com/"));
        QCOMPARE(url->text(), QStringLiteral("https://example.com/"));

        // A change from elsewhere replaces the field's text.
        f.store().dispatch(ops::request::SetUrl { "https://loaded.example/x" });
        // The field still has the focus at this point: a change in the store wins over text that
        // is being edited.
        QCOMPARE(url->text(), QStringLiteral("https://loaded.example/x"));
    }

    void buttonsMoveBelowTheUrlWhenThePaneIsNarrow()
    {
        Fixture f;
        auto* url = f.find<QLineEdit>(QStringLiteral("urlInput"));
        auto* send = f.find(QStringLiteral("sendButton"));
        // The two widgets may have different parents, so both positions are mapped to the editor.
        // The button counts as on the same line when its top lies above the field's lower edge:
        // with a field from 10 to 40, a button at 12 is on the line and one at 46 is not.
        const auto sameLine = [&] {
            QCoreApplication::processEvents();
            return send->mapTo(&f.editor, QPoint()).y() < url->mapTo(&f.editor, QPoint()).y() + url->height();
        };
        QVERIFY(sameLine());
        f.editor.resize(460, 700);
        QTRY_VERIFY(!sameLine());
        // Moving the buttons has to pay off in room for the URL: of the 460 pixels, the field must
        // keep more than 220.
        QVERIFY(url->width() > 220);
        // Widening must bring the buttons back, so the layout has to follow the current width and
        // not stay narrow once it has been so.
        f.editor.resize(900, 700);
        QTRY_VERIFY(sameLine());
    }

    void enterSendsTheTypedUrlAndSendTurnsIntoCancel()
    {
        Fixture f;
        SilentServer server;
        f.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
        auto* url = f.find<QLineEdit>(QStringLiteral("urlInput"));
        auto* send = f.find<QAbstractButton>(QStringLiteral("sendButton"));
        url->setFocus();
        QTest::keyClicks(url, server.url());
        QTest::keyClick(url, Qt::Key_Return);
        QCOMPARE(f.draft().url, server.url().toStdString());
        // As the server never answers, the busy state can't end by itself before the next check
        // reads the button's text.
        QTRY_VERIFY(f.sends.busy());
        QCOMPARE(send->text(), QStringLiteral("Cancel"));

        // While a send is running, the same button cancels it, and once that is done it must read
        // "Send" again.
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY(!f.sends.busy());
        QCOMPARE(send->text(), QStringLiteral("Send"));
    }

    void typedQueryAndParamsTableStayInStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("rows");
        // The expected URL has lost its query: the draft stores the part before "?" and the
        // parameters separately, and the last column lists the parameters as "key=value" in their
        // order.
        QTest::newRow("two pairs") << "https://api.test/users?page=2&limit=10"
                                   << "https://api.test/users" << QStringList { "page=2", "limit=10" };
        // Nothing is decoded. If "%26" became "&" in the value, the URL rebuilt from the table
        // would split this one pair into two.
        QTest::newRow("escapes stay as typed") << "https://api.test/s?q=a%20b%26c"
                                               << "https://api.test/s" << QStringList { "q=a%20b%26c" };
        // An "&" inside {{...}} belongs to the placeholder. Splitting there would give the rows
        // "x={{a" and "b}}".
        QTest::newRow("placeholders survive") << "{{base}}/users?id={{id}}&x={{a&b}}"
                                              << "{{base}}/users" << QStringList { "id={{id}}", "x={{a&b}}" };
        // The last "&" makes no empty row, yet it must not vanish from the field either, or the
        // user could never type a second pair.
        QTest::newRow("a trailing ampersand stays in the field")
            << "https://api.test/?a=1&"
            << "https://api.test/" << QStringList { "a=1" };
    }

    void typedQueryAndParamsTableStayInStep()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QFETCH(QStringList, rows);
        Fixture f;
        auto* field = f.find<QLineEdit>(QStringLiteral("urlInput"));
        field->setFocus();
        QTest::keyClicks(field, typed);
        QCOMPARE(QString::fromStdString(f.draft().url), url);
        QStringList got;
        // Joins each row again, so that one comparison covers the keys, the values, their order
        // and their number.
        for (const KeyValueRow& row : f.draft().params)
            got << QString::fromStdString(row.key + "=" + row.value);
        QCOMPARE(got, rows);
        // The field keeps exactly what was typed, and the table shows the rows.
        QCOMPARE(field->text(), typed);
        f.showTab(QStringLiteral("Params"));
        // section() takes the part before the first "=", so "page=2" gives "page".
        QTRY_COMPARE(f.find<QLineEdit>(QStringLiteral("paramKey0"))->text(), rows[0].section('=', 0, 0));
    }

    void tableEditsRewriteTheUrlsQuery()
    {
        Fixture f;
        auto* field = f.find<QLineEdit>(QStringLiteral("urlInput"));
        field->setFocus();
        // Makes three rows: a with value 1, b with a placeholder, and c with an escape that must
        // stay as typed through all the edits below.
        QTest::keyClicks(field, QStringLiteral("{{base}}/s?a=1&b={{b}}&c=%41"));
        f.showTab(QStringLiteral("Params"));
        auto* value = f.find<QLineEdit>(QStringLiteral("paramValue0"));
        QTRY_VERIFY(value->isVisible());

        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("x y"));
        // The table's text goes into the field as it is: the space does not become "%20", nor does
        // "%41" become "A".
        QCOMPARE(field->text(), QStringLiteral("{{base}}/s?a=x y&b={{b}}&c=%41"));

        // Switching row 1 off takes b out of the URL, but the row itself stays in the table and
        // the draft.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("paramEnabled1")), Qt::LeftButton);
        QCOMPARE(field->text(), QStringLiteral("{{base}}/s?a=x y&c=%41"));

        // Row 1 is still b, which had already left the URL. Deleting it therefore brings the rows
        // from three to two without changing the field.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("paramDelete1")), Qt::LeftButton);
        QCOMPARE(f.draft().params.size(), std::size_t(2));
        QCOMPARE(field->text(), QStringLiteral("{{base}}/s?a=x y&c=%41"));

        // Alt+Down moves the row, the caret follows it, and the URL's order follows too.
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(field->text(), QStringLiteral("{{base}}/s?c=%41&a=x y"));
        // Object names go by position. Row a moved from 0 to 1, so its value field is now found as
        // paramValue1.
        auto* moved = f.find<QLineEdit>(QStringLiteral("paramValue1"));
        QCOMPARE(moved->text(), QStringLiteral("x y"));
        QVERIFY(moved->hasFocus());
        // Through all these edits the query stays out of the stored URL; the field alone joins the
        // two.
        QCOMPARE(f.draft().url, std::string("{{base}}/s"));
    }

    void pastedCurlCommandBecomesTheRequestWithUndo()
    {
        Fixture f;
        auto* field = f.find<QLineEdit>(QStringLiteral("urlInput"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("https://before.test/kept"));
        // A copy on purpose: draft() refers into the store and would show the pasted request after
        // the paste.
        const Request before = f.draft();

        QApplication::clipboard()->setText(QStringLiteral(
            "curl -X PUT 'https://api.test/items/7?v=2' -H 'X-Trace: 1' -u ann:secret --data '{\"n\":1}'"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // The command's -X wins over the POST that --data alone would stand for in curl.
        QCOMPARE(f.draft().method, std::string("PUT"));
        QCOMPARE(field->text(), QStringLiteral("https://api.test/items/7?v=2"));
        // "X-Trace" is the only header: the -u option goes into the auth record and not into an
        // Authorization header.
        QCOMPARE(f.draft().headers.size(), std::size_t(1));
        QVERIFY(f.draft().auth && f.draft().auth->type == "basic");
        // A paste changes what the request contains, not which request it is.
        QCOMPARE(f.draft().id, before.id);
        QCOMPARE(f.noticeTexts(), QStringList { "Request filled from the pasted cURL command" });

        // Refers into the vector of notices, so it holds only until the next notice is stored.
        const Notice& toast = f.notifier.notices.back();
        QVERIFY(toast.action);
        QCOMPARE(toast.action->label, std::string("Undo"));
        toast.action->run();
        // Undo has to bring back the whole request, not just the URL, hence the comparison of
        // complete records.
        QCOMPARE(f.draft(), before);
        QCOMPARE(field->text(), QStringLiteral("https://before.test/kept"));
    }

    void pasteOfAnUnreadableCurlCommandChangesNothing()
    {
        Fixture f;
        auto* field = f.find<QLineEdit>(QStringLiteral("urlInput"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("https://kept.test/"));
        // The text is recognised as a cURL command, but the value for -X is missing. It must then
        // neither fill the request in part nor land in the field as plain text; one error notice
        // is the whole effect.
        QApplication::clipboard()->setText(QStringLiteral("curl -X"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.draft().url, std::string("https://kept.test/"));
        QCOMPARE(f.notifier.notices.size(), std::size_t(1));
        QCOMPARE(f.notifier.notices.front().kind, NoticeKind::Error);
    }

    void pasteReplacesTheSelection()
    {
        Fixture f;
        auto* field = f.find<QLineEdit>(QStringLiteral("urlInput"));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("https://old.test/path"));
        field->setSelection(8, 8); // "old.test"
        QApplication::clipboard()->setText(QStringLiteral("new.test/p?a=1"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // Everything after the first "?" of the combined text is the query.
        QCOMPARE(f.draft().url, std::string("https://new.test/p"));
        QCOMPARE(f.draft().params.size(), std::size_t(1));
        QCOMPARE(f.draft().params[0].value, std::string("1/path"));
        QCOMPARE(field->text(), QStringLiteral("https://new.test/p?a=1/path"));
    }

    void contentTypeLocksTheBodyType_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("startType");
        QTest::addColumn<QString>("expectedType");
        QTest::addColumn<QStringList>("enabledTypes");
        // These are the types with a button on the Body tab. Where a header locks the choice, only
        // "none" and the one fitting type remain enabled.
        const QStringList all { "none", "json", "form-data", "x-www-form-urlencoded", "raw", "binary" };
        // What follows the ";" plays no part in the match.
        QTest::newRow("json with charset switches raw to json") << "application/json; charset=utf-8"
                                                                << "raw"
                                                                << "json" << QStringList { "none", "json" };
        // The "+json" ending is not enough to count as JSON: this type is treated like other text
        // and leads to "raw".
        QTest::newRow("unknown type switches json to raw") << "application/vnd.api+json"
                                                           << "json"
                                                           << "raw" << QStringList { "none", "raw" };
        // Spaces around the type and upper-case letters must make no difference.
        QTest::newRow("upper case and spaces") << "  Multipart/Form-Data ;boundary=x"
                                               << "json"
                                               << "form-data" << QStringList { "none", "form-data" };
        // The lock must not invent a body: "none" stays selected, although "raw" would be the
        // fitting type.
        QTest::newRow("none stays allowed") << "text/plain"
                                            << "none"
                                            << "none" << QStringList { "none", "raw" };
        QTest::newRow("octet stream") << "application/octet-stream"
                                      << "raw"
                                      << "binary" << QStringList { "none", "binary" };
        // A header without a value is treated as if it were not there, so the type stays and each
        // button remains enabled.
        QTest::newRow("empty value locks nothing") << ""
                                                   << "json"
                                                   << "json" << all;
    }

    void contentTypeLocksTheBodyType()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, startType);
        QFETCH(QString, expectedType);
        QFETCH(QStringList, enabledTypes);
        Fixture f;
        f.showTab(QStringLiteral("Body"));
        // The order matters: a GET would drop the body, so the method comes first, and the header
        // comes last, so that its arrival is what changes the type.
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { startType.toStdString() });
        f.store().dispatch(
            ops::request::AddHeader { { "content-type", contentType.toStdString(), true, {} } });
        // The switch must reach the draft and not only the buttons. The header's name is in small
        // letters here, while other tests write "Content-Type"; both have to work.
        QCOMPARE(QString::fromStdString(f.draft().bodyType), expectedType);
        for (const QString type : { "none", "json", "form-data", "x-www-form-urlencoded", "raw", "binary" }) {
            auto* button = f.find<QAbstractButton>(QStringLiteral("bodyType_") + type);
            QVERIFY2(button->isEnabled() == enabledTypes.contains(type), qPrintable(type));
            QCOMPARE(button->isChecked(), type == expectedType);
        }
    }

    void aFileBodyShowsAndTogglesItsUrlEncoding()
    {
        Fixture f;
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "binary" });
        f.showTab(QStringLiteral("Body"));
        auto* encode = f.find<QCheckBox>(QStringLiteral("binaryUrlEncode"));
        auto* field = f.find<QLineEdit>(QStringLiteral("binaryFieldName"));
        QVERIFY(!encode->isVisible()); // nothing to encode without a file

        // What `--data-urlencode q@query.txt` imports.
        Request imported = f.draft();
        // The draft is replaced as a whole, as an import does it, so the widgets have to pick up
        // the path and the field name from the store.
        imported.body.binaryPath = "/tmp/query.txt";
        imported.body.binaryUrlEncoded = "q";
        f.store().dispatch(ops::request::ReplaceDraft { imported });
        QVERIFY(encode->isVisible());
        QVERIFY(encode->isChecked());
        QCOMPARE(field->text(), QStringLiteral("q"));

        QTest::mouseClick(encode, Qt::LeftButton);
        // No name in the draft means no encoding. The name "q" is not forgotten, though: ticking
        // the box again below restores it.
        QCOMPARE(f.draft().body.binaryUrlEncoded, std::nullopt);
        QVERIFY(!field->isEnabled());
        QTest::mouseClick(encode, Qt::LeftButton);
        QCOMPARE(f.draft().body.binaryUrlEncoded, std::optional<std::string>("q"));
        // Selecting first makes the typed text replace "q"; otherwise the name would become
        // "qterm" or "termq".
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("term"));
        QCOMPARE(f.draft().body.binaryUrlEncoded, std::optional<std::string>("term"));
        // Changing the encoding must leave the chosen file alone.
        QCOMPARE(f.draft().body.binaryPath, std::optional<std::string>("/tmp/query.txt"));
    }

    void aDisabledContentTypeHeaderLocksNothing()
    {
        Fixture f;
        f.showTab(QStringLiteral("Body"));
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::AddHeader { { "Content-Type", "text/plain", true, {} } });
        // The header is first added as active and then switched off. The body type is still "none"
        // in between, which each lock allows, so nothing is changed on the way.
        f.store().dispatch(ops::request::UpdateHeader { 0, { "Content-Type", "text/plain", false, {} } });
        // If the header still counted, "text/plain" would turn this choice into "raw".
        f.store().dispatch(ops::request::SetBodyType { "json" });
        QCOMPARE(f.draft().bodyType, std::string("json"));
        QVERIFY(f.find<QAbstractButton>(QStringLiteral("bodyType_binary"))->isEnabled());
    }

    void getDisablesTheBodyTabAndDropsTheBody()
    {
        Fixture f;
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "json" });
        auto* tabs = f.find<QTabWidget>(QStringLiteral("requestTabs"));
        // Tab 2, counted from zero, is Body; it has to be enabled first for the later check to
        // mean anything.
        QVERIFY(tabs->isTabEnabled(2));
        auto* method = f.find<QComboBox>(QStringLiteral("methodSelect"));
        method->setFocus();
        QTest::keyClick(method, Qt::Key_Up); // POST → GET
        QCOMPARE(f.draft().method, std::string("GET"));
        // The body goes together with the tab, so that no request keeps a body which the user can
        // no longer reach.
        QCOMPARE(f.draft().bodyType, std::string("none"));
        QVERIFY(!tabs->isTabEnabled(2));
    }

    // The body-type rules apply to edits: opening a saved GET with a JSON body, or switching
    // back to its tab, shows it as it is and does not mark it changed.
    void openingARequestLeavesItAsSaved()
    {
        Fixture f;
        Request saved = makeEmptyRequest();
        // This request goes against two rules for edits at once: a GET would lose its body, and
        // "text/plain" would turn "json" into "raw". Loading must apply neither.
        saved.method = "GET";
        saved.bodyType = "json";
        saved.body.json = R"({"a":1})";
        saved.headers = { { "Content-Type", "text/plain", true, {} } };
        f.store().dispatch(ops::request::LoadRequestFromCollection { saved, { "c", "i", "Item", {} } });
        // A second tab takes over, which makes the following activation a real switch back;
        // switching must not apply the rules either.
        f.store().dispatch(ops::request::NewTab {});
        f.store().dispatch(ops::request::ActivateTab { f.store().state().request.tabs.front().id });
        f.showTab(QStringLiteral("Body"));
        QCOMPARE(f.draft().bodyType, std::string("json"));
        // A body type altered on loading would show here as an unsaved change that the user never
        // made.
        QVERIFY(!f.store().state().request.activeTab().changed());
        QVERIFY(!f.find<QTabWidget>(QStringLiteral("requestTabs"))->isTabEnabled(2));

        f.store().dispatch(ops::request::SetMethod { "POST" }); // an edit: text/plain asks for Raw
        QCOMPARE(f.draft().bodyType, std::string("raw"));
    }

    void sensitiveHeaderIsMaskedUntilRevealed()
    {
        Fixture f;
        f.showTab(QStringLiteral("Headers"));
        const std::string secret = "Bearer abcdefghijklmnopqrstuvwxyz";
        f.store().dispatch(ops::request::AddHeader { { "Authorization", secret, true, {} } });
        auto* value = f.find<QLineEdit>(QStringLiteral("headerValue0"));
        auto* reveal = f.find<QAbstractButton>(QStringLiteral("headerReveal0"));
        // The field must be read-only while it shows the mask, or a key pressed in it would write
        // the mask into the draft in place of the secret.
        QVERIFY(value->isReadOnly());
        // The expected text comes from maskApiKey(), so this test does not settle how a mask
        // looks, only that the field uses it.
        QCOMPARE(value->text(), QString::fromStdString(maskApiKey(secret)));
        QVERIFY(!reveal->isHidden());

        QTest::mouseClick(reveal, Qt::LeftButton);
        QVERIFY(!value->isReadOnly());
        QCOMPARE(value->text(), QString::fromStdString(secret));
        // End puts the caret behind the last character, so that the "0" is appended to the secret.
        QTest::keyClick(value, Qt::Key_End);
        QTest::keyClicks(value, QStringLiteral("0"));
        QCOMPARE(f.draft().headers[0].value, secret + "0");

        QTest::mouseClick(reveal, Qt::LeftButton);
        QVERIFY(value->isReadOnly());
        // Hiding has to mask the edited value; a mask kept from before the edit would be out of
        // date.
        QCOMPARE(value->text(), QString::fromStdString(maskApiKey(secret + "0")));
    }

    void anEmptySecretIsTypedHiddenAndMaskedWhenLeft()
    {
        Fixture f;
        f.showTab(QStringLiteral("Headers"));
        f.store().dispatch(ops::request::AddHeader { { "X-API-Key", "", true, {} } });
        auto* value = f.find<QLineEdit>(QStringLiteral("headerValue0"));
        // An empty value leaves nothing to mask and has to stay editable, so the characters are
        // hidden by the field's echo mode instead.
        QCOMPARE(value->echoMode(), QLineEdit::Password);
        value->setFocus();
        QTest::keyClicks(value, QStringLiteral("sk-live-123456"));
        // Still typing: the field stays editable and keeps every character.
        QVERIFY(!value->isReadOnly());
        QCOMPARE(f.draft().headers[0].value, std::string("sk-live-123456"));
        // Moving the focus to the key field is what ends the typing. Only then does the field turn
        // read-only and show the mask.
        f.find<QWidget>(QStringLiteral("headerKey0"))->setFocus();
        QVERIFY(value->isReadOnly());
        QCOMPARE(value->text(), QString::fromStdString(maskApiKey("sk-live-123456")));
    }

    void typingInARowKeepsItsWidgetsAndCursor()
    {
        Fixture f;
        f.showTab(QStringLiteral("Params"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("addParamButton")), Qt::LeftButton);
        // Two rows are needed: new ones are named "param_1" and "param_2", and the second is what
        // remains after the deletion at the end.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("addParamButton")), Qt::LeftButton);
        QCOMPARE(f.draft().params[1].key, std::string("param_2"));
        auto* key = f.find<QLineEdit>(QStringLiteral("paramKey0"));
        key->setFocus();
        // The caret stands behind "pa", so "XY" gives "paXYram_1" and leaves it at 2 + 2 = 4. Had
        // the row been rebuilt after the "X", the caret would be lost and the "Y" would not follow
        // it.
        key->setCursorPosition(2);
        QTest::keyClicks(key, QStringLiteral("XY"));
        QCOMPARE(f.draft().params[0].key, std::string("paXYram_1"));
        QCOMPARE(key->cursorPosition(), 4);
        // The same pointer proves that the typing changed the existing field and did not replace
        // it.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("paramKey0")), key);

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("paramDelete0")), Qt::LeftButton);
        QCOMPARE(f.draft().params.size(), std::size_t(1));
        // The remaining row moves up to position 0, so it is looked up again under the first row's
        // name.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("paramKey0"))->text(), QStringLiteral("param_2"));
    }

    void commonHeadersDependOnTheMethod()
    {
        Fixture f;
        f.showTab(QStringLiteral("Headers"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("addCommonHeadersButton")), Qt::LeftButton);
        // With the initial method the button adds two headers.
        QCOMPARE(f.draft().headers.size(), std::size_t(2));
        f.store().dispatch(ops::request::SetMethod { "PATCH" });
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("addCommonHeadersButton")), Qt::LeftButton);
        // PATCH has a set of three, appended behind the two already there: 2 + 3 = 5. Its
        // Content-Type comes first, at index 2, and the client's name last, at index 4.
        QCOMPARE(f.draft().headers.size(), std::size_t(5));
        QCOMPARE(f.draft().headers[2].key, std::string("Content-Type"));
        QCOMPARE(f.draft().headers[4].value, std::string("Brindlet Client"));
    }

    void formDataRowSwitchesBetweenTextAndFile()
    {
        Fixture f;
        f.showTab(QStringLiteral("Body"));
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "form-data" });
        f.store().dispatch(
            ops::request::AddFormData { { "upload", "typed", "text", true, std::nullopt, {} } });
        auto* type = f.find<QComboBox>(QStringLiteral("formType0"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        // Down changes the choice from text to file. The typed text must go, because for a file
        // row the value holds the path; the empty file name stands for "nothing chosen yet".
        QCOMPARE(f.draft().body.formData->front().type, std::string("file"));
        QCOMPARE(f.draft().body.formData->front().value, std::string());
        QCOMPARE(f.draft().body.formData->front().fileName, std::optional<std::string>(""));

        // Tells the picker its answer in advance, so it has to come before the click that asks for
        // a file.
        FilePicker::setNextFileName(QStringLiteral("/tmp/some dir/report.pdf"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("formFile0")), Qt::LeftButton);
        QCOMPARE(f.draft().body.formData->front().value, std::string("/tmp/some dir/report.pdf"));
        // The value keeps the full path, while the file name and the button show only the last
        // part of it.
        QCOMPARE(f.draft().body.formData->front().fileName, std::optional<std::string>("report.pdf"));
        QCOMPARE(f.find<QAbstractButton>(QStringLiteral("formFile0"))->text(), QStringLiteral("report.pdf"));

        QTest::keyClick(type, Qt::Key_Up);
        QCOMPARE(f.draft().body.formData->front().type, std::string("text"));
        // A path left in the value would now be sent as the field's text, so going back to text
        // clears it together with the file name.
        QCOMPARE(f.draft().body.formData->front().value, std::string());
        QCOMPARE(f.draft().body.formData->front().fileName, std::nullopt);
    }

    void formatJsonRewritesOrComplains()
    {
        Fixture f;
        f.showTab(QStringLiteral("Body"));
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "json" });
        f.store().dispatch(ops::request::SetJsonBody { R"({"b":1,"a":[true,null]})" });
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("formatJsonButton")), Qt::LeftButton);
        // Formatting changes only the white space: "b" stays before "a", although sorting would
        // swap them.
        QCOMPARE(f.draft().body.json,
            std::optional<std::string>("{\n  \"b\": 1,\n  \"a\": [\n    true,\n    null\n  ]\n}"));
        f.store().dispatch(ops::request::SetJsonBody { "{oops" });
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("formatJsonButton")), Qt::LeftButton);
        // Comparing the whole list also shows that the successful formatting before it gave no
        // notice.
        QCOMPARE(f.noticeTexts(), QStringList { QStringLiteral("Invalid JSON") });
        // Text that can't be parsed is left as typed, so the user can go on correcting it.
        QCOMPARE(f.draft().body.json, std::optional<std::string>("{oops"));
    }

    void jsonTypingIndentsInsideBrackets()
    {
        Fixture f;
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "json" });
        // Starting from an empty body, each space at the start of a line in the result comes from
        // the editor and not from the test.
        f.store().dispatch(ops::request::SetJsonBody { "" });
        f.showTab(QStringLiteral("Body"));
        auto* text = f.find<QWidget>(QStringLiteral("jsonBodyText"));
        text->setFocus();
        // Return after "{" indents by 2 and after "[" by 4. The "]" typed on a line indented by 4
        // moves back to 2, and the "}" moves from 2 to 0.
        QTest::keyClicks(text, QStringLiteral("{"));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("\"a\": ["));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("1"));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("]"));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("}"));
        QCOMPARE(f.draft().body.json, std::optional<std::string>("{\n  \"a\": [\n    1\n  ]\n}"));
    }

    void jsonBodyKeepsUtf8AndDropsCostlyHelpsWhenLarge()
    {
        Fixture f;
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetBodyType { "json" });
        f.store().dispatch(ops::request::SetJsonBody { "{\"name\": \"Zoë\"}" });
        f.showTab(QStringLiteral("Body"));
        auto* text = f.find<QsciScintilla>(QStringLiteral("jsonBodyText"));
        QCOMPARE(text->wrapMode(), QsciScintilla::WrapWord);
        QCOMPARE(text->braceMatching(), QsciScintilla::SloppyBraceMatch);
        text->setFocus();
        // End goes behind the final "}"; two steps to the left then pass the "}" and the quote, so
        // the typing lands directly behind "Zoë".
        QTest::keyClick(text, Qt::Key_End);
        QTest::keyClick(text, Qt::Key_Left);
        QTest::keyClick(text, Qt::Key_Left);
        // Typed as a keyboard layout would deliver it: QTest only spells ASCII keys.
        QTest::keyClick(text, Qt::Key_Space);
        QKeyEvent snowman(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("☃"));
        QApplication::sendEvent(text, &snowman);
        // "ë" takes two bytes in UTF-8 and "☃" three. A caret or a conversion that confused bytes
        // with characters would damage one of them.
        QCOMPARE(f.draft().body.json, std::optional<std::string>("{\"name\": \"Zoë ☃\"}"));

        // Past a quarter of a megabyte, wrapping and brace matching would cost time in
        // proportion to the whole body at every key; editing still reaches the draft.
        std::string large = "[";
        // 300 * 1024 is 307200 bytes, past a quarter of a megabyte, which is 262144.
        while (large.size() < 300 * 1024)
            large += "{\"id\": 12345, \"label\": \"row\"},\n";
        // Each repeated row ends in a comma, so a last element is needed before the bracket to
        // keep the text valid JSON.
        large += "1]";
        f.store().dispatch(ops::request::SetJsonBody { large });
        QCOMPARE(text->wrapMode(), QsciScintilla::WrapNone);
        QCOMPARE(text->braceMatching(), QsciScintilla::NoBraceMatch);
        text->setCursorPosition(0, 1);
        QTest::keyClicks(text, QStringLiteral("0, "));
        QCOMPARE(f.draft().body.json, std::optional<std::string>("[0, " + large.substr(1)));
        f.store().dispatch(ops::request::SetJsonBody { "{}" });
        // The limit must work in both directions: a small body gets its wrapping back.
        QCOMPARE(text->wrapMode(), QsciScintilla::WrapWord);
    }

    void authFormsWriteTheRecordAndKeepOtherSchemes()
    {
        Fixture f;
        f.showTab(QStringLiteral("Auth"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_bearer")), Qt::LeftButton);
        auto* token = f.find<QLineEdit>(QStringLiteral("bearerToken"));
        // Choosing the scheme is enough to bring the warning; it has to disappear as soon as a
        // token is typed.
        QCOMPARE(f.find<QLabel>(QStringLiteral("authWarning"))->text(),
            QStringLiteral("Bearer auth selected but token is empty - no Authorization header will be sent"));
        token->setFocus();
        QTest::keyClicks(token, QStringLiteral("tok123"));
        QCOMPARE(f.draft().auth->bearerToken, std::optional<std::string>("tok123"));
        QVERIFY(f.find<QLabel>(QStringLiteral("authWarning"))->isHidden());
        // The summary shows "***" in place of the token, so the secret is not repeated on the
        // page.
        QCOMPARE(f.find<QLabel>(QStringLiteral("authSummaryTag0"))->text(),
            QStringLiteral("Authorization: Bearer ***"));

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_basic")), Qt::LeftButton);
        QCOMPARE(f.draft().auth->type, std::string("basic"));
        // Picking Basic must also write its mode into the draft, before a name or a password has
        // been entered.
        QCOMPARE(f.draft().auth->basicAuthMode, std::optional<std::string>("credentials"));
        QCOMPARE(
            f.find<QLabel>(QStringLiteral("authSummaryTag0"))->text(), QStringLiteral("Basic (incomplete)"));
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("basicUsername")), QStringLiteral("ann"));
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("basicPassword")), QStringLiteral("pw"));
        QCOMPARE(f.draft().auth->basicAuth->username, std::string("ann"));
        QCOMPARE(f.draft().auth->basicAuth->password, std::string("pw"));
        // The record keeps the members of the schemes that are not selected, and the type says
        // which one counts. So the token is back after the detour, and the name typed for Basic
        // survives this switch as well.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_bearer")), Qt::LeftButton);
        QCOMPARE(token->text(), QStringLiteral("tok123"));
        QCOMPARE(f.draft().auth->basicAuth->username, std::string("ann"));

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_oauth2")), Qt::LeftButton);
        // Selecting OAuth 2 fills in the token type by itself; without the other details, the
        // button that fetches a token stays disabled.
        QCOMPARE(f.draft().auth->oauth2->tokenType, std::string("Bearer"));
        QVERIFY(!f.find<QAbstractButton>(QStringLiteral("getAccessTokenButton"))->isEnabled());
    }

    void transportSchemesHaveTheirFormsWithSecretsHidden()
    {
        Fixture f;
        f.showTab(QStringLiteral("Auth"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_digest")), Qt::LeftButton);
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("digestUsername")), QStringLiteral("ann"));
        auto* digestPassword = f.find<QLineEdit>(QStringLiteral("digestPassword"));
        QTest::keyClicks(digestPassword, QStringLiteral("pw"));
        // The extra parentheses around the expected value keep the commas inside its braces from
        // being read as further arguments of the macro.
        QCOMPARE(f.draft().auth->digestAuth, (std::optional<BasicAuth>(BasicAuth { "ann", "pw", {} })));
        QCOMPARE(digestPassword->echoMode(), QLineEdit::Password);

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_ntlm")), Qt::LeftButton);
        // The doubled backslash is C++ spelling for a single one: the field gets "CORP\jo", and
        // the name is stored whole, with the domain in it.
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("ntlmUsername")), QStringLiteral("CORP\\jo"));
        QCOMPARE(f.draft().auth->ntlmAuth->username, std::string("CORP\\jo"));
        // A name without a password is not enough, so the summary must not promise a working
        // header yet.
        QCOMPARE(
            f.find<QLabel>(QStringLiteral("authSummaryTag0"))->text(), QStringLiteral("NTLM (incomplete)"));

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("authType_awsv4")), Qt::LeftButton);
        // Each pair holds a field's object name and the text to type. The texts follow the order
        // of the members in the AwsSigV4 value compared below.
        for (const auto& [name, text] : { std::pair { "awsAccessKey", "AKID" },
                 std::pair { "awsSecretKey", "sk" }, std::pair { "awsRegion", "eu-west-1" },
                 std::pair { "awsService", "s3" }, std::pair { "awsSessionToken", "tok" } })
            QTest::keyClicks(f.find<QLineEdit>(QString::fromLatin1(name)), QString::fromLatin1(text));
        QCOMPARE(f.draft().auth->awsSigV4,
            (std::optional<AwsSigV4>(AwsSigV4 { "AKID", "sk", "eu-west-1", "s3", "tok", {} })));
        // The access key is not checked here, only the two fields that hold secrets.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("awsSecretKey"))->echoMode(), QLineEdit::Password);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("awsSessionToken"))->echoMode(), QLineEdit::Password);
        // The other schemes' members stay.
        QCOMPARE(f.draft().auth->digestAuth->password, std::string("pw"));
    }

    void apiKeyComesBackAsItWasAfterOffAndOn()
    {
        Fixture f;
        f.showTab(QStringLiteral("Auth"));
        auto* toggle = f.find<QAbstractButton>(QStringLiteral("apiKeySwitch"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Switching the key on supplies a usual header name but no value, and the empty value must
        // be pointed out at once.
        QCOMPARE(f.draft().auth->apiKey->key, std::string("X-API-Key"));
        QVERIFY(f.find<QWidget>(QStringLiteral("apiKeyEmptyError"))->isVisible());
        auto* name = f.find<QLineEdit>(QStringLiteral("apiKeyName"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("api_key"));
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("apiKeyValue")), QStringLiteral("v1"));
        auto* in = f.find<QComboBox>(QStringLiteral("apiKeyIn"));
        in->setFocus();
        QTest::keyClick(in, Qt::Key_Down);
        // This is the second tag: the first belongs to the scheme chosen above, since an API key
        // can be combined with it. The value is hidden, the name and the place are not.
        QCOMPARE(f.find<QLabel>(QStringLiteral("authSummaryTag1"))->text(),
            QStringLiteral("api_key: *** (Query)"));

        QTest::mouseClick(toggle, Qt::LeftButton);
        // Switching off clears only this flag. Name, value and place stay in the record, which is
        // why they are back unchanged after the second click.
        QCOMPARE(f.draft().auth->apiKeyEnabled, std::optional<bool>(false));
        QTest::mouseClick(toggle, Qt::LeftButton);
        const ApiKey expected { "api_key", "v1", "query", {} };
        QCOMPARE(*f.draft().auth->apiKey, expected);
        QCOMPARE(f.find<QLabel>(QStringLiteral("apiKeyInfo"))->text(),
            QStringLiteral(
                "Can be combined with any auth method above. Adds: api_key: <value> as query parameter"));
    }

    void settingsOverridesAreMarkedCustomAndReset()
    {
        Fixture f;
        f.showTab(QStringLiteral("Settings"));
        auto* timeout = f.find<QSpinBox>(QStringLiteral("timeoutInput"));
        auto* custom = f.find<QLabel>(QStringLiteral("timeoutCustom"));
        QVERIFY(custom->isHidden());
        QVERIFY(f.find<QWidget>(QStringLiteral("usingDefaultsBox"))->isVisible());
        timeout->setFocus();
        timeout->selectAll();
        QTest::keyClicks(timeout, QStringLiteral("0")); // the global default is 0 as well
        QTest::keyClick(timeout, Qt::Key_Return);
        // An override exists because a value was set, not because it differs: a stored 0 is marked
        // as custom even though the default is 0, and only an empty optional means "use the
        // default".
        QCOMPARE(f.draft().settings->timeout_ms, std::optional<std::int64_t>(0));
        QVERIFY(custom->isVisible());
        QCOMPARE(f.find<QLabel>(QStringLiteral("timeoutSeconds"))->text(), QStringLiteral("(0.0 seconds)"));

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("timeoutPreset_2m")), Qt::LeftButton);
        // The field counts in milliseconds: 2 minutes * 60 * 1000 = 120000.
        QCOMPARE(timeout->value(), 120000);
        // The click turns certificate checks off, which calls for a warning as well as for the
        // custom mark.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("validateSslSwitch")), Qt::LeftButton);
        QVERIFY(f.find<QWidget>(QStringLiteral("sslWarning"))->isVisible());
        QVERIFY(f.find<QLabel>(QStringLiteral("validateSslCustom"))->isVisible());

        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("resetSettingsButton")), Qt::LeftButton);
        // Both forms mean that no override is left: no settings at all, or a record with none of
        // its members set.
        QVERIFY(!f.draft().settings || *f.draft().settings == RequestSettings {});
        QVERIFY(custom->isHidden());
        QVERIFY(f.find<QWidget>(QStringLiteral("sslWarning"))->isHidden());
        QCOMPARE(timeout->value(), 0);

        timeout->setFocus();
        timeout->selectAll();
        QTest::keyClick(timeout, Qt::Key_Backspace);
        QTest::keyClick(timeout, Qt::Key_Return);
        // An emptied field does not go back to the default of 0: on Return it stores 30000 as an
        // override.
        QCOMPARE(f.draft().settings->timeout_ms, std::optional<std::int64_t>(30000));
    }

    void saveWritesOverTheSourceItemOrAsksForTheDialog()
    {
        Fixture f;
        QSignalSpy asked(&f.editor, &RequestEditor::saveRequested);
        f.editor.save();
        // A new draft comes from no saved item, so there is nothing to write over; the editor
        // emits the signal instead of saving by itself.
        QCOMPARE(asked.count(), 1);

        f.store().dispatch(ops::collection::AddCollection { "Shop", std::nullopt });
        // The id is copied as a string, so it stays good through the dispatches that follow.
        const std::string collectionId = f.store().state().collection.collections.front().id;
        Request saved = makeEmptyRequest();
        saved.url = "https://shop.test/old";
        f.store().dispatch(ops::collection::AddRequest { collectionId, std::nullopt, "List items", saved });
        const auto& items = f.store().state().collection.collections.front().items;
        const std::string itemId = items.front().id();
        // Loading with the ids of the collection and the item ties the draft to that item. This is
        // what makes the next save() write without asking.
        f.store().dispatch(
            ops::request::LoadRequestFromCollection { saved, { collectionId, itemId, "List items", {} } });
        QCOMPARE(f.find<QAbstractButton>(QStringLiteral("saveRequestButton"))->toolTip(),
            QStringLiteral("Save changes to \"List items\""));
        auto* url = f.find<QLineEdit>(QStringLiteral("urlInput"));
        url->setFocus();
        url->selectAll();
        QTest::keyClicks(url, QStringLiteral("https://shop.test/new"));
        f.editor.save();
        // The count is still the 1 from the first save: this time the dialog was not asked for.
        QCOMPARE(asked.count(), 1);
        const RequestItem& stored
            = f.store().state().collection.collections.front().items.front().requestItem();
        QCOMPARE(stored.request.url, std::string("https://shop.test/new"));
        // Where a draft came from belongs to the draft; a copy of it inside the saved item would
        // make the item refer to itself.
        QVERIFY(!stored.request.sourceInfo);
        QCOMPARE(
            f.noticeTexts(), QStringList { QStringLiteral("Request \"List items\" updated successfully") });
    }

    void previewShowsTheResolvedRequestWithSecretsMasked()
    {
        Fixture f;
        // No step activates the environment, so adding it has to be enough for {{host}} to
        // resolve.
        f.store().dispatch(ops::environment::AddEnvironment { "Stage", { { { "host", "stage.test" } } } });
        f.store().dispatch(ops::request::SetMethod { "POST" });
        f.store().dispatch(ops::request::SetUrl { "https://{{host}}/v1" });
        f.store().dispatch(ops::request::AddQueryParam { { "q", "a b", true, {} } });
        f.store().dispatch(ops::request::AddHeader { { "X-Token", "abcdefghijklmnop", true, {} } });
        // No variable has this name, so the preview has a placeholder that it must report as
        // unresolved.
        f.store().dispatch(ops::request::AddHeader { { "X-Trace", "{{missing}}", true, {} } });
        f.store().dispatch(ops::request::SetBodyType { "json" });
        f.editor.showPreview();
        // The drawer is looked up from the window; here that is the editor itself, which has no
        // parent.
        auto* drawer = f.editor.window()->findChild<QWidget*>(QStringLiteral("requestPreviewDrawer"));
        QVERIFY(drawer && drawer->isVisible());
        // {{host}} became "stage.test", and the parameter "a b" was encoded with "%20", so the
        // preview shows the address in the form in which it is sent.
        QCOMPARE(drawer->findChild<QLabel*>(QStringLiteral("previewUrl"))->text(),
            QStringLiteral("https://stage.test/v1?q=a%20b"));
        const QString headers = drawer->findChild<QLabel*>(QStringLiteral("previewHeaderLines"))->text();
        // The first eight characters stay readable and the rest is cut: "abcdefghijklmnop" becomes
        // "abcdefgh***".
        QVERIFY2(headers.contains(QStringLiteral("X-Token: abcdefgh***")), qPrintable(headers));
        // The test never added this header; it follows from the body type "json".
        QVERIFY2(headers.contains(QStringLiteral("Content-Type: application/json")), qPrintable(headers));
        QVERIFY(drawer->findChild<QWidget*>(QStringLiteral("previewUnresolved")) != nullptr);
        QCOMPARE(drawer->findChild<QLabel*>(QStringLiteral("previewEnvironment"))->text(),
            QStringLiteral("Stage"));
    }

    void paramsPreviewUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("formEncoded");
        QTest::addColumn<QString>("expected");
        // The existing query stays in front, and the two usable rows of the test follow with "&".
        QTest::newRow("absolute URL keeps its own query")
            << "https://a.test/p?old=1" << false << "https://a.test/p?old=1&k=a%20b%26x%3D1&e=%C3%A9";
        // The one difference from the row above is the space, which becomes "+" instead of "%20".
        QTest::newRow("form encoding")
            << "https://a.test/p?old=1" << true << "https://a.test/p?old=1&k=a+b%26x%3D1&e=%C3%A9";
        QTest::newRow("path only") << "/api/users" << false << "/api/users?k=a%20b%26x%3D1&e=%C3%A9";
        // The braces must come through unescaped, so that the placeholder stays readable in the
        // preview.
        QTest::newRow("placeholder uses URI components")
            << "{{base}}/u?x=1" << false << "{{base}}/u?x=1&k=a%20b%26x%3D1&e=%C3%A9";
        // The bracket opens a host address that is never closed, so this is no valid URL. The
        // parameters are still appended as text, with a "?" because there is no query yet.
        QTest::newRow("unparsable falls back")
            << "http://[bad" << false << "http://[bad?k=a%20b%26x%3D1&e=%C3%A9";
    }

    void paramsPreviewUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, formEncoded);
        QFETCH(QString, expected);
        // Of the four rows only two may appear: "off" is disabled and the third has no key. In the
        // value of k, "&" becomes "%26" and "=" becomes "%3D", so that neither is taken for a
        // separator; "é" gives its two UTF-8 bytes, "%C3%A9".
        const std::vector<KeyValueRow> params { { "k", "a b&x=1", true, {} }, { "off", "x", false, {} },
            { "", "no key", true, {} }, { "e", "é", true, {} } };
        QCOMPARE(QString::fromStdString(editor::paramsPreviewUrl(url.toStdString(), params, formEncoded)),
            expected);
    }

    void testsTabEditsAssertionsAndCapturesInTheDraft()
    {
        Fixture f;
        f.showTab(QStringLiteral("Tests"));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("addAssertionButton")), Qt::LeftButton);
        QCOMPARE(f.draft().assertions->size(), std::size_t(1));
        QCOMPARE(f.draft().assertions->at(0).target, std::string("status"));

        auto* target = f.find<QComboBox>(QStringLiteral("assertionTarget0"));
        // Looks for the value stored with the entry and not for its label, so a change of wording
        // does not break the test.
        const int json = target->findData(QStringLiteral("jsonPath"));
        target->setCurrentIndex(json);
        // Qt emits activated() only when a user picks an entry; setCurrentIndex() does not, so the
        // test has to emit it by itself.
        Q_EMIT target->activated(json);
        auto* property = f.find<QLineEdit>(QStringLiteral("assertionProperty0"));
        QTRY_VERIFY(property->isVisibleTo(&f.editor)); // a rebuilt row shows on the next turn
        property->setFocus();
        QTest::keyClicks(property, QStringLiteral("$.id"));
        // Typing keeps the row's widgets: the field being typed in is not rebuilt under the caret.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("assertionProperty0")), property);
        auto* op = f.find<QComboBox>(QStringLiteral("assertionOperator0"));
        const int exists = op->findData(QStringLiteral("exists"));
        op->setCurrentIndex(exists);
        Q_EMIT op->activated(exists);
        // "exists" compares with nothing, so there is no expected value to ask for.
        QVERIFY(!f.find<QLineEdit>(QStringLiteral("assertionExpected0"))->isVisibleTo(&f.editor));
        // The draft must now hold all three edits together: changing the operator may not undo the
        // target or the property.
        const Assertion& stored = f.draft().assertions->at(0);
        QCOMPARE(stored.target, std::string("jsonPath"));
        QCOMPARE(stored.property, std::string("$.id"));
        QCOMPARE(stored.op, std::string("exists"));

        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("addCaptureButton")), Qt::LeftButton);
        QTest::keyClicks(f.find<QLineEdit>(QStringLiteral("captureVariable0")), QStringLiteral("token"));
        QCOMPARE(f.draft().captures->at(0).variable, std::string("token"));
        QTest::mouseClick(f.find<QToolButton>(QStringLiteral("removeAssertion0")), Qt::LeftButton);
        QVERIFY(!f.draft().assertions); // the last row gone, the member goes too
    }

    void authSummaryTags_data()
    {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("none") << R"({"type":"none"})" << QStringList { "No Authorization Header" };
        QTest::newRow("basic missing password")
            << R"({"type":"basic","basicAuth":{"username":"u","password":""}})"
            << QStringList { "Basic (incomplete)" };
        // In this mode the ready-made token is enough; a missing name or password does not make it
        // incomplete.
        QTest::newRow("basic encoded")
            << R"({"type":"basic","basicAuthMode":"encoded","basicAuthToken":"dTpw"})"
            << QStringList { "Authorization: Basic ***" };
        // The tag shows the record's own token type, not a fixed "Bearer".
        QTest::newRow("oauth2 mac") << R"({"type":"oauth2","oauth2":{"accessToken":"t","tokenType":"MAC"}})"
                                    << QStringList { "Authorization: MAC ***" };
        QTest::newRow("oauth2 empty") << R"({"type":"oauth2"})" << QStringList { "Oauth2 (incomplete)" };
        // With the type "apikey" there is no other scheme, so the tag for the key stands alone.
        QTest::newRow("api key alone")
            << R"({"type":"apikey","apiKeyEnabled":true,"apiKey":{"key":"K","value":"v","in":"header"}})"
            << QStringList { "K: *** (Header)" };
        // An enabled key adds its tag behind the one for the scheme, even when its value is
        // missing.
        QTest::newRow("api key empty") << R"({"type":"none","apiKeyEnabled":true})"
                                       << QStringList { "No Authorization Header", "API Key (empty value)" };
        QTest::newRow("digest") << R"({"type":"digest","digestAuth":{"username":"u","password":"p"}})"
                                << QStringList { "Authorization: Digest *** (after the server's challenge)" };
        QTest::newRow("aws without keys")
            << R"({"type":"awsv4"})" << QStringList { "AWS Signature (incomplete)" };
        // An empty region or service does not make the entry incomplete, unlike missing keys: the
        // tag says that both are taken from the host.
        QTest::newRow("aws from host")
            << R"({"type":"awsv4","awsSigV4":{"accessKey":"A","secretKey":"S","region":"","service":""}})"
            << QStringList { "Authorization: AWS4-HMAC-SHA256 *** (region from host, service from host)" };
        // The key was never enabled, so nothing yields a tag, and a text for this case takes its
        // place; the list is not left empty.
        QTest::newRow("nothing at all")
            << R"({"type":"apikey"})" << QStringList { "No authentication configured" };
    }

    void authSummaryTags()
    {
        QFETCH(QString, auth);
        QFETCH(QStringList, tags);
        // Writing the records as JSON lets a row leave members out, which is how the incomplete
        // cases are described.
        const AuthConfig config = Json::parse(auth.toStdString()).get<AuthConfig>();
        QStringList shown;
        for (const std::string& tag : editor::authSummary(config))
            shown << QString::fromStdString(tag);
        QCOMPARE(shown, tags);
    }
};

QTEST_MAIN(RequestEditorTest)
#include "RequestEditorTest.moc"
