/*
 * Drives the export dialog through its tabs and buttons and checks the notices, the written files
 * and whether the dialog stays open. Test bodies build their own Fixture, which fills an AppCore
 * store with sample collections and environments and shows a parent window for the dialog. A
 * typical test picks an item and a format on a tab, queues the answer to the save prompt, clicks
 * the export button and reads the result back from a temporary folder. The queued answer is set
 * through a static call outside the fixture, so it has to be in place before the click that uses
 * it.
 */
#include "ui/transfer/ExportDialog.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/FileSaver.h"
#include "ui/Theme.h"
#include "ui/support/RecordingNotifier.h"
#include "ui/transfer/ExportTab.h"
#include "ui/transfer/TransferDialogs.h"
#include "ui/workspace/ExportToFolderDialog.h"
#include "ui/workspace/FolderChooser.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {

CollectionNode request(std::string id, std::string name, Request value)
{
    RequestItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.request = std::move(value);
    return CollectionNode { item };
}

Request withUrl(std::string url)
{
    Request value;
    value.url = std::move(url);
    return value;
}

// The token is stored as given, so the same helper serves a literal such as abc123 and a reference
// such as {{token}}.
Request withBearer(std::string token)
{
    Request value = withUrl("https://api.example.com/me");
    AuthConfig auth;
    auth.type = "bearer";
    auth.bearerToken = std::move(token);
    value.auth = auth;
    return value;
}

// The row is added even when enabled is false, which gives the warning tests a sensitive header
// name that is switched off.
Request withHeader(std::string name, std::string headerValue, bool enabled = true)
{
    Request value = withUrl("https://api.example.com/items");
    KeyValueRow row;
    row.key = std::move(name);
    row.value = std::move(headerValue);
    row.enabled = enabled;
    value.headers.push_back(row);
    return value;
}

Collection collection(std::string id, std::string name, std::vector<CollectionNode> items)
{
    Collection value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.items = std::move(items);
    return value;
}

Environment environment(
    std::string id, std::string name, std::vector<std::pair<std::string, std::string>> variables)
{
    Environment value;
    value.id = std::move(id);
    value.name = std::move(name);
    for (auto& [key, text] : variables)
        value.variables.set(key, text);
    return value;
}

struct Fixture {
    // The core gets the address of context and a reference to notifier here, so both members have
    // to be declared before it.
    Fixture()
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        // The contents are matched to the expected warnings. The bearer collection has one token
        // and two headers that differ only in letter case, placeholder has a {{token}} reference
        // and a disabled header, and empty has no requests at all. A new request here can change
        // the counts that the tests compare.
        store().dispatch(ops::collection::ApplyCollectionsSnapshot {
            { collection("plain", "Plain", { request("p1", "Home", withUrl("https://example.com/?page=2")) }),
                collection("bearer", "Bearer",
                    { request("b1", "Me", withBearer("abc123")),
                        request("b2", "Key", withHeader("X-Api-Key", "k-9")),
                        request("b3", "Key too", withHeader("x-api-key", "k-10")) }),
                collection("placeholder", "Placeholder",
                    { request("h1", "Me", withBearer("{{token}}")),
                        request("h2", "Off", withHeader("X-Api-Key", "k", false)) }),
                collection("empty", "Empty", {}) },
            SnapshotMode::Replace });
        // Only some of the dev names should count as sensitive, while clean has a lone base_url
        // that must raise no warning.
        store().dispatch(ops::environment::ApplyEnvironmentsSnapshot {
            { environment("dev", "Dev Box",
                  { { "base_url", "https://dev.example.com" }, { "api_key", "{{vault}}" },
                      { "monkey", "banana" } }),
                environment("clean", "Clean", { { "base_url", "https://example.com" } }) },
            SnapshotMode::Replace });
        window.resize(1000, 700);
        window.show();
    }

    Store& store() { return core.store(); }
    // The lookup goes through the children of window, so it finds the dialog only while the dialog
    // is parented there. Tests that reject the dialog and open it again take the returned pointer
    // afresh instead of relying on the old one.
    ExportDialog* open()
    {
        openExportDialog(core, &window);
        return window.findChild<ExportDialog*>();
    }
    // Call this before the click that exports. The returned path is the one that was queued, so
    // the test reads back exactly the file it asked for.
    QString saveTo(const QString& name)
    {
        const QString path = dir.filePath(name);
        FileSaver::setNextFileName(path);
        return path;
    }
    // When the file can't be opened the result is an empty array, so a missing export shows up as
    // a failed contains() check in the caller.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Members are destroyed in reverse order: the window and its child widgets go before core, and
    // core goes before the notifier and context it was built with. Keep this order when adding a
    // member.
    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    QWidget window;
    QTemporaryDir dir;
};

// The object name is the prefix plus "Button", so "collectionExport" finds
// "collectionExportButton". An unknown prefix gives a null pointer, which the callers don't test
// for.
QPushButton* exportButton(ExportTab* tab, const QString& prefix)
{
    return tab->findChild<QPushButton*>(prefix + QStringLiteral("Button"));
}

} // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test. The theme is a shared instance, so the
    // fixtures built later don't need to set it.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void secretWarningsFollowTheChoice_data()
    {
        QTest::addColumn<bool>("environmentTab");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("warning");
        // Requests b2 and b3 spell the header X-Api-Key and x-api-key, so the count of 2 holds
        // only if names are matched without regard to case.
        QTest::newRow("auth and two headers")
            << false << "bearer"
            << "•  1 request with auth configuration\n•  2 requests with sensitive headers\n"
               "Review before sharing. Other secrets may exist that weren't detected.";
        // Neither request holds a usable secret: the bearer token is just a {{token}} reference
        // and the header row is disabled.
        QTest::newRow("placeholder token and disabled header") << false << "placeholder"
                                                               << "";
        QTest::newRow("harmless query") << false << "plain"
                                        << "";
        // Two of the three dev variables count. A base_url raises nothing in the clean row, which
        // leaves api_key, although its value is the reference {{vault}}, and monkey, whose name
        // merely ends in "key". The match is on the name, not the value.
        QTest::newRow("names that look sensitive")
            << true << "dev"
            << "•  2 variables may contain secrets\n"
               "Environment variables often contain secrets. Review before sharing.";
        QTest::newRow("clean environment") << true << "clean"
                                           << "";
    }
    // An empty expected warning means that the tab shows no text at all, so the comparison covers
    // both the wording and its absence.
    void secretWarningsFollowTheChoice()
    {
        QFETCH(bool, environmentTab);
        QFETCH(QString, id);
        QFETCH(QString, warning);
        Fixture f;
        ExportDialog* dialog = f.open();
        ExportTab* tab = environmentTab ? dialog->environmentTab() : dialog->collectionTab();
        tab->choose(id.toStdString());
        QCOMPARE(tab->warningText(), warning);
    }

    // Each row pairs a format id with a fragment that marks that format, so a file written in the
    // wrong format fails even when the notice is right.
    void exportWritesTheChosenFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("native") << "brindlet"
                                << "Bearer.brindlet.json"
                                << "Collection exported as Brindlet format"
                                << QByteArray("\"type\": \"brindlet_collection\"");
        QTest::newRow("postman") << "postman"
                                 << "Bearer.postman_collection.json"
                                 << "Collection exported as a Postman collection"
                                 << QByteArray("collection/v2.1.0/collection.json");
        QTest::newRow("curl") << "curl"
                              << "Bearer_curl.sh"
                              << "Collection exported as cURL commands" << QByteArray("curl");
    }
    void exportWritesTheChosenFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QString, toast);
        QFETCH(QByteArray, contains);
        Fixture f;
        ExportDialog* dialog = f.open();
        ExportTab* tab = dialog->collectionTab();
        tab->choose("bearer");
        tab->chooseFormat(format);
        // The bearer collection is used because it carries a warning, which lets the same run
        // prove that the export goes ahead regardless.
        const QString path = f.saveTo(file);
        // The warning never blocks the export.
        QVERIFY(!tab->warningText().isEmpty());
        QTest::mouseClick(exportButton(tab, QStringLiteral("collectionExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), toast);
        QVERIFY(Fixture::read(path).contains(contains));
        // A successful export closes the dialog, unlike the cancelled and failed ones in the later
        // tests.
        QVERIFY(!dialog->isVisible());
    }

    void aCurlExportCanCarryTheActiveEnvironmentsValues_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("contains");
        QTest::addColumn<QByteArray>("lacks");
        // The two rows mirror each other: what one script must contain, the other must lack. With
        // token set to t-42, "curl" keeps "Bearer {{token}}" and "curl-resolved" writes "Bearer
        // t-42".
        QTest::newRow("placeholders") << "curl" << QByteArray("Bearer {{token}}") << QByteArray("t-42");
        QTest::newRow("resolved") << "curl-resolved" << QByteArray("Bearer t-42") << QByteArray("{{token}}");
    }
    void aCurlExportCanCarryTheActiveEnvironmentsValues()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, contains);
        QFETCH(QByteArray, lacks);
        Fixture f;
        // Replace mode drops the fixture's dev and clean environments, leaving one that defines
        // token. It has to be loaded before the next line can make it active by id.
        f.store().dispatch(ops::environment::ApplyEnvironmentsSnapshot {
            { environment("secrets", "Secrets", { { "token", "t-42" } }) }, SnapshotMode::Replace });
        f.store().dispatch(ops::environment::SetActiveEnvironment { "secrets" });
        ExportTab* tab = f.open()->collectionTab();
        tab->choose("placeholder");
        tab->chooseFormat(format);
        const QString path = f.saveTo(QStringLiteral("Placeholder_curl.sh"));
        QTest::mouseClick(exportButton(tab, QStringLiteral("collectionExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection exported as cURL commands"));
        const QByteArray script = Fixture::read(path);
        // The script is passed as the failure message, so a mismatch prints what was really
        // written.
        QVERIFY2(script.contains(contains), script.constData());
        QVERIFY(!script.contains(lacks));
    }

    void choicesStayBetweenOpenings()
    {
        Fixture f;
        ExportDialog* dialog = f.open();
        // Nothing is chosen in a fresh fixture, and the button has to stay disabled until
        // something is.
        QVERIFY(!exportButton(dialog->collectionTab(), QStringLiteral("collectionExport"))->isEnabled());
        dialog->collectionTab()->choose("plain");
        dialog->collectionTab()->chooseFormat(QStringLiteral("curl"));
        dialog->environmentTab()->choose("dev");
        // Rejecting must keep the choices just as a finished export would have to, so the reopened
        // dialog is checked on both tabs and on the format's radio button.
        dialog->reject();
        dialog = f.open();
        QVERIFY(dialog->collectionTab()->chosen() == std::optional<std::string>("plain"));
        QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("collectionExportFormat_curl"))->isChecked());
        QVERIFY(dialog->environmentTab()->chosen() == std::optional<std::string>("dev"));
        // A collection deleted meanwhile is no longer offered.
        dialog->reject();
        f.store().dispatch(ops::collection::DeleteCollection { "plain" });
        dialog = f.open();
        QVERIFY(!dialog->collectionTab()->chosen());
    }

    // No file name is queued here, because each click should end in a notice instead of a written
    // file.
    void goneOrEmptyItemsAreReported()
    {
        Fixture f;
        ExportDialog* dialog = f.open();
        ExportTab* tab = dialog->collectionTab();
        tab->choose("empty");
        tab->chooseFormat(QStringLiteral("curl"));
        QTest::mouseClick(exportButton(tab, QStringLiteral("collectionExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection \"Empty\" has no requests to export"));
        // The dialog stays open after the notice, so the user can pick another collection; the
        // next steps rely on that.
        QVERIFY(dialog->isVisible());

        tab->choose("bearer");
        // The collection is deleted while it is still chosen in the open dialog, so the export has
        // to look the id up again at the click rather than trust the choice.
        f.store().dispatch(ops::collection::DeleteCollection { "bearer" });
        QTest::mouseClick(exportButton(tab, QStringLiteral("collectionExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection not found"));

        ExportTab* environments = dialog->environmentTab();
        environments->choose("clean");
        f.store().dispatch(ops::environment::DeleteEnvironment { "clean" });
        QTest::mouseClick(exportButton(environments, QStringLiteral("environmentExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Environment not found"));
    }

    void folderTabHandsOverToTheFolderExport()
    {
        Fixture f;
        ExportDialog* dialog = f.open();
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("folderExportButton")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Only direct children of the window are searched, so the folder dialog must belong to the
        // window itself and not to the export dialog that has just been hidden.
        auto* folder = f.window.findChild<ExportToFolderDialog*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(folder != nullptr);
        QVERIFY(folder->isVisible());

        setNextChosenFolder(f.dir.path());
        folder->browse();
        folder->exportNow();
        // The export finishes later, so the check keeps the event loop running until a result
        // appears or ten seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT(folder->result().has_value(), 10'000);
        QVERIFY(QFile::exists(f.dir.filePath(QStringLiteral("brindlet-export/workspace.json"))));
    }

    void environmentExportWritesItsFileUnlessCancelled()
    {
        Fixture f;
        ExportDialog* dialog = f.open();
        ExportTab* tab = dialog->environmentTab();
        tab->choose("dev");
        // An empty file name plays the part of a cancelled save prompt. The dialog must stay open
        // and no notice may appear, not even an error.
        FileSaver::setNextFileName({});
        QTest::mouseClick(exportButton(tab, QStringLiteral("environmentExport")), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QVERIFY(f.notifier.notices.empty());

        // The same dialog then exports for real, which shows that a cancelled attempt leaves the
        // tab usable.
        const QString path = f.saveTo(QStringLiteral("dev-box-environment.json"));
        QTest::mouseClick(exportButton(tab, QStringLiteral("environmentExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Environment exported successfully"));
        QVERIFY(Fixture::read(path).contains("\"monkey\": \"banana\""));
        QVERIFY(!dialog->isVisible());
    }

    void environmentExportsAsADotEnvFileWithTheSameWarning()
    {
        Fixture f;
        ExportDialog* dialog = f.open();
        ExportTab* tab = dialog->environmentTab();
        tab->choose("dev");
        tab->chooseFormat(QStringLiteral("env"));
        QVERIFY(tab->warningText().startsWith(QStringLiteral("•  2 variables may contain secrets")));
        const QString path = f.saveTo(QStringLiteral("dev-box.env"));
        QTest::mouseClick(exportButton(tab, QStringLiteral("environmentExport")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("Environment exported successfully"));
        const QByteArray text = Fixture::read(path);
        // The leading newline ties the match to the start of a line, so a longer name ending in
        // base_url wouldn't pass. The check for monkey has no closing newline and therefore also
        // holds if it is the last line.
        QVERIFY(text.contains("\nbase_url=https://dev.example.com\n"));
        QVERIFY(text.contains("\nmonkey=banana"));
    }
};

// The test class is declared in a .cpp file, so its generated moc code has to be included at the
// end, after the class is complete.
QTEST_MAIN(ExportDialogTest)
#include "ExportDialogTest.moc"
