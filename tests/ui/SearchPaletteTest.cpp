/*
 * Tests the palette's search at two levels: the plain functions that turn application state into
 * rows, marked text and request patches, and the widget itself, driven by real key and mouse
 * events in a shown window. Widget tests build a fixture that seeds a store, then type a query,
 * wait for the delayed search to settle, and press Return or click. Results are read back from the
 * store's state, the list of recent items and the recorded notices, so a test covers the whole
 * path from keystroke to state change. Each test that needs a store makes its own, so nothing
 * carries over between them.
 */
#include "ui/palette/SearchPalette.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "ui/MainWindow.h"
#include "ui/Theme.h"
#include "ui/palette/PaletteRow.h"
#include "ui/palette/PaletteSearch.h"
#include "ui/palette/PaletteSelection.h"
#include "ui/support/RecordingNotifier.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace brindlet;

namespace {

CollectionNode request(std::string id, std::string name, std::string method, std::string url)
{
    RequestItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    // The inner request gets a different id from the item, "r1-inner" against "r1", so an
    // assertion on "r1" can't be met by the wrong one of the two.
    item.request.id = item.id + "-inner";
    item.request.method = std::move(method);
    item.request.url = std::move(url);
    return CollectionNode { item };
}

// Shop / Admin / List users, a request whose URL holds a dot and parentheses, and a second
// collection with a description.
std::vector<Collection> sample()
{
    Folder admin;
    admin.id = "f1";
    admin.name = "Admin";
    // One child here gives the folder's "1 item" subtitle.
    admin.items = { request("r1", "List users", "GET", "https://api.example.com/users") };
    Collection shop;
    shop.id = "c1";
    shop.name = "Shop";
    // Two direct nodes, a folder and a request. The expected "2 items" counts just these, not the
    // request nested inside Admin.
    shop.items = { CollectionNode { admin }, request("r2", "Odd one", "DELETE", "https://x.test/a(b).json") };
    Collection billing;
    billing.id = "c2";
    billing.name = "Billing";
    // Contains "users" on purpose for the USERS search, whose expected rows leave Billing out: a
    // collection's description may be displayed, but it is not matched.
    billing.description = "Invoices and users' payments";
    return { shop, billing };
}

// Builds a POST history entry. With no status the row reads "Pending"; with no body the request's
// body stays unset.
HistoryEntry sent(
    std::string id, std::string url, std::optional<int> status, std::optional<std::string> body = {})
{
    HistoryEntry entry;
    entry.id = std::move(id);
    entry.timestamp = 1'700'000'000'000;
    entry.request.method = "POST";
    entry.request.url = std::move(url);
    entry.request.headers.set("Authorization", "Bearer t0k3n");
    // Parameters are stored as a JSON array of key/value objects, which opening the entry has to
    // turn into typed rows; see the "page=2" check in historyEntryOpensAsADraft.
    entry.request.params = Json::array({ Json { { "key", "page" }, { "value", "2" } } });
    entry.request.body = std::move(body);
    entry.status = status;
    return entry;
}

// Passed to searchPalette as its time formatter. Ignoring the timestamp keeps history subtitles
// the same in any time zone, as in "POST - Pending - TIME".
std::string fixedTime(std::int64_t)
{
    return "TIME";
}

// What a list of rows says, one "type:name|subtitle|parent" per row.
QStringList describe(const std::vector<PaletteItem>& items)
{
    QStringList rows;
    // Missing optionals become empty text, so a row without subtitle and parent ends in "||", and
    // an absent value looks the same as an empty one.
    for (const PaletteItem& item : items)
        rows << QStringLiteral("%1:%2|%3|%4")
                    .arg(QString::fromUtf8(paletteTypeName(item.type)), QString::fromStdString(item.name),
                        QString::fromStdString(item.subtitle.value_or("")),
                        QString::fromStdString(item.parentName.value_or("")));
    return rows;
}

// Member order matters: the store is constructed from the executor, and destruction runs in
// reverse, so the window goes first while the notifier, store and executor still exist.
struct Fixture {
    Fixture()
        : store(executor)
    {
        store.dispatch(ops::collection::ApplyCollectionsSnapshot { sample(), SnapshotMode::Replace });
        store.dispatch(ops::history::AddHistoryEntry {
            sent("h1", "https://api.example.com/users?page=2", std::nullopt) });
        TextMap variables;
        // The name contains "users" and the value does not, so a hit for "users" must come from
        // the name, and a search for the value must find nothing.
        variables.set("users_token", "secret-value");
        store.dispatch(ops::environment::AddEnvironment { "Staging", variables });
        window.resize(1000, 700);
        palette = new SearchPalette(store, notifier, &window);
        // The palette doesn't hook itself to the window's action here; the Ctrl+K test depends on
        // this connection.
        QObject::connect(window.searchAction(), &QAction::triggered, palette, &SearchPalette::toggle);
        window.show();
        window.activateWindow();
        // Shortcuts and keyboard focus need an active window. A timeout merely warns and lets the
        // test go on, so look for this message first when key tests fail.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }

    // Opens the palette, types, and runs the event loop until the delayed search has taken up
    // exactly this text, blanks included. It may be called while the palette is already open,
    // since open() starts with an empty input. On a timeout the macro returns from this helper
    // alone, so the calling test continues.
    void search(const QString& text)
    {
        palette->open();
        QTest::keyClicks(palette->input(), text);
        QTRY_COMPARE(palette->effectiveQuery(), text);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(palette->input(), key, modifiers);
    }
    // Uses at(), so a row index outside the list, including a negative one turned into a huge
    // size_t, throws instead of reading past the end.
    std::string highlightedId() { return palette->rows().at(std::size_t(palette->highlightedRow())).id; }

    ManualExecutor executor;
    Store store;
    RecordingNotifier notifier;
    MainWindow window;
    SearchPalette* palette = nullptr;
};

} // namespace

class SearchPaletteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests. The expected highlight markup is built from the current theme's
    // colour, so the theme has to be set first.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void findsByNameSubtitleAndVariable_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("blank is no search") << QStringLiteral("   ") << QStringList {};
        // "List users" lies under "Shop / Admin" but is not expected: the parent path is shown,
        // not searched.
        QTest::newRow("request in a folder, and a folder")
            << QStringLiteral("admin") << QStringList { QStringLiteral("folder:Admin|1 item|Shop") };
        // The query is trimmed and matched without regard to case. The row order is part of the
        // check: collection contents, then history, then environments.
        QTest::newRow("URL, history and variable name, case aside; a collection by name only")
            << QStringLiteral(" USERS ")
            << QStringList {
                   QStringLiteral("request:List users|GET https://api.example.com/users|Shop / Admin"),
                   QStringLiteral("history:https://api.example.com/users?page=2|POST - Pending - TIME|"),
                   QStringLiteral("environment:Staging|1 variable|"),
               };
        QTest::newRow("parentheses and dots are literal")
            << QStringLiteral("a(b).")
            << QStringList { QStringLiteral("request:Odd one|DELETE https://x.test/a(b).json|Shop") };
        // The two nodes inside Shop have it as their parent, yet the collection itself is the sole
        // hit.
        QTest::newRow("collection without description counts its nodes")
            << QStringLiteral("shop") << QStringList { QStringLiteral("collection:Shop|2 items|") };
        QTest::newRow("variable values are not searched") << QStringLiteral("secret-value") << QStringList {};
    }
    void findsByNameSubtitleAndVariable()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        // Calls the search function directly on the state, so no typing delay is involved.
        Fixture f;
        QCOMPARE(describe(searchPalette(f.store.state(), query.toStdString(), fixedTime)), rows);
    }

    void keepsTheFirstFiftyCandidatesAndTheNewestFiftyEntries()
    {
        Fixture f;
        Collection many;
        many.id = "big";
        many.name = "Big";
        for (int i = 0; i < 80; ++i)
            many.items.push_back(
                request("m" + std::to_string(i), "Match " + std::to_string(i), "GET", "https://m.test"));
        // Replace drops the sample collections, leaving 80 candidates that all match "match".
        f.store.dispatch(ops::collection::ApplyCollectionsSnapshot { { many }, SnapshotMode::Replace });
        const auto found = searchPalette(f.store.state(), "match", fixedTime);
        QCOMPARE(found.size(), kMaxPaletteResults);
        // Candidates keep their order, so with numbering from 0 the fiftieth and last one kept is
        // "Match 49".
        QCOMPARE(found.back().name, std::string("Match 49"));

        // History: only the 50 newest entries are searched (a restored history may hold more);
        // entries without a URL are skipped.
        State state;
        // Entries are ordered newest first, so this one takes a place in the window of 50 before
        // being skipped. What remains is n0 to n48: 49 results, not 50.
        state.history.entries.push_back(sent("blank", "", 200));
        for (int i = 0; i < 60; ++i)
            state.history.entries.push_back(
                sent("n" + std::to_string(i), "https://h.test/" + std::to_string(i), 200));
        const auto entries = searchPalette(state, "h.test", fixedTime);
        QCOMPARE(entries.size(), std::size_t(49));
        QCOMPARE(entries.back().id, std::string("n48"));
    }

    void marksEveryOccurrenceLiterally()
    {
        const QString mark = QStringLiteral("<span style=\"background-color: %1;\">")
                                 .arg(Theme::instance().colors().searchMatch.name());
        // The query "a(b" matches twice, the second time in upper case, and the marked text keeps
        // its own case. Everything around the marks is HTML-escaped, so "<" and ">" in a name
        // can't act as markup.
        QCOMPARE(PaletteRow::markMatches(QStringLiteral("a(b) <A(B)>"), QStringLiteral("a(b")),
            mark + QStringLiteral("a(b</span>) &lt;") + mark + QStringLiteral("A(B</span>)&gt;"));
        // As a regular expression ".*" would match the whole text; taken literally it occurs
        // nowhere, so no mark is added.
        QCOMPARE(PaletteRow::markMatches(QStringLiteral("x.y"), QStringLiteral(".*")), QStringLiteral("x.y"));
    }

    void longLinesAreCutToTheRowAndKeepTheirMarks()
    {
        PaletteItem item;
        item.type = PaletteItemType::Request;
        item.method = "DELETE";
        item.name = "Remove users";
        // The 300 extra characters make the line wider than the row, while "users" sits near the
        // front and so survives the cut.
        item.subtitle = "DELETE https://api.example.com/users/" + std::string(300, 'x');
        PaletteRow row(item, QStringLiteral("users"));
        // The cut depends on the width, so the row is sized and shown before its labels are read.
        row.resize(SearchPalette::kWidth, 64);
        row.show();
        auto* subtitle = row.findChild<QLabel*>(QStringLiteral("paletteSubtitle"));
        QVERIFY(subtitle->text().endsWith(QChar(0x2026)));
        QVERIFY(subtitle->text().contains(Theme::instance().colors().searchMatch.name()));
        // The tooltip carries the full plain text, without marks or ellipsis.
        QCOMPARE(subtitle->toolTip(), QString::fromStdString(*item.subtitle));
        // A short line stays whole, with no tooltip; the method tag is not cut either.
        auto* name = row.findChild<QLabel*>(QStringLiteral("paletteName"));
        QVERIFY(!name->text().contains(QChar(0x2026)));
        QVERIFY(name->toolTip().isEmpty());
        QCOMPARE(row.findChild<QLabel*>(QStringLiteral("paletteMethod"))->text(), QStringLiteral("DELETE"));
    }

    void searchesOnlyAfterTypingPauses()
    {
        Fixture f;
        f.palette->open();
        QTest::keyClicks(f.palette->input(), QStringLiteral("adm"));
        QCOMPARE(f.palette->effectiveQuery(), QString());
        // A third of the delay is too short a pause to start a search, so "adm" must not become
        // the effective query; the next value seen is the complete "admin".
        QTest::qWait(SearchPalette::kQueryDelayMs / 3);
        QTest::keyClicks(f.palette->input(), QStringLiteral("in"));
        QCOMPARE(f.palette->effectiveQuery(), QString());
        QTRY_COMPARE(f.palette->effectiveQuery(), QStringLiteral("admin"));
        QCOMPARE(f.palette->rows().size(), std::size_t(1));
        QCOMPARE(f.palette->findChild<QLabel*>(QStringLiteral("paletteCount"))->text(),
            QStringLiteral("1 result"));

        f.search(QStringLiteral("nothing like it"));
        QCOMPARE(f.palette->findChild<QLabel*>(QStringLiteral("paletteEmptyHeading"))->text(),
            QStringLiteral("No results for \"nothing like it\""));
    }

    void commandsAreFoundByNameOrKeywordAndRunOnEnter()
    {
        Fixture f;
        QStringList ran;
        int asked = 0;
        f.palette->setCommands([&ran, &asked] {
            ++asked;
            const auto command = [&ran](const char* id, const char* name, const char* keywords) {
                // The id is captured by value because the action runs long after this helper has
                // returned; it points to a string literal, which stays valid.
                return PaletteCommand { id, QString::fromLatin1(name), QStringLiteral("plus"),
                    QString::fromLatin1(keywords), [&ran, id] { ran << QString::fromLatin1(id); } };
            };
            return std::vector<PaletteCommand> { command("theme", "Toggle Theme", "dark light"),
                command("new", "New Request", "create"), command("env", "Switch Environment: Staging", "") };
        });

        // Commands come first, then the records found for the same words.
        f.search(QStringLiteral("staging"));
        QCOMPARE(
            describe(f.palette->rows()).first(), QStringLiteral("command:Switch Environment: Staging||"));
        QCOMPARE(describe(f.palette->rows()).last(), QStringLiteral("environment:Staging|1 variable|"));

        // Covers a word in the name, a keyword in another case, a phrase with a blank that spans
        // two words of the name, and a keyword absent from the name.
        for (const auto& [query, id] : { std::pair { "theme", "theme" }, std::pair { "DARK", "theme" },
                 std::pair { "new req", "new" }, std::pair { "create", "new" } }) {
            f.search(QString::fromLatin1(query));
            QCOMPARE(QString::fromStdString(f.highlightedId()), QString::fromLatin1(id));
            f.key(Qt::Key_Return);
            QVERIFY(!f.palette->isOpen());
            // Taking the id out of the list means each pass sees the command it ran itself, not
            // one left from an earlier pass.
            QCOMPARE(ran.takeLast(), QString::fromLatin1(id));
        }
        // The list is asked for at each search, so it is never stale; an empty query shows none.
        QVERIFY(asked >= 5);
        f.palette->open();
        for (const PaletteItem& row : f.palette->rows())
            QVERIFY(row.type != PaletteItemType::Command);
    }

    void keysMoveWithinTheRowsAndEnterOpens()
    {
        Fixture f;
        f.search(QStringLiteral("users"));
        QCOMPARE(f.highlightedId(), std::string("r1"));
        // "users" gives three rows, 0 to 2. Up on the first row and surplus Downs on the last stay
        // put; the highlight does not wrap around.
        f.key(Qt::Key_Up);
        QCOMPARE(f.palette->highlightedRow(), 0);
        for (int i = 0; i < 6; ++i)
            f.key(Qt::Key_Down);
        QCOMPARE(f.palette->highlightedRow(), 2);
        f.key(Qt::Key_Up);
        f.key(Qt::Key_Up);
        QCOMPARE(f.highlightedId(), std::string("r1"));
        // Escape belongs to the palette while it is open, not to the window's cancel action.
        QSignalSpy cancels(f.window.cancelSendAction(), &QAction::triggered);
        f.key(Qt::Key_Return);
        QVERIFY(!f.palette->isOpen());

        const State& state = f.store.state();
        QCOMPARE(state.collection.activeCollectionId, std::optional<std::string>("c1"));
        // The item's own id, not the "r1-inner" of the request it holds. The enclosing collection
        // becomes active too, even though the request sits in a folder.
        QCOMPARE(state.collection.activeItemId, std::optional<std::string>("r1"));
        QCOMPARE(state.request.draft().url, std::string("https://api.example.com/users"));
        QCOMPARE(state.request.draft().sourceInfo->requestName, std::string("List users"));
        QCOMPARE(state.recents.items.front().type, std::string("request"));

        f.search(QStringLiteral("x"));
        f.key(Qt::Key_Escape);
        QVERIFY(!f.palette->isOpen());
        QCOMPARE(cancels.count(), 0);
    }

    void shortcutTogglesAndOpeningStartsAfresh()
    {
        Fixture f;
        QTest::keyClick(&f.window, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(f.palette->isOpen());
        QTest::keyClicks(f.palette->input(), QStringLiteral("shop"));
        // Sent to the input this time, since that has the focus while the palette is open; the
        // shortcut has to close it from there as well.
        f.key(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(!f.palette->isOpen());
        QTest::keyClick(&f.window, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(f.palette->isOpen());
        QCOMPARE(f.palette->input()->text(), QString());
        QCOMPARE(f.palette->highlightedRow(), 0);
        QVERIFY(f.palette->findChild<QLabel*>(QStringLiteral("paletteEmptyHeading")) != nullptr);

        // A click on the panel keeps it open, a click beside it closes it.
        QTest::mouseClick(f.palette->findChild<QWidget*>(QStringLiteral("paletteFooter")), Qt::LeftButton);
        QVERIFY(f.palette->isOpen());
        // The palette widget is larger than its visible panel, and a point near its corner lies
        // outside the panel.
        QTest::mouseClick(f.palette, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!f.palette->isOpen());

        // Clicking a row opens it.
        f.store.dispatch(ops::environment::SetActiveEnvironment { std::nullopt });
        f.search(QStringLiteral("staging"));
        QTest::mouseClick(f.palette->findChild<PaletteRow*>(), Qt::LeftButton);
        QVERIFY(!f.palette->isOpen());
        // The fixture gives the environment no id, so the expected one is read from the state.
        QCOMPARE(f.store.state().environment.activeEnvironmentId,
            std::optional(f.store.state().environment.environments.back().id));
        QCOMPARE(f.store.state().recents.items.front().type, std::string("environment"));
    }

    void recentItemsOpenTheRecordTheyName()
    {
        Fixture f;
        f.search(QStringLiteral("shop"));
        f.key(Qt::Key_Return);
        f.search(QStringLiteral("page=2"));
        f.key(Qt::Key_Return);
        f.search(QStringLiteral("admin"));
        f.key(Qt::Key_Return);
        // Opening a folder is recorded under the type "collection", which is why Admin is listed
        // that way below.
        QCOMPARE(f.store.state().recents.items.front().type, std::string("collection"));

        // Blanks are an empty query: the recent list, newest first.
        f.search(QStringLiteral("  "));
        QStringList shown;
        for (const PaletteItem& item : f.palette->rows())
            shown << QString::fromUtf8(paletteTypeName(item.type)) + QLatin1Char(':')
                    + QString::fromStdString(item.name);
        QCOMPARE(shown,
            (QStringList { QStringLiteral("collection:Admin"),
                QStringLiteral("history:https://api.example.com/users?page=2"),
                QStringLiteral("collection:Shop") }));

        // The recent history item opens the entry into the draft like a found one.
        f.store.dispatch(ops::request::ResetRequest {});
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Return);
        QCOMPARE(f.store.state().request.draft().url, std::string("https://api.example.com/users?page=2"));
        // Reopening moves the item to the front instead of adding a second one, which leaves the
        // order h1, Admin, Shop.
        QCOMPARE(f.store.state().recents.items.front().id, std::string("h1"));

        // A recent item whose record is gone is reported and not recorded again.
        f.store.dispatch(ops::collection::DeleteCollection { "c1" });
        f.search(QString());
        const std::size_t before = f.store.state().recents.items.size();
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        QCOMPARE(f.highlightedId(), std::string("c1"));
        f.key(Qt::Key_Return);
        QCOMPARE(f.notifier.notices.back().message, std::string("\"Shop\" no longer exists"));
        QCOMPARE(f.store.state().recents.items.size(), before);
        // Still third: the failed opening neither moved it to the front nor removed it.
        QCOMPARE(f.store.state().recents.items[2].id, std::string("c1"));
    }

    void historyEntryOpensAsADraft_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bodyType");
        // The blanks around the object must not stop it from being recognised as JSON.
        QTest::newRow("JSON") << QStringLiteral(" {\"a\": 1} ") << QStringLiteral("json");
        QTest::newRow("text") << QStringLiteral("a=1&b=2") << QStringLiteral("raw");
        QTest::newRow("blank") << QStringLiteral("  \n") << QStringLiteral("none");
    }
    void historyEntryOpensAsADraft()
    {
        QFETCH(QString, body);
        QFETCH(QString, bodyType);
        const RequestPatch patch = historyRequestPatch(sent("h", "https://e.test", 200, body.toStdString()));
        QCOMPARE(QString::fromStdString(*patch.bodyType), bodyType);
        // A recorded Authorization header stays an ordinary enabled header, while the auth type is
        // "none", so the credentials are not carried twice.
        QCOMPARE(patch.headers->front().value, std::string("Bearer t0k3n"));
        QVERIFY(patch.headers->front().enabled);
        QCOMPARE(patch.params->front().key + "=" + patch.params->front().value, std::string("page=2"));
        QCOMPARE(patch.auth->type, std::string("none"));
        // These fields stay unset in the patch: a history entry has no saved request behind it to
        // name as its source.
        QVERIFY(!patch.id && !patch.settings && !patch.sourceInfo);
        // JSON keeps its exact text, outer blanks included; for other bodies the JSON field holds
        // an empty object instead of the text.
        if (bodyType == QLatin1String("json"))
            QCOMPARE(*patch.body->json, body.toStdString());
        else
            QCOMPARE(*patch.body->json, std::string("{}"));
    }
};

// Supplies main() with the Qt application object the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(SearchPaletteTest)
#include "SearchPaletteTest.moc"
