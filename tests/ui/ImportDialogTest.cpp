/*
 * Drives the paste dialog and the import dialog with its tabs as a user would, then reads the
 * outcome from the store, the recorded notices and the widgets. A test builds its own Fixture,
 * writes its input as text or as a temporary file, hands it to a dialog or tab and compares what
 * changed. Reopening goes through the same calls on one window, and several tests depend on what a
 * dialog keeps or forgets between openings. Collection and URL imports may still be running when
 * the call returns, so those tests wait; environment files are checked straight after the call.
 */
#include "ui/transfer/ImportDialog.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Theme.h"
#include "ui/support/RecordingNotifier.h"
#include "ui/transfer/CollectionClashDialog.h"
#include "ui/transfer/CollectionImportTab.h"
#include "ui/transfer/EnvironmentImportTab.h"
#include "ui/transfer/ImportRequestDialog.h"
#include "ui/transfer/TransferDialogs.h"
#include "ui/workspace/ImportFromFolderDialog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace brindlet;

namespace {

// The adjacent raw strings join into one JSON text. Tests rely on the name "Pet Store": it is the
// expected collection name, and importing the same text twice is what provokes the clash question.
const char* const kNativeCollection
    = R"({)"
      R"(  "version": "1.0", "type": "zantrel_collection", "id": "c-file", "name": "Pet Store",)"
      R"(  "items": [ { "id": "r-file", "name": "List pets", "request": { "id": "q-file", "method": "GET", "url": "https://api.example.com/pets" } } ])"
      R"(})";

// The URL uses {{base}} and the file defines two variables, so a test can tell an untouched
// placeholder from a filled-in one and expect the count 2 in the notices.
const char* const kPostmanWithVariables
    = R"({)"
      R"(  "info": { "name": "Billing", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },)"
      R"(  "item": [ { "name": "Invoices", "request": { "method": "GET", "url": "{{base}}/invoices" } } ],)"
      R"(  "variable": [ { "key": "base", "value": "https://billing.example.com" }, { "key": "token", "value": "t-1" } ])"
      R"(})";

// One application core with a shown parent window and a scratch directory. The dialogs are found
// as descendants of the window, which therefore owns them and must go before the core they work
// on.
struct Fixture {
    Fixture()
        : core(&context, std::nullopt, notifier, [this](std::string_view line) {
            // A string_view need not end in a zero byte, so the length is passed along explicitly.
            log << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        })
    {
        window.resize(1000, 700);
        window.show();
    }

    Store& store() { return core.store(); }
    // Returns a reference into the live store state. An import can change the vector behind it, so
    // tests copy an id they need later and call this again for fresh contents.
    const std::vector<Collection>& collections() { return store().state().collection.collections; }
    const std::vector<Environment>& environments() { return store().state().environment.environments; }

    // Writes the bytes into the scratch directory and returns the full path. The QFile closes when
    // the function returns, which flushes the contents before the caller's import opens the file;
    // using a name again overwrites the earlier file.
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(contents);
        return path;
    }

    // Opens the dialog and looks it up in the window's tree, giving null if there is none.
    // clashAnswers goes on using a tab pointer from the first opening after it has reopened the
    // dialog, so it needs the same dialog object to come back.
    ImportDialog* importDialog()
    {
        openImportDialog(core, &window);
        return window.findChild<ImportDialog*>();
    }
    // Works like importDialog for the paste dialog. What was typed before can still be there on
    // the next opening, which saveToCollectionChecksBeforeStoring uses.
    ImportRequestDialog* pasteDialog()
    {
        openImportRequestDialog(core, &window);
        return window.findChild<ImportRequestDialog*>();
    }
    // The clash question the running import waits on.
    CollectionClashDialog* clash(ImportDialog* dialog)
    {
        CollectionClashDialog* found = nullptr;
        // Runs the event loop while polling, because the question appears only once the import has
        // got that far. Visibility is part of the condition, so an answered dialog that still
        // exists but is hidden does not count.
        const bool open = QTest::qWaitFor([&] {
            return (found = dialog->findChild<CollectionClashDialog*>()) != nullptr && found->isVisible();
        });
        // After a timeout, found may still point at a hidden dialog, so null is returned instead.
        return open ? found : nullptr;
    }

    // Declaration order matters from here on. Members are built from top to bottom, so context,
    // notifier and log exist before core, which is given the first two and may write to the third.
    // They are destroyed in reverse, so the window and its dialogs are gone before the core.
    QObject context;
    RecordingNotifier notifier;
    QStringList log;
    AppCore core;
    QWidget window;
    QTemporaryDir dir;
};

// Gives the text of the label named prefix + "Detected", for example "collectionDetected", or an
// empty string if it is missing or hidden. isHidden() asks whether the label itself was hidden, so
// the answer does not depend on whether the dialog around it is open.
QString detectedTag(QWidget* tab, const QString& prefix)
{
    auto* tag = tab->findChild<QLabel*>(prefix + QStringLiteral("Detected"));
    return tag && !tag->isHidden() ? tag->text() : QString();
}

} // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests, so the theme is in place before a dialog is built.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    // Each row ends in a different refusal. The three Postman rows get further each time: text
    // that does not parse, JSON of the wrong shape, then a collection whose request lacks a URL.
    void pasteFormatsGiveTheirErrors_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a command") << "curl"
                                       << "wget https://example.com"
                                       << "Invalid cURL command. Command must start with \"curl\"";
        QTest::newRow("broken json")
            << "postman"
            << "{\"info\": "
            << "Invalid JSON format. Please paste a valid Postman collection or request.";
        QTest::newRow("neither collection nor request")
            << "postman"
            << "{\"hello\": 1}"
            << "Invalid Postman format. Expected a collection or request object.";
        // The collection itself is well formed; its first request has a method but no url, so the
        // failure comes from looking for something to put in the draft.
        QTest::newRow("first request without url")
            << "postman"
            << R"({"info": {"name": "N", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": [{"name": "a", "request": {"method": "GET"}}]})"
            << "No valid URL found in the import content";
        // Valid YAML, so the refusal is about the 2.0 version key and not about the syntax.
        QTest::newRow("swagger is not openapi 3")
            << "openapi"
            << "swagger: \"2.0\"\npaths:\n  /a: {}\n"
            << "Invalid OpenAPI specification. Must be a valid OpenAPI 3.x spec in JSON or YAML format.";
        // The version is accepted here, but the path /a holds no method, which leaves nothing to
        // import. This error carries the "OpenAPI parsing error: " prefix, unlike the one in the
        // row above.
        QTest::newRow("no operations")
            << "openapi"
            << R"({"openapi": "3.0.0", "paths": {"/a": {}}})"
            << "OpenAPI parsing error: No operations found in the OpenAPI specification";
    }
    void pasteFormatsGiveTheirErrors()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, error);
        Fixture f;
        ImportRequestDialog* dialog = f.pasteDialog();
        // A copy, not a reference, so the later comparison is with the draft as it was before
        // submit().
        const Request draftBefore = f.store().state().request.draft();
        dialog->setFormat(format);
        dialog->setText(text);
        dialog->submit();
        QCOMPARE(dialog->errorText(), error);
        // A refused import must leave the dialog open and the draft as it was, so the user can
        // correct the text without losing work.
        QVERIFY(dialog->isVisible());
        QVERIFY(f.store().state().request.draft() == draftBefore);
        // Typing again clears the error.
        dialog->setText(text + QLatin1Char(' '));
        QCOMPARE(dialog->errorText(), QString());
    }

    void pastedCommandSwitchesToCurlAndFillsTheDraft()
    {
        Fixture f;
        ImportRequestDialog* dialog = f.pasteDialog();
        // Starts on another format on purpose, so that the switch to cURL has to come from the
        // text. The leading blanks show that the command is recognised even when it does not start
        // at the first character.
        dialog->setFormat(QStringLiteral("postman"));
        dialog->setText(QStringLiteral("  curl -X DELETE https://api.example.com/users/7"));
        QCOMPARE(dialog->format(), QStringLiteral("curl"));
        dialog->submit();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.store().state().request.draft().method, std::string("DELETE"));
        QCOMPARE(f.store().state().request.draft().url, std::string("https://api.example.com/users/7"));
        // The notice writes the format identifier in capitals: "curl" becomes CURL.
        QCOMPARE(f.notifier.last(), QStringLiteral("Request imported from CURL successfully"));
        // The text stays for the next opening; "Cancel" forgets it and goes back to cURL.
        dialog = f.pasteDialog();
        // The button is enabled without any new input, which shows that the text is still there.
        // With no text it is disabled, as the end of this test checks.
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("importRequestImport"))->isEnabled());
        // Moves away from cURL before cancelling; otherwise the return to cURL could not be
        // observed.
        dialog->setFormat(QStringLiteral("openapi"));
        dialog->reject();
        dialog = f.pasteDialog();
        QCOMPARE(dialog->format(), QStringLiteral("curl"));
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("importRequestImport"))->isEnabled());
    }

    void helpFollowsTheFormat()
    {
        Fixture f;
        ImportRequestDialog* dialog = f.pasteDialog();
        QVERIFY(!dialog->helpShown());
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("importRequestHelpButton")), Qt::LeftButton);
        QVERIFY(dialog->helpShown());
        // The help is left open while the format changes, so title and tip have to be rewritten in
        // place. Both show the identifier in capitals, "openapi" as OPENAPI.
        dialog->setFormat(QStringLiteral("openapi"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("importRequestHelpTitle"))->text(),
            QStringLiteral("OPENAPI Import Help"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("importRequestTip"))->text(),
            QStringLiteral("Tip: This will create a new request based on the imported OPENAPI content."));
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("importRequestHelpButton")), Qt::LeftButton);
        QVERIFY(!dialog->helpShown());
    }

    // Walks through the save checks in their order, target collection first and then name, and
    // finally the duplicate name. Nothing is stored until all of them pass.
    void saveToCollectionChecksBeforeStoring()
    {
        Fixture f;
        f.store().dispatch(ops::collection::AddCollection { "Team", std::nullopt });
        const std::string teamId = f.collections().front().id;
        ImportRequestDialog* dialog = f.pasteDialog();
        const QString command = QStringLiteral("curl https://api.example.com/users");
        const Request draftBefore = f.store().state().request.draft();

        dialog->setText(command);
        // The name is valid here, so only the missing collection id can cause the error.
        dialog->setSaveTarget({}, QStringLiteral("Users"));
        dialog->submit();
        QCOMPARE(dialog->errorText(), QStringLiteral("Please select a collection to save to"));
        QVERIFY(f.store().state().request.draft() == draftBefore);

        // Three blanks count as no name, because the name is trimmed before it is checked.
        dialog->setSaveTarget(QString::fromStdString(teamId), QStringLiteral("   "));
        dialog->submit();
        QCOMPARE(dialog->errorText(), QStringLiteral("Please enter a name for the request"));

        // The blanks around the name are dropped on saving: "  List users " is stored as "List
        // users".
        dialog->setSaveTarget(QString::fromStdString(teamId), QStringLiteral("  List users "));
        dialog->submit();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.collections().front().items.size(), std::size_t(1));
        QCOMPARE(f.collections().front().items.front().name(), std::string("List users"));

        // A second request under a name the collection already holds is refused aloud.
        dialog = f.pasteDialog();
        // The command is not set again, since the text from the successful import is still in the
        // dialog. The name differs from "List users" only in case and is still a duplicate; the
        // message repeats it as it was typed.
        dialog->setSaveTarget(QString::fromStdString(teamId), QStringLiteral("list USERS"));
        dialog->submit();
        QCOMPARE(
            dialog->errorText(), QStringLiteral("A request named \"list USERS\" already exists in \"Team\""));
        QCOMPARE(f.collections().front().items.size(), std::size_t(1));
    }

    // A row with an empty error is a success and names the collection to expect in "added"; a row
    // with an error leaves "added" empty.
    void fileImportsReportWhatTheyFound_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("added");
        // The contents are wrapped in QByteArray because a bare literal would be stored as a
        // QString and not fit the column. Detection and import are separate steps: the text is
        // tagged OPENAPI although the importer then refuses version 2.0.
        QTest::newRow("swagger 2") << QByteArray("{\"swagger\": \"2.0\", \"paths\": {\"/a\": {}}}")
                                   << "unknown"
                                   << "Detected: OPENAPI"
                                   << "Import failed: Invalid OpenAPI specification format"
                                   << "";
        QTest::newRow("unrecognised") << QByteArray("just some words") << "unknown"
                                      << "Detected: UNKNOWN"
                                      << "Unknown file format. Supported formats: Postman Collection (JSON) "
                                         "or Brindlet Collection (JSON)."
                                      << "";
        // The format is chosen by hand here and decides which importer runs, while the tag goes on
        // showing that detection recognised nothing.
        QTest::newRow("postman without name") << QByteArray("{\"info\": {}, \"item\": []}") << "postman"
                                              << "Detected: UNKNOWN"
                                              << "Import failed: Invalid Postman collection format"
                                              << "";
        // Commands separated by a blank line end up in one collection with a fixed name, not in
        // one collection per command.
        QTest::newRow("commands in blocks")
            << QByteArray("curl https://a.example.com\n\ncurl https://b.example.com\n") << "curl"
            << "Detected: CURL"
            << ""
            << "cURL Import";
        // The three bytes are the UTF-8 byte order mark. They have to be skipped before detection,
        // as JSON does not start with them.
        QTest::newRow("bom before native file")
            << (QByteArray("\xEF\xBB\xBF") + kNativeCollection) << "unknown"
            << "Detected: Brindlet"
            << ""
            << "Pet Store";
        QTest::newRow("yaml openapi")
            << QByteArray("openapi: 3.0.3\ninfo:\n  title: Yaml API\npaths:\n  /a:\n    get: {}\n")
            << "unknown"
            << "Detected: OPENAPI"
            << ""
            << "Yaml API";
    }
    void fileImportsReportWhatTheyFound()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, format);
        QFETCH(QString, detected);
        QFETCH(QString, error);
        QFETCH(QString, added);
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        CollectionImportTab* tab = dialog->collectionTab();
        tab->chooseFormat(format);
        // The name ends in .txt for every row, so the format can only come from the contents or
        // from the chosen format.
        tab->importFile(f.file(QStringLiteral("input.txt"), contents));
        QTRY_VERIFY(!tab->running());
        QCOMPARE(detectedTag(tab, QStringLiteral("collection")), detected);
        QCOMPARE(tab->errorText(), error);
        // An empty "added" marks a failing row: the store must still hold no collection, and the
        // checks for a successful import below do not apply.
        if (added.isEmpty()) {
            QVERIFY(f.collections().empty());
            return;
        }
        QCOMPARE(f.collections().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(f.collections().front().name), added);
        // A successful import also makes the new collection the active one and brings its panel to
        // the front of the sidebar.
        QVERIFY(f.store().state().collection.activeCollectionId == f.collections().front().id);
        QCOMPARE(f.store().state().ui.activeSidebarPanel, std::string("collections"));
    }

    // Imports one file four times: once into an empty store, then once for each answer to the
    // clash question. The number of collections goes 1, 1, 2, 2 across cancel, copy and replace.
    void clashAnswers()
    {
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        CollectionImportTab* tab = dialog->collectionTab();
        const QString path = f.file(QStringLiteral("pets.json"), kNativeCollection);
        tab->importFile(path);
        QTRY_COMPARE(f.collections().size(), std::size_t(1));
        // The dialog closes itself a while after a success. Waiting for that here keeps the
        // delayed close from falling into the next opening.
        QTRY_VERIFY(!dialog->isVisible());
        const std::string firstId = f.collections().front().id;

        // Cancel: nothing added, the run ends, the dialog stays.
        dialog = f.importDialog();
        tab->importFile(path);
        CollectionClashDialog* clash = f.clash(dialog);
        QVERIFY(clash);
        // The run counts as running while the question is open, and that is what makes the
        // reject() below ineffective.
        QVERIFY(tab->running());
        dialog->reject(); // refused while the question is open
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(clash->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        // No waiting is needed after an answer: the click is delivered directly, and the run has
        // ended by the time it returns.
        QVERIFY(!tab->running());
        QCOMPARE(f.notifier.last(), QStringLiteral("Import cancelled"));
        QCOMPARE(f.collections().size(), std::size_t(1));

        // Copy: a numbered name, and the toast names the collection as imported.
        tab->importFile(path);
        // The dialog stayed open after the cancel, so the same tab can import again without a new
        // opening.
        QTest::mouseClick(
            f.clash(dialog)->findChild<QPushButton*>(QStringLiteral("copyButton")), Qt::LeftButton);
        QCOMPARE(f.collections().size(), std::size_t(2));
        QCOMPARE(f.collections().back().name, std::string("Pet Store (1)"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection \"Pet Store\" imported successfully"));
        QVERIFY(f.store().state().collection.activeCollectionId == f.collections().back().id);
        QTRY_VERIFY(!dialog->isVisible());

        // Replace: in place of the first, which is now the active one.
        dialog = f.importDialog();
        tab->importFile(path);
        QTest::mouseClick(
            f.clash(dialog)->findChild<QPushButton*>(QStringLiteral("replaceButton")), Qt::LeftButton);
        QCOMPARE(f.collections().size(), std::size_t(2));
        QCOMPARE(f.collections().front().name, std::string("Pet Store"));
        // The replacement takes the old position but has a new id. The copy at the back was active
        // before this step, so the check below also shows that the active id moves to the
        // replacement.
        QVERIFY(f.collections().front().id != firstId);
        QVERIFY(f.store().state().collection.activeCollectionId == f.collections().front().id);
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection \"Pet Store\" replaced successfully"));
    }

    void closesItselfAfterSuccessAndForgetsTheFields()
    {
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        CollectionImportTab* tab = dialog->collectionTab();
        // Changes the format and fills in a URL first, so that the reset after closing has
        // something to undo.
        tab->chooseFormat(QStringLiteral("brindlet"));
        dialog->findChild<QLineEdit*>(QStringLiteral("collectionUrl"))
            ->setText(QStringLiteral("https://x.example.com"));
        tab->importFile(f.file(QStringLiteral("pets.json"), kNativeCollection));
        QTRY_VERIFY(!tab->running());
        auto* success = dialog->findChild<QWidget*>(QStringLiteral("collectionSuccess"));
        QVERIFY(success->isVisible());
        // Halfway through the delay the dialog must still be open, which leaves the user time to
        // see the success message. The wait below allows three times the delay, so a slow machine
        // does not fail the test.
        QTest::qWait(FileImportTab::kCloseDelayMs / 2);
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), FileImportTab::kCloseDelayMs * 3);
        QVERIFY(!success->isVisible());
        // These fields are read while the dialog is closed, so the reset belongs to closing and
        // does not wait for the next opening.
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("collectionUrl"))->text().isEmpty());
        QCOMPARE(detectedTag(tab, QStringLiteral("collection")), QString());
        // The checked state is read as a property, so the test does not depend on the widget class
        // behind the format choice.
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("collectionFormat_unknown"))
                    ->property("checked")
                    .toBool());
    }

    void folderTabHandsOverToTheFolderImport()
    {
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        // Index 2 is the folder tab. Closing the dialog puts it back on tab 0.
        dialog->tabs()->setCurrentIndex(2);
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("folderImportButton")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->tabs()->currentIndex(), 0);
        // Searches only the window's direct children: the folder dialog has to belong to the
        // window and not to the import dialog, which has just closed.
        auto* folder = f.window.findChild<ImportFromFolderDialog*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(folder != nullptr);
        QVERIFY(folder->isVisible());
    }

    void postmanVariablesAreOfferedAsAnEnvironment()
    {
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        dialog->collectionTab()->importFile(f.file(QStringLiteral("billing.json"), kPostmanWithVariables));
        QTRY_COMPARE(f.collections().size(), std::size_t(1));
        // The requests keep their placeholders; the values wait in the offer.
        QCOMPARE(f.collections().front().items.front().requestItem().request.url,
            std::string("{{base}}/invoices"));
        QVERIFY(f.environments().empty());
        // Looks for the notice that carries an action rather than the last one, so the order in
        // which the import reports things does not matter.
        const auto offer
            = std::ranges::find_if(f.notifier.notices, [](const Notice& n) { return n.action.has_value(); });
        QVERIFY(offer != f.notifier.notices.end());
        QCOMPARE(QString::fromStdString(offer->message),
            QStringLiteral("Collection \"Billing\" brings 2 variables. Add them as the environment \"Billing "
                           "Variables\"?"));
        // Copied out before it is called. Running it records another notice, which can move the
        // stored ones and leave the iterator invalid, and the action is needed a second time
        // below.
        const auto run = offer->action->run;
        run();
        QCOMPARE(f.environments().size(), std::size_t(1));
        QCOMPARE(f.environments().front().name, std::string("Billing Variables"));
        QCOMPARE(
            *f.environments().front().variables.find("base"), std::string("https://billing.example.com"));
        QCOMPARE(
            f.notifier.last(), QStringLiteral("Environment \"Billing Variables\" created with 2 variables"));
        // Taking the offer twice does not overwrite the first environment.
        run();
        QCOMPARE(f.environments().back().name, std::string("Billing Variables (1)"));
    }

    // Every row fails, so there is no column for a result. The chosen format matters: "unknown"
    // leaves the decision to detection, while "brindlet" goes straight to that format's own
    // checks.
    void environmentImports_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown") << QByteArray("{\"hello\": 1}") << "unknown"
                                 << "Unknown environment format. Supported formats: Postman Environment "
                                    "(JSON) or Brindlet Environment (JSON).";
        QTest::newRow("variables not an object")
            << QByteArray("{\"name\": \"S\", \"variables\": \"x\"}") << "brindlet"
            << "Environment must have a variables object";
        // Two blanks count as no name, even though the key is present.
        QTest::newRow("blank name") << QByteArray("{\"name\": \"  \", \"variables\": {}}") << "unknown"
                                    << "Environment must have a name";
        QTest::newRow("not json") << QByteArray("name=value") << "brindlet"
                                  << "Failed to parse environment";
    }
    void environmentImports()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, format);
        QFETCH(QString, error);
        Fixture f;
        EnvironmentImportTab* tab = f.importDialog()->environmentTab();
        tab->chooseFormat(format);
        tab->importFile(f.file(QStringLiteral("env.json"), contents));
        // Checked without waiting, unlike for collections: the environment import has finished
        // when importFile returns.
        QCOMPARE(tab->errorText(), error);
        QVERIFY(f.environments().empty());
        QVERIFY(!tab->running());
    }

    void sameEnvironmentTwiceGetsANumberedName()
    {
        Fixture f;
        // The second variable has "enabled": false and is left out of the count, hence "1
        // variable" in the notice, in the singular.
        const QString path = f.file(QStringLiteral("staging.json"),
            R"({"_postman_variable_scope": "environment", "name": "Staging", "values": [{"key": "host", "value": "s.example.com"}, {"key": "off", "value": "1", "enabled": false}]})");
        ImportDialog* dialog = f.importDialog();
        dialog->environmentTab()->importFile(path);
        QCOMPARE(detectedTag(dialog->environmentTab(), QStringLiteral("environment")),
            QStringLiteral("Detected: Postman"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Environment \"Staging\" imported with 1 variable"));
        QCOMPARE(f.store().state().ui.activeSidebarPanel, std::string("environments"));
        // A name that is already taken raises no question here, unlike for collections: the second
        // import is added as "Staging (1)".
        dialog->environmentTab()->importFile(path);
        QCOMPARE(f.environments().size(), std::size_t(2));
        QCOMPARE(f.environments().back().name, std::string("Staging (1)"));
    }

    void urlImportsThroughTheTransport()
    {
        const QByteArray base = qgetenv("BRINDLET_HTTPBIN_URL");
        // This test needs a running HTTP server whose base address comes from the environment, and
        // it is skipped without one.
        if (base.isEmpty())
            QSKIP("BRINDLET_HTTPBIN_URL is not set");
        Fixture f;
        ImportDialog* dialog = f.importDialog();
        CollectionImportTab* tab = dialog->collectionTab();
        auto* url = dialog->findChild<QLineEdit*>(QStringLiteral("collectionUrl"));
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("collectionUrlButton"));
        QVERIFY(!button->isEnabled());

        url->setText(QString::fromUtf8(base) + QStringLiteral("/status/404"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The request is answered later through the event loop, so the running state and the
        // locked field can be seen right after the click.
        QVERIFY(tab->running());
        QVERIFY(!url->isEnabled());
        QTRY_VERIFY(!tab->running());
        QCOMPARE(tab->errorText(), QStringLiteral("Import failed: Failed to fetch: 404 Not Found"));

        // A JSON answer that is no collection.
        url->setText(QString::fromUtf8(base) + QStringLiteral("/get"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!tab->running());
        // The wording differs from the one for an unrecognised file, which lists the supported
        // formats.
        QCOMPARE(tab->errorText(), QStringLiteral("Unknown file format. Please try a supported format."));
        QVERIFY(f.collections().empty());
    }
};

// Supplies main() with an application object and runs the slots. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ImportDialogTest)
#include "ImportDialogTest.moc"
