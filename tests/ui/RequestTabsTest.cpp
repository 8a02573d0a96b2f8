/*
 * Runs the complete program window and checks that request tabs keep unsaved edits apart from the
 * saved collection items. A Program sets up the window, store and screens on a temporary folder;
 * its helpers add two requests, open them as tabs and type into the URL field. Input goes in
 * through widgets and window actions, and results are read back from the tab bar, the window title
 * and the store. Each test must wait for ready before it calls addRequests(), and open() and
 * item() need the collection id that addRequests() stores.
 */
#include "core/model/UrlText.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/ConfirmDialog.h"
#include "ui/MainWindow.h"
#include "ui/Screens.h"
#include "ui/ToastOverlay.h"
#include "ui/tabs/RequestTabBar.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace brindlet;

// addColumn and QFETCH carry their values in a QVariant, so the enum has to be known to Qt's
// meta-type system; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(brindlet::ConfirmDialog::SaveChoice)

namespace {

const QString kUnsaved = QStringLiteral("\u25CF");

// The whole program with every screen, on a data folder of its own, with the collection "API"
// holding the requests "A" and "B".
struct Program {
    // Members are built in the order they are declared: core needs the folder path and the
    // window's toasts, and root needs both window and core. Reordering the fields would hand out
    // objects not yet built.
    Program()
        : core(&window, dir.path().toStdString(), *window.toasts(), [](std::string_view) {})
        , root(window, core, installScreens)
    {
        root.start([this] { ready = true; });
        window.show();
    }

    void addRequests()
    {
        Store& store = core.store();
        store.dispatch(ops::collection::AddCollection { "API", std::nullopt });
        // AddCollection returns no id here, so it is read back from the state; this relies on new
        // collections being appended.
        collectionId = store.state().collection.collections.back().id;
        for (const char* name : { "A", "B" }) {
            Request request = makeEmptyRequest();
            request.url = std::string("https://api.test/") + name;
            store.dispatch(ops::collection::AddRequest { collectionId, std::nullopt, name, request });
        }
    }

    const RequestItem& item(std::size_t index)
    {
        return findCollection(core.store().state().collection, collectionId)->items.at(index).requestItem();
    }

    void open(std::size_t index)
    {
        // The item is copied first because item() returns a reference into the store's state,
        // which the dispatch below is about to change.
        const RequestItem copy = item(index);
        core.store().dispatch(ops::request::LoadRequestFromCollection {
            copy.request, SourceInfo { collectionId, copy.id, copy.name, {} } });
    }

    QLineEdit& url() const { return *window.findChild<QLineEdit*>(QStringLiteral("urlInput")); }
    RequestTabBar& tabs() const { return *window.findChild<RequestTabBar*>(); }

    void typeUrl(const QString& text)
    {
        // With the old text selected, the first key replaces it, and the rest arrive as single key
        // presses like a user's.
        url().setFocus();
        url().selectAll();
        QTest::keyClicks(&url(), text);
    }

    QTemporaryDir dir;
    MainWindow window;
    AppCore core;
    AppRoot root;
    std::string collectionId;
    bool ready = false;
};

} // namespace

class RequestTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEditOfASavedRequestIsThereAfterSwitchingAway()
    {
        Program program;
        QTRY_VERIFY(program.ready);
        program.addRequests();
        program.open(0);
        program.typeUrl(QStringLiteral("https://api.test/A?edited=1"));
        RequestTabBar& tabs = program.tabs();
        QCOMPARE(tabs.count(), 1);
        QVERIFY(tabs.tabText(0).endsWith(kUnsaved));
        QCOMPARE(program.window.windowTitle(), kUnsaved + QStringLiteral(" A \u2014 API \u2014 Brindlet"));

        program.open(1);
        QCOMPARE(tabs.count(), 2);
        QCOMPARE(program.url().text(), QStringLiteral("https://api.test/B"));
        QCOMPARE(tabs.tabText(1), QStringLiteral("B"));
        QCOMPARE(program.window.windowTitle(), QStringLiteral("B \u2014 API \u2014 Brindlet"));

        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
        QCOMPARE(program.url().text(), QStringLiteral("https://api.test/A?edited=1"));
        QVERIFY(tabs.tabText(0).endsWith(kUnsaved));
        // The edit lives in the tab alone until it is saved: the collection item still has the URL
        // without the query.
        QCOMPARE(program.item(0).request.url, std::string("https://api.test/A"));

        // Ctrl+Tab goes round the tabs; Ctrl+S saves into the item and clears the mark.
        program.window.nextTabAction()->trigger();
        QCOMPARE(program.url().text(), QStringLiteral("https://api.test/B"));
        program.window.previousTabAction()->trigger();
        program.window.saveAction()->trigger();
        // The typed query was saved as the item's parameter rows.
        const Request& saved = program.item(0).request;
        QCOMPARE(urlText(saved.url, saved.params), std::string("https://api.test/A?edited=1"));
        QCOMPARE(saved.params.size(), std::size_t(1));
        QCOMPARE(tabs.tabText(0), QStringLiteral("A"));
    }

    void closingAChangedTabAsksFirst_data()
    {
        QTest::addColumn<ConfirmDialog::SaveChoice>("choice");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("savedUrl");
        // The three answers differ in two ways: whether the tab goes, and whether the item takes
        // the typed URL. Only "save" changes the item, and only "cancel" keeps the tab.
        QTest::newRow("save") << ConfirmDialog::SaveChoice::Save << true
                              << QStringLiteral("https://api.test/changed");
        QTest::newRow("don't save") << ConfirmDialog::SaveChoice::DontSave << true
                                    << QStringLiteral("https://api.test/A");
        QTest::newRow("cancel") << ConfirmDialog::SaveChoice::Cancel << false
                                << QStringLiteral("https://api.test/A");
    }

    void closingAChangedTabAsksFirst()
    {
        QFETCH(ConfirmDialog::SaveChoice, choice);
        QFETCH(bool, closed);
        QFETCH(QString, savedUrl);
        Program program;
        QTRY_VERIFY(program.ready);
        program.addRequests();
        program.open(0);
        program.open(1);
        QTest::mouseClick(&program.tabs(), Qt::LeftButton, {}, program.tabs().tabRect(0).center());
        program.typeUrl(QStringLiteral("https://api.test/changed"));

        // The answer has to be set before the close is triggered, since the question is asked
        // during that call.
        ConfirmDialog::setNextSaveChoice(choice);
        program.window.closeTabAction()->trigger();
        const RequestState& tabs = program.core.store().state().request;
        QCOMPARE(tabs.tabs.size(), closed ? 1u : 2u);
        QCOMPARE(program.tabs().count(), closed ? 1 : 2);
        QCOMPARE(QString::fromStdString(program.item(0).request.url), savedUrl);
        QCOMPARE(program.url().text(),
            closed ? QStringLiteral("https://api.test/B") : QStringLiteral("https://api.test/changed"));

        if (closed) {
            // An unchanged tab closes without a question.
            program.window.closeTabAction()->trigger();
            // Closing the last tab leaves one with an empty URL, so the count stays at 1 instead
            // of falling to 0.
            QCOMPARE(program.tabs().count(), 1);
            QVERIFY(program.url().text().isEmpty());
        }
    }
};

QTEST_MAIN(RequestTabsTest)
#include "RequestTabsTest.moc"
