/*
 * Tests the workspace indicator the way a user works it: a menu entry is triggered, a dialog is
 * answered by a click, and the outcome is read from the store, the notices and the indicator's own
 * labels. Each test builds a Fixture with its own core, store and temporary folder, so no link or
 * edit carries over to the next. Folder picks are answered in advance through setNextChosenFolder,
 * which has to be called before the entry that asks for a folder. Linking, saving and syncing may
 * finish after the trigger returns, so the tests wait for a notice or dialog before they check the
 * result.
 */
#include "ui/workspace/WorkspaceIndicator.h"

#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/ElidedLabel.h"
#include "ui/Theme.h"
#include "ui/workspace/FolderChooser.h"
#include "ui/workspace/RelativeSyncTime.h"
#include "ui/workspace/WorkspaceChoiceDialog.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>

using namespace brindlet;

namespace {

// Keeps the notices in the order they arrive, so a test can read the newest one or compare counts
// to show that nothing was said.
class RecordingNotifier final : public Notifier {
public:
    void notify(Notice notice) override { notices.push_back(std::move(notice)); }
    QString last() const
    {
        // Before the first notice there is no back() to read, so the answer is an empty string.
        return notices.empty() ? QString() : QString::fromStdString(notices.back().message);
    }
    std::vector<Notice> notices;
};

// Other code here depends on these values: editCollection() addresses the id "c1", and the names
// "Smoke" and "Ping" turn up on disk as collections/smoke/ping.json.
Collection sampleCollection()
{
    RequestItem item;
    item.id = "r1";
    item.name = "Ping";
    item.request.method = "GET";
    item.request.url = "https://example.com/ping";
    Collection collection;
    collection.id = "c1";
    collection.name = "Smoke";
    collection.items = { CollectionNode { item } };
    return collection;
}

// Stands in for the desktop's opener of local files.
class UrlRecorder : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // QDesktopServices calls this by its name, so it must stay a slot with a single QUrl
    // parameter.
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

// Everything one test needs, in an order that matters: the core is built from the context and the
// notifier, so both are declared before it. Members are destroyed in reverse, so the window goes
// first, then the core, and the temporary folder last.
struct Fixture {
    Fixture()
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        QVERIFY(folder.isValid());
        core.store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { { sampleCollection() }, SnapshotMode::Replace });
        // Saves happen when a test asks for them, not when a timer fires in the middle of it.
        core.workspace().setAutosaveEnabled(false);
        indicator = new WorkspaceIndicator(core, &window);
        window.show();
    }
    // The destructor's body runs before any member is destroyed, so both forms go while the
    // indicator and the core still exist.
    ~Fixture()
    {
        delete indicator->compactForm();
        delete indicator->expandedForm();
    }

    QString path() const { return folder.path(); }
    // Links the empty folder "brindlet-workspace" inside the temporary one as a new workspace.
    void linkNewWorkspace()
    {
        // A failed QVERIFY inside the callback leaves only the callback, so `done` stays false and
        // the wait below fails too. mkpath also succeeds on a folder that exists, which lets a
        // test link the same folder again after unlinking.
        bool done = false;
        const QString workspace = path() + QStringLiteral("/brindlet-workspace");
        QVERIFY(QDir().mkpath(workspace));
        core.workspace().linkWorkspaceFolder(
            workspace.toStdString(), {}, [&](const WorkspaceLinkResult& result) {
                QVERIFY(result.success);
                done = true;
            });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10'000));
    }
    // Sends the same new name on every call. A test that saves and then calls this again still
    // expects the unsaved mark back, though the name no longer differs from the saved one.
    void editCollection()
    {
        core.store().dispatch(ops::collection::UpdateCollection { "c1", "Smoke tests", std::nullopt });
    }
    // Refers into the store's state, so copy the path out before anything that unlinks.
    const std::optional<LinkedWorkspace>& linked()
    {
        return core.store().state().workspaceSync.linkedWorkspace;
    }

    // Fills the menu afresh on each call, so the entry shows the state of this moment. Clearing
    // the menu deletes its old entries: a pointer from an earlier call on the same menu must not
    // be used afterwards.
    QAction* action(QMenu& menu, const char* name)
    {
        menu.clear();
        indicator->fillMenu(menu);
        auto* found = menu.findChild<QAction*>(QLatin1String(name));
        // Stops the whole test program, so callers can use the result without checking it for
        // null.
        if (!found)
            qFatal("no menu entry %s", name);
        return found;
    }
    // Waits up to ten seconds for a visible dialog below the window. On a timeout it returns null,
    // which callers must check before they click a button in it.
    WorkspaceChoiceDialog* dialog(const char* name)
    {
        WorkspaceChoiceDialog* found = nullptr;
        const bool open = QTest::qWaitFor(
            [&] {
                found = window.findChild<WorkspaceChoiceDialog*>(QLatin1String(name));
                return found && found->isVisible();
            },
            10'000);
        return open ? found : nullptr;
    }
    void choose(WorkspaceChoiceDialog* open, const char* button)
    {
        QTest::mouseClick(open->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Reads the full text, as the label may show a shortened one when space is tight.
    QString expandedText() const
    {
        return indicator->expandedForm()->findChild<ElidedLabel*>("workspaceIndicatorText")->fullText();
    }
    // Asks whether the label itself was hidden. isVisible() would also be false whenever the form
    // around it is not on show.
    bool unsavedShown() const
    {
        return !indicator->expandedForm()->findChild<QLabel*>("workspaceUnsaved")->isHidden();
    }
    // Looks at the newest notice only, and returns at once if that already has the text.
    bool waitForToast(const QString& text)
    {
        return QTest::qWaitFor([&] { return last() == text; }, 10'000);
    }
    QString last() const { return notifier.last(); }

    QTemporaryDir folder;
    QObject context;
    // Declared before the core, which is handed this object in its constructor.
    RecordingNotifier notifier;
    AppCore core;
    QWidget window;
    WorkspaceIndicator* indicator = nullptr;
};

} // namespace

class WorkspaceIndicatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so the widgets of every fixture are built under the same
    // theme.
    void initTestCase() { Theme::instance().apply(ThemeMode::Dark); }

    void relativeTimesTable()
    {
        // A fixed moment keeps the table independent of the clock.
        const std::int64_t now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
        const std::int64_t twoDaysAgo = now - 2 * 24 * 3600 * 1000LL;
        // Units are rounded down: 90,000 ms is a minute and a half and reads "1m ago". A time
        // slightly in the future counts as now. One millisecond short of 24 hours is 86,399,999
        // ms, which still gives 23 whole hours.
        const std::vector<std::pair<std::optional<std::int64_t>, QString>> cases {
            { std::nullopt, QStringLiteral("Never") },
            { now, QStringLiteral("Just now") },
            { now - 59'999, QStringLiteral("Just now") },
            { now + 5'000, QStringLiteral("Just now") },
            { now - 90'000, QStringLiteral("1m ago") },
            { now - 59 * 60'000, QStringLiteral("59m ago") },
            { now - 3 * 3600'000, QStringLiteral("3h ago") },
            { now - 24 * 3600'000 + 1, QStringLiteral("23h ago") },
            { twoDaysAgo,
                QLocale().toString(QDateTime::fromMSecsSinceEpoch(twoDaysAgo).date(), QLocale::ShortFormat) },
        };
        for (const auto& [then, expected] : cases)
            QCOMPARE(relativeSyncTime(then, now), expected);
    }

    void notLinkedOffersTheLinkAndLinksAnExistingWorkspace()
    {
        Fixture f;
        QCOMPARE(f.expandedText(), QStringLiteral("Link Workspace"));
        QCOMPARE(f.indicator->compactToolTip(), QStringLiteral("Click to link to a workspace folder"));
        QMenu menu;
        QAction* link = f.action(menu, "linkWorkspaceAction");
        QCOMPARE(link->text(), QStringLiteral("Link to Workspace Folder"));
        // The hint is an entry only to be read, so it must not be clickable.
        QVERIFY(!menu.findChild<QAction*>("linkHintEntry")->isEnabled());

        // A cancelled pick does nothing.
        setNextChosenFolder(std::nullopt);
        link->trigger();
        QVERIFY(!f.linked());
        QVERIFY(f.notifier.notices.empty());

        // A folder that already holds a workspace links at once.
        f.linkNewWorkspace();
        // Copied now, because unlinking on the next line removes the link this path is read from.
        const QString workspace = QString::fromStdString(f.linked()->path);
        // Unlinks directly, not through the menu. The folder keeps its workspace files, which is
        // what the pick below has to find.
        f.core.workspace().unlinkWorkspaceFolder();
        setNextChosenFolder(workspace);
        f.action(menu, "linkWorkspaceAction")->trigger();
        QVERIFY(f.waitForToast(QStringLiteral("Linked to workspace successfully")));
        QCOMPARE(f.expandedText(), QStringLiteral("brindlet-workspace"));
    }

    void aFolderWithFilesButNoWorkspaceIsInitializedInPlaceAfterAsking()
    {
        Fixture f;
        QMenu menu;
        // An empty file is enough to make the folder one that has content but no workspace.
        QFile notes(f.path() + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        setNextChosenFolder(f.path());
        f.action(menu, "linkWorkspaceAction")->trigger();
        WorkspaceChoiceDialog* ask = f.dialog("initializeWorkspaceDialog");
        QVERIFY(ask);
        // Asking must not link anything yet; that waits for the button.
        QVERIFY(!f.linked());
        f.choose(ask, "createWorkspaceButton");
        QVERIFY(f.waitForToast(QStringLiteral("Workspace created and linked successfully")));
        QVERIFY(f.linked());
        // The link points at the chosen folder itself, not at a new folder inside it.
        QCOMPARE(QString::fromStdString(f.linked()->path), f.path());
        QVERIFY(QFile::exists(f.path() + QStringLiteral("/workspace.json")));
        // The user's own file must survive the creation of the workspace around it.
        QVERIFY(QFile::exists(f.path() + QStringLiteral("/notes.txt")));
        QVERIFY(!f.unsavedShown());
        // The dialog has to be deleted, not just hidden, or findChild would still find it.
        QVERIFY(QTest::qWaitFor([&] { return !f.window.findChild<WorkspaceChoiceDialog*>(); }, 5'000));
    }

    void linkedStatesFollowChangesSavesAndTheSwitch()
    {
        Fixture f;
        f.linkNewWorkspace();
        QMenu menu;
        QCOMPARE(f.expandedText(), QStringLiteral("brindlet-workspace"));
        QVERIFY(!f.unsavedShown());
        QCOMPARE(f.action(menu, "saveWorkspaceAction")->text(), QStringLiteral("Save (no changes)"));
        // The entry is fetched again because each call to action() replaces the menu's contents.
        QVERIFY(!f.action(menu, "saveWorkspaceAction")->isEnabled());
        QCOMPARE(f.indicator->compactToolTip(),
            QStringLiteral("brindlet-workspace\nLast sync: Just now\nAll changes saved"));

        f.editCollection();
        QVERIFY(f.unsavedShown());
        // The tool tip has three lines: name, last sync, state. Section 2 is the third, so the
        // time does not matter here.
        QCOMPARE(
            f.indicator->compactToolTip().section(QLatin1Char('\n'), 2), QStringLiteral("Unsaved changes"));
        QAction* save = f.action(menu, "saveWorkspaceAction");
        QCOMPARE(save->text(), QStringLiteral("Save Changes"));
        QVERIFY(save->isEnabled());
        save->trigger();
        QVERIFY(f.waitForToast(QStringLiteral("Saved to workspace")));
        QVERIFY(!f.unsavedShown());

        // Both save and sync are closed to the user while a sync runs, and "(unsaved)" waits.
        f.editCollection();
        // Sets only the flag in the store and starts no real sync, so the busy state holds still
        // while it is checked.
        f.core.store().dispatch(ops::workspaceSync::SetSyncInProgress { true });
        QCOMPARE(f.expandedText(), QStringLiteral("Syncing..."));
        QVERIFY(!f.unsavedShown());
        QVERIFY(!f.action(menu, "syncWorkspaceAction")->isEnabled());
        QVERIFY(!f.action(menu, "saveWorkspaceAction")->isEnabled());
        f.core.store().dispatch(ops::workspaceSync::SetSyncInProgress { false });
        // The edit made before the flag was set was held back, not lost, so its mark returns.
        QVERIFY(f.unsavedShown());

        // A sync from the folder records its time.
        f.action(menu, "syncWorkspaceAction")->trigger();
        QVERIFY(f.waitForToast(QStringLiteral("Synced from workspace")));
        QVERIFY(f.indicator->compactToolTip().contains(QStringLiteral("Last sync: Just now")));
        // A QWidgetAction shows a widget of its own, so the text is read from that label and not
        // from the action.
        auto* header = qobject_cast<QWidgetAction*>(f.action(menu, "linkedHeaderEntry"));
        QVERIFY(!header->isEnabled());
        QVERIFY(qobject_cast<QLabel*>(header->defaultWidget())
                    ->text()
                    .contains(QStringLiteral("Last synced: Just now")));

        // The fixture switched autosave off, so the first offer is to enable it. The text must
        // flip with each trigger.
        QCOMPARE(f.action(menu, "autosaveAction")->text(), QStringLiteral("Enable Autosave"));
        f.action(menu, "autosaveAction")->trigger();
        QCOMPARE(f.last(), QStringLiteral("Autosave enabled"));
        QCOMPARE(f.action(menu, "autosaveAction")->text(), QStringLiteral("Disable Autosave"));
        f.action(menu, "autosaveAction")->trigger();
        QCOMPARE(f.last(), QStringLiteral("Autosave disabled"));
        QVERIFY(!f.core.workspace().autosaveEnabled());
    }

    void theFolderOpensThroughThePlatformInTheFileManager()
    {
        Fixture f;
        f.linkNewWorkspace();
        UrlRecorder opened;
        // Takes over "file" links for the whole process, so no real file manager opens. It is
        // removed right after the trigger, before `opened` goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        QMenu menu;
        QAction* open = f.action(menu, "openWorkspaceFolderAction");
        QCOMPARE(open->text(), QStringLiteral("Open in File Manager"));
        open->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Comparing the whole list also shows that the folder was opened exactly once.
        QCOMPARE(opened.urls, QList<QUrl> { QUrl::fromLocalFile(QString::fromStdString(f.linked()->path)) });
    }

    void aChangeMadeInTheFolderOutsideIsReadWithoutAFocusEvent()
    {
        Fixture f;
        // Added before linking, so that the workspace written by the link has an environment file
        // to edit below.
        f.core.store().dispatch(ops::environment::AddEnvironment { "Dev", TextMap { { { "a", "1" } } } });
        f.linkNewWorkspace();
        const QString request
            = QString::fromStdString(f.linked()->path) + QStringLiteral("/collections/smoke/ping.json");
        QFile in(request);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
        in.close();
        json[QStringLiteral("name")] = QStringLiteral("Pulled From Git");
        // As Git writes it: a new file put in place of the old.
        QSaveFile out(request);
        // QSaveFile writes to a temporary file, and commit() moves it over the target. The old
        // file is thus replaced and not written into, a case that a watch on the old file alone
        // can miss.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(json).toJson());
        QVERIFY(out.commit());
        // Nothing is triggered and no focus changes here: the new name must reach the store within
        // a second by itself.
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromStdString(f.core.store().state().collection.collections.at(0).items.at(0).name()),
            QStringLiteral("Pulled From Git"), 1'000);

        // An environment file, as an editor saves it.
        QSaveFile env(QString::fromStdString(f.linked()->path) + QStringLiteral("/environments/dev.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        env.write("a=edited elsewhere\n");
        QVERIFY(env.commit());
        // The variable starts as "1", so the wait ends only once the edited file has been read.
        QTRY_COMPARE_WITH_TIMEOUT(
            QString::fromStdString(
                *f.core.store().state().environment.environments.at(0).variables.find("a")),
            QStringLiteral("edited elsewhere"), 1'000);
    }

    void aVanishedFolderAsksWhatToDo()
    {
        Fixture f;
        f.linkNewWorkspace();
        // Deleted behind the program's back, so the store still holds a link to a folder that is
        // gone.
        QVERIFY(QDir(QString::fromStdString(f.linked()->path)).removeRecursively());
        QMenu menu;
        f.action(menu, "syncWorkspaceAction")->trigger();
        WorkspaceChoiceDialog* missing = f.dialog("folderNotFoundDialog");
        QVERIFY(missing);
        // The link is kept and marked as failed until the user decides.
        QCOMPARE(f.linked()->syncStatus, std::string("error"));
        // Counted after the dialog is up, so notices about the failed sync are not mistaken for
        // one about unlinking.
        const std::size_t toasts = f.notifier.notices.size();

        // "Link to New Folder" unlinks quietly and asks for a folder; here the user cancels.
        setNextChosenFolder(std::nullopt);
        f.choose(missing, "linkNewFolderButton");
        QVERIFY(!f.linked());
        QCOMPARE(f.notifier.notices.size(), toasts);
        QCOMPARE(f.expandedText(), QStringLiteral("Link Workspace"));
    }

    void unlinkingWithUnsavedChangesAsksFirst()
    {
        Fixture f;
        f.linkNewWorkspace();
        QMenu menu;

        // Without changes it unlinks at once.
        f.action(menu, "unlinkWorkspaceAction")->trigger();
        QCOMPARE(f.last(), QStringLiteral("Unlinked from workspace"));
        QVERIFY(!f.linked());

        // Links the same folder again; the edit that follows is what makes the next unlink ask.
        f.linkNewWorkspace();
        f.editCollection();
        f.action(menu, "unlinkWorkspaceAction")->trigger();
        WorkspaceChoiceDialog* ask = f.dialog("unsavedChangesDialog");
        QVERIFY(ask);
        // Still linked while the question is open.
        QVERIFY(f.linked());
        f.choose(ask, "discardAndUnlinkButton");
        QCOMPARE(f.last(), QStringLiteral("Unlinked from workspace"));
        QVERIFY(!f.linked());
        // Discarding also empties the list of tracked changes, so the edit no longer counts as
        // waiting to be saved.
        QVERIFY(f.core.workspace().changeTracker().changes().empty());
    }

    void saveAndUnlinkKeepsTheLinkWhenTheSaveFails()
    {
        Fixture f;
        f.linkNewWorkspace();
        // The linked folder becomes a file, so nothing can be written below it.
        const QString linkedPath = QString::fromStdString(f.linked()->path);
        // Removed first, since a file cannot take the place of a folder that is still there.
        QVERIFY(QDir(linkedPath).removeRecursively());
        QFile blocker(linkedPath);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.editCollection();
        QMenu menu;
        f.action(menu, "unlinkWorkspaceAction")->trigger();
        WorkspaceChoiceDialog* ask = f.dialog("unsavedChangesDialog");
        QVERIFY(ask);
        f.choose(ask, "saveAndUnlinkButton");
        // Only the start is compared, as the rest of the message names what failed.
        QVERIFY(
            QTest::qWaitFor([&] { return f.last().startsWith(QStringLiteral("Failed to save: ")); }, 10'000));
        // The message uses the name after the edit, not the "Smoke" it was linked with.
        QVERIFY(f.last().contains(QStringLiteral("Collection \"Smoke tests\"")));
        // A failed save must cost the user nothing: the link stays and the edit still shows as
        // unsaved.
        QVERIFY(f.linked());
        QVERIFY(f.unsavedShown());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The .moc include has to follow the classes, because Q_OBJECT is used in this source file
// and not in a header.
QTEST_MAIN(WorkspaceIndicatorTest)
#include "WorkspaceIndicatorTest.moc"
