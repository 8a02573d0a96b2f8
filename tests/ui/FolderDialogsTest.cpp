/*
 * Checks the dialogs that export a workspace to a folder and import it back, using real files in a
 * temporary folder. A Fixture loads the store with sample data, and its static helpers reach into
 * a dialog by object name to read labels, press buttons and test visibility. Tests queue a folder,
 * call browse(), start the work and then run the event loop until the dialog is no longer busy,
 * because export, validation and import finish later. The queued folder is set outside the fixture
 * and must be in place before browse().
 */
#include "ui/workspace/ExportToFolderDialog.h"
#include "ui/workspace/ImportFromFolderDialog.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Theme.h"
#include "ui/workspace/FolderChooser.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {

// Results are read from the dialogs' own widgets here, so notices are dropped.
class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

// Builds a root request "Me" and a folder "Auth" holding "Login", so a collection adds two
// requests and one folder to the totals. Item ids take the collection id as a prefix, for example
// c1-login, which keeps them distinct between the two samples.
Collection sampleCollection(std::string id, std::string name)
{
    RequestItem login;
    login.id = id + "-login";
    login.name = "Login";
    login.request.method = "POST";
    RequestItem me;
    me.id = id + "-me";
    me.name = "Me";
    Folder auth;
    auth.id = id + "-auth";
    auth.name = "Auth";
    auth.items = { CollectionNode { login } };
    Collection collection;
    // The id may be moved only now, after the three derived ids above have been built from it.
    collection.id = std::move(id);
    collection.name = std::move(name);
    collection.items = { CollectionNode { auth }, CollectionNode { me } };
    return collection;
}

// The name decides the file names looked for later: "Staging" is exported as staging.env.
Environment sampleEnvironment()
{
    Environment environment;
    environment.id = "e1";
    environment.name = "Staging";
    environment.variables.set("token", "s3cret");
    return environment;
}

struct Fixture {
    // The default gives two collections, hence 4 requests and 2 folders in the expected counts.
    // Tests may pass their own list, even an empty one, and the sample environment is loaded
    // either way.
    explicit Fixture(std::vector<Collection> collections
        = { sampleCollection("c1", "Shop"), sampleCollection("c2", "Admin") })
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        // QVERIFY returns from the function it stands in. A failure here leaves the store unfilled
        // and marks the test as failed, but the test body still goes on; the same holds for the
        // checks in exportTo and writeFile.
        QVERIFY(folder.isValid());
        core.store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { std::move(collections), SnapshotMode::Replace });
        core.store().dispatch(
            ops::environment::ApplyEnvironmentsSnapshot { { sampleEnvironment() }, SnapshotMode::Replace });
    }

    // A missing name, or a widget of another type than T, ends the whole test program through
    // qFatal. Callers can therefore use the pointer without a null check, and a renamed widget is
    // reported by name.
    template <typename T = QWidget> static T* child(QWidget* dialog, const char* name)
    {
        auto* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    static QString text(QWidget* dialog, const char* name) { return child<QLabel>(dialog, name)->text(); }
    static void press(QWidget* dialog, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // A widget counts as visible only while its parents are visible too, so the dialog must have
    // been shown before this can return true.
    static bool shows(QWidget* dialog, const char* name) { return child<QWidget>(dialog, name)->isVisible(); }
    // Exports the store into `target` and waits for the dialog to settle.
    void exportTo(ExportToFolderDialog& dialog, const QString& target)
    {
        setNextChosenFolder(target);
        dialog.browse();
        dialog.exportNow();
        // The wait handles events while it polls, which lets the work finish and the dialog update
        // itself. It gives up after ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, 10'000));
    }
    // Missing parent folders are created first, so "collections/shop/_collection.json" works in an
    // empty folder. The file is closed when the function returns, so its contents are on disk
    // before a dialog looks for them.
    void writeFile(const QString& relative, const QByteArray& contents)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The core is built from context and notifier, so it has to come after them. The folder comes
    // first and is therefore removed last, once core is gone.
    QTemporaryDir folder;
    QObject context;
    SilentNotifier notifier;
    AppCore core;
};

} // namespace

class FolderDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void exportChoosesAFolderAndWritesTheWorkspace()
    {
        Fixture f;
        ExportToFolderDialog dialog(f.core);
        dialog.show();
        // The counts come from the store before a folder is chosen: two collections with two
        // requests each, and one environment.
        QCOMPARE(Fixture::text(&dialog, "exportCollectionCount"), QStringLiteral("2"));
        QCOMPARE(Fixture::text(&dialog, "exportRequestCount"), QStringLiteral("4"));
        QCOMPARE(Fixture::text(&dialog, "exportEnvironmentCount"), QStringLiteral("1"));
        QVERIFY(!Fixture::child<QPushButton>(&dialog, "exportButton")->isEnabled());
        // Until a folder is picked, the preview shows a sample path in its place; after browse()
        // the same text must start with the real folder.
        QVERIFY(Fixture::text(&dialog, "exportTree")
                    .startsWith(QStringLiteral("/path/to/export/\n└── brindlet-export/")));

        setNextChosenFolder(f.folder.path());
        dialog.browse();
        QCOMPARE(Fixture::child<QLineEdit>(&dialog, "exportFolderField")->text(), f.folder.path());
        QVERIFY(Fixture::text(&dialog, "exportTree").startsWith(f.folder.path() + QStringLiteral("/\n")));
        // A cancelled pick keeps the folder.
        setNextChosenFolder(std::nullopt);
        dialog.browse();
        QCOMPARE(Fixture::child<QLineEdit>(&dialog, "exportFolderField")->text(), f.folder.path());
        QVERIFY(Fixture::child<QPushButton>(&dialog, "exportButton")->isEnabled());

        // Without values no .env file is written, and the note goes with the check box.
        Fixture::child<QCheckBox>(&dialog, "includeValuesCheck")->setChecked(false);
        QVERIFY(!Fixture::shows(&dialog, "includeValuesNote"));
        Fixture::press(&dialog, "exportButton");
        // The click only starts the export, so the dialog is already busy here and the event loop
        // hasn't run yet. Rejecting it in this state must have no effect, and a wait placed before
        // these lines would leave nothing to test.
        QVERIFY(dialog.busy());
        dialog.reject();
        QVERIFY(dialog.isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, 10'000));

        const QString workspace = f.folder.path() + QStringLiteral("/brindlet-export");
        QVERIFY(Fixture::shows(&dialog, "exportedPath"));
        QCOMPARE(Fixture::text(&dialog, "exportedPath"), workspace);
        // Two samples with one "Auth" folder each give 4 requests and 2 folders.
        QCOMPARE(Fixture::text(&dialog, "exportStatsText"),
            QStringLiteral(
                "2 collections exported\n4 requests exported\n2 folders created\n1 environment exported"));
        QCOMPARE(Fixture::text(&dialog, "gitCommands"),
            QStringLiteral("cd %1\ngit init\ngit add .\ngit commit -m \"Initial commit\"").arg(workspace));
        // Names become lower-case path parts: Shop, Auth and Login turn into shop/auth/login.json.
        QVERIFY(QFile::exists(workspace + QStringLiteral("/collections/shop/auth/login.json")));
        // The manifest is written even without values; only the .env file is left out.
        QVERIFY(QFile::exists(workspace + QStringLiteral("/environments/_manifest.json")));
        QVERIFY(!QFile::exists(workspace + QStringLiteral("/environments/staging.env")));

        // "Done" resets everything for the next opening.
        Fixture::press(&dialog, "doneButton");
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.result());
        QVERIFY(Fixture::child<QLineEdit>(&dialog, "exportFolderField")->text().isEmpty());
        QVERIFY(Fixture::child<QCheckBox>(&dialog, "includeValuesCheck")->isChecked());
    }

    void exportFailuresShowAndTryAgainKeepsTheFolder()
    {
        Fixture f;
        // A plain file takes the place of the target folder, so no workspace folder can be created
        // beneath it and the export has to fail.
        f.writeFile(QStringLiteral("occupied"), "a file where a folder should go");
        ExportToFolderDialog dialog(f.core);
        dialog.show();
        f.exportTo(dialog, f.folder.filePath(QStringLiteral("occupied")));
        QVERIFY(Fixture::shows(&dialog, "exportError"));
        QVERIFY(!Fixture::text(&dialog, "exportErrorText").isEmpty());
        Fixture::press(&dialog, "tryAgainButton");
        // Trying again returns to the first view with the same path filled in, so the user needn't
        // browse again.
        QVERIFY(Fixture::shows(&dialog, "exportFolderField"));
        QCOMPARE(Fixture::child<QLineEdit>(&dialog, "exportFolderField")->text(),
            f.folder.filePath(QStringLiteral("occupied")));
    }

    // A chosen folder alone isn't enough. The store still holds the sample environment, so the
    // button must stay disabled for want of a collection.
    void exportNeedsACollection()
    {
        Fixture f(std::vector<Collection> {});
        ExportToFolderDialog dialog(f.core);
        setNextChosenFolder(f.folder.path());
        dialog.browse();
        QVERIFY(!Fixture::child<QPushButton>(&dialog, "exportButton")->isEnabled());
    }

    void importValidationViewsTable()
    {
        // One row describes the files on disk and what the dialog should show for them. The name
        // is a plain C string because QVERIFY2 prints it when a check fails.
        struct Case {
            const char* name;
            std::vector<std::pair<const char*, QByteArray>> files;
            QString heading;
            QStringList errors;
            bool importable;
        };
        // A problem found doesn't rule out an import. Missing or broken metadata is only listed as
        // long as a collection or an environment turns up, while the empty folder has neither and
        // can't be imported. The environment in the third row counts through its manifest entry,
        // although e.env isn't there.
        const std::vector<Case> cases {
            { "empty folder", {}, QStringLiteral("Workspace Issues Found"),
                { QStringLiteral("Missing workspace.json - this may not be a valid Brindlet workspace"),
                    QStringLiteral("No collections or environments found in workspace") },
                false },
            { "collections without metadata",
                { { "collections/shop/_collection.json", R"({"id":"x","name":"Shop"})" } },
                QStringLiteral("Workspace Issues Found"),
                { QStringLiteral("Missing workspace.json - this may not be a valid Brindlet workspace") },
                true },
            { "unparsable metadata",
                { { "workspace.json", "{ nope" },
                    { "environments/_manifest.json",
                        R"({"environments":[{"id":"e","name":"E","file":"e.env"}]})" } },
                QStringLiteral("Workspace Issues Found"),
                { QStringLiteral("Failed to parse workspace.json") }, true },
            { "valid",
                { { "workspace.json", R"({"type":"velmor_workspace","name":"Team"})" },
                    { "collections/a/_collection.json", "{}" } },
                QStringLiteral("Valid Workspace: Team"), {}, true },
        };
        for (const Case& c : cases) {
            // A new fixture for each row gives it an empty folder, so files from an earlier row
            // can't affect the outcome.
            Fixture f;
            for (const auto& [path, contents] : c.files)
                f.writeFile(QString::fromLatin1(path), contents);
            ImportFromFolderDialog dialog(f.core);
            dialog.show();
            QVERIFY2(!Fixture::shows(&dialog, "validationBox"), c.name);
            setNextChosenFolder(f.folder.path());
            dialog.browse();
            // Validation starts with browse() and ends later, so the wait needs both a stored
            // validation and an idle dialog before the widgets are read.
            QVERIFY2(
                QTest::qWaitFor([&] { return dialog.validation().has_value() && !dialog.busy(); }, 10'000),
                c.name);
            QCOMPARE(Fixture::child<QLineEdit>(&dialog, "importFolderField")->text(), f.folder.path());
            QVERIFY2(Fixture::shows(&dialog, "validationBox"), c.name);
            QCOMPARE(Fixture::text(&dialog, "validationHeading"), c.heading);
            // The box style follows the error list alone: a row with errors is a "warning" even if
            // it can be imported.
            QCOMPARE(Fixture::child<QWidget>(&dialog, "validationBox")->property("box").toString(),
                c.errors.isEmpty() ? QStringLiteral("success") : QStringLiteral("warning"));
            QCOMPARE(Fixture::shows(&dialog, "validationErrors"), !c.errors.isEmpty());
            // Several errors share one label, joined by a comma and a space in the order of the
            // list.
            QCOMPARE(Fixture::text(&dialog, "validationErrorText"), c.errors.join(QStringLiteral(", ")));
            QCOMPARE(Fixture::shows(&dialog, "importBehavior"), c.importable);
            QCOMPARE(Fixture::child<QPushButton>(&dialog, "importButton")->isEnabled(), c.importable);
        }
    }

    // The same store is exported, changed and then imported into, so items already there must be
    // matched by id instead of added again.
    void importBringsAnExportBackWithoutDuplicates()
    {
        Fixture f;
        ExportToFolderDialog exporter(f.core);
        f.exportTo(exporter, f.folder.path());
        const QString workspace = f.folder.path() + QStringLiteral("/brindlet-export");
        // The remove succeeds only if the file exists, which also proves that an export with the
        // default settings writes the values.
        QVERIFY(QFile::remove(workspace + QStringLiteral("/environments/staging.env")));
        // An item renamed in the store is renamed back; one added in the folder arrives.
        f.core.store().dispatch(ops::collection::UpdateCollection { "c1", "Renamed", std::nullopt });
        f.writeFile(QStringLiteral("brindlet-export/collections/extra/_collection.json"),
            R"({"id":"c3","name":"Extra"})");

        ImportFromFolderDialog dialog(f.core);
        dialog.show();
        // The import is pointed at the brindlet-export folder itself, not at the parent that was
        // chosen for the export.
        setNextChosenFolder(workspace);
        dialog.browse();
        QVERIFY(QTest::qWaitFor([&] { return dialog.validation().has_value() && !dialog.busy(); }, 10'000));
        QCOMPARE(Fixture::text(&dialog, "validationCollectionCount"), QStringLiteral("3"));
        QCOMPARE(Fixture::text(&dialog, "validationEnvironmentCount"), QStringLiteral("1"));
        Fixture::press(&dialog, "importButton");
        QVERIFY(dialog.busy());
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, 10'000));

        QVERIFY(Fixture::shows(&dialog, "importedLine"));
        QCOMPARE(Fixture::text(&dialog, "importedLine"),
            QStringLiteral("Workspace \"Brindlet Export\" has been imported"));
        // The added collection has no requests, so there are 3 collections but still 4 requests.
        QCOMPARE(Fixture::text(&dialog, "importStatsText"),
            QStringLiteral("3 collections imported\n4 requests imported\n1 environment imported"));
        QVERIFY(Fixture::shows(&dialog, "importWarnings"));
        // The manifest still lists Staging, so the environment is imported and the missing values
        // file leads to a warning, not a failure.
        QCOMPARE(Fixture::text(&dialog, "importWarningText"),
            QStringLiteral("• Environment file not found (may be gitignored): staging.env"));

        const auto& collections = f.core.store().state().collection.collections;
        // Adding the three imported collections to the two in the store would give 5. A size of 3
        // shows that c1 and c2 were updated in place and only c3 is new.
        QCOMPARE(collections.size(), std::size_t(3));
        QCOMPARE(collections[0].name, std::string("Shop"));
        QCOMPARE(collections[2].name, std::string("Extra"));
        QCOMPARE(f.core.store().state().environment.environments.size(), std::size_t(1));

        Fixture::press(&dialog, "doneButton");
        // Finishing clears the validation, so the next opening starts without the result of this
        // folder.
        QVERIFY(!dialog.validation());
        QVERIFY(!Fixture::shows(&dialog, "validationBox"));
    }

    void importFailureShowsAndTryAgainKeepsTheValidation()
    {
        Fixture f;
        f.writeFile(QStringLiteral("collections/shop/_collection.json"), "{}");
        ImportFromFolderDialog dialog(f.core);
        dialog.show();
        setNextChosenFolder(f.folder.path());
        dialog.browse();
        QVERIFY(QTest::qWaitFor([&] { return dialog.validation().has_value() && !dialog.busy(); }, 10'000));
        // The folder goes away between the check and the import: listing it fails as a whole.
        QVERIFY(QDir(f.folder.filePath(QStringLiteral("collections"))).removeRecursively());
        // The directory has to be gone before this line, since a file of the same name takes its
        // place. The import reads the disk again and can't rely on the earlier validation.
        f.writeFile(QStringLiteral("collections"), "now a file");
        Fixture::press(&dialog, "importButton");
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, 10'000));
        QVERIFY(Fixture::shows(&dialog, "importError"));
        QVERIFY(!Fixture::text(&dialog, "importErrorText").isEmpty());
        Fixture::press(&dialog, "tryAgainButton");
        // Trying again drops the failed result but keeps the validation, so the user returns to
        // the checked folder and not to an empty dialog.
        QVERIFY(!dialog.result());
        QVERIFY(dialog.validation());
        QVERIFY(Fixture::shows(&dialog, "validationBox"));
    }
};

QTEST_MAIN(FolderDialogsTest)
#include "FolderDialogsTest.moc"
