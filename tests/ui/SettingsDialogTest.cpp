/*
 * Drives a settings dialog that is really shown, finding its widgets by object name and checking
 * both directions: clicks and keystrokes must change the store, and ops dispatched to the store
 * must change the widgets. Each test builds its own Fixture, so state, notices and dialog start
 * fresh. Confirmations, file names and chosen folders are queued through static setNext calls,
 * which have to come before the click that asks for them. Outcomes are then read from the state,
 * the label texts and the recorded notices.
 */
#include "ui/settings/SettingsDialog.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/FileSaver.h"
#include "ui/Theme.h"
#include "ui/editor/FilePicker.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/settings/AppearancePage.h"
#include "ui/settings/StateBackup.h"
#include "ui/support/RecordingNotifier.h"
#include "ui/workspace/FolderChooser.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {

CollectionNode request(std::string id, std::string name)
{
    RequestItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    // Reads item.id and not id, because the parameter has been moved from by now and its content
    // is unspecified.
    item.request.url = "https://api.example.com/" + item.id;
    return CollectionNode { item };
}

// One request sits at the top level and two sit in a folder. The Data tab test expects 3 requests
// in 1 collection from this, which only a count that descends into folders can give.
Collection shop()
{
    Folder admin;
    admin.id = "f1";
    admin.name = "Admin";
    admin.items = { request("r2", "List users"), request("r3", "Delete user") };
    Collection value;
    value.id = "c1";
    value.name = "Shop";
    value.items = { request("r1", "Health"), CollectionNode { admin } };
    return value;
}

// The timestamp is a constant and not the clock's reading, so the entry is the same in every run.
HistoryEntry sent(std::string id)
{
    HistoryEntry entry;
    entry.id = std::move(id);
    entry.timestamp = 1'700'000'000'000;
    entry.request.method = "GET";
    entry.request.url = "https://api.example.com/users";
    entry.status = 200;
    return entry;
}

// Binary megabyte, 1,048,576 bytes. The cache tests compute their sizes from it and expect the
// dialog's MB texts to use the same unit.
constexpr std::int64_t kMegabyte = 1024 * 1024;

struct Fixture {
    // Without a data folder the core is built with nullopt, and the storage labels then say that
    // nothing is on disk. Only a test about real files needs to pass a path.
    explicit Fixture(std::optional<std::string> dataDir = std::nullopt)
        : core(&context, std::move(dataDir), notifier, [](std::string_view) {})
    {
        dialog = std::make_unique<SettingsDialog>(core);
        dialog->show();
        dialog->activateWindow();
        // Focus changes reach a widget only in an active window, and the check on leaving an
        // emptied field relies on them. Failing to become active just logs a warning, so tests
        // that do not depend on focus can still run.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog did not become active");
    }

    Store& store() { return core.store(); }
    const State& state() { return core.store().state(); }
    // Gives every kind of data one sample. The cached body uses the key "h1", the id of the
    // history entry, so tests can check that clearing history takes the body with it.
    void fill()
    {
        store().dispatch(ops::collection::ApplyCollectionsSnapshot { { shop() }, SnapshotMode::Replace });
        TextMap variables;
        variables.set("base", "https://staging");
        store().dispatch(ops::environment::AddEnvironment { "Staging", variables });
        store().dispatch(ops::history::AddHistoryEntry { sent("h1") });
        store().dispatch(ops::responseBodyCache::CacheBody { "h1", "{\"ok\":true}" });
    }
    // The match is on type as well as name, and a miss ends the whole test run through qFatal.
    // That is why callers use the result without a null check. A widget that may rightly be absent
    // has to be looked up with findChild directly.
    template <typename T = QWidget> T* find(const QString& objectName)
    {
        auto* widget = dialog->findChild<T*>(objectName);
        if (widget == nullptr)
            qFatal("no widget %s", qPrintable(objectName));
        return widget;
    }
    // A title that matches no tab changes nothing and raises no error. Widgets on other pages can
    // still be found, but their isVisible() stays false, so a check that something is hidden
    // proves something only when its tab is the current one.
    void showTab(const QString& title)
    {
        QTabWidget* tabs = dialog->tabs();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title)
                tabs->setCurrentIndex(i);
        }
    }
    // Sends key events in place of setText, so the edit reports each change as a user's typing.
    // Selecting everything first makes the first key replace the old content.
    void type(const QString& field, const QString& text)
    {
        auto* edit = find<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        // keyClicks with an empty string sends no key at all, so clearing the selected text takes
        // a Backspace.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    QString text(const QString& label) { return find<QLabel>(label)->text(); }

    // The order of these members matters. The core is built from context and notifier, and the
    // dialog from the core; destruction runs in reverse, so the dialog goes while the core it
    // refers to still exists.
    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    std::unique_ptr<SettingsDialog> dialog;
};

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Theme is a single shared instance, so it is set once, before the first dialog is built.
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void appearanceFollowsTheStoreAndWritesIt()
    {
        Fixture f;
        f.store().dispatch(ops::ui::SetSidebarWidth { 305 });
        auto* slider = f.find<QSlider>(QStringLiteral("sidebarWidthSlider"));
        // The slider counts in steps of ten: 305 / 10 = 30.5, shown as 31. In the other direction
        // 25 is stored as 250.
        QCOMPARE(slider->value(), 31);
        slider->setValue(25);
        QCOMPARE(f.state().ui.sidebarWidth, 250.0);

        // The number in a theme button's name is its position, 0 for light and 1 for dark, while
        // in the font size buttons below it is the size itself.
        f.find<QAbstractButton>(QStringLiteral("themeChoice_1"))->click();
        QCOMPARE(f.state().ui.theme, std::string("dark"));
        f.store().dispatch(ops::ui::SetTheme { "light" });
        QVERIFY(f.find<QAbstractButton>(QStringLiteral("themeChoice_0"))->isChecked());

        // Sizes between the choices show under the nearest one, by the stored rule.
        for (const auto& [stored, shown] :
            { std::pair { 11, 12 }, { 12, 12 }, { 13, 14 }, { 15, 14 }, { 18, 16 } }) {
            // 13 and 15 each lie halfway between two choices and both go to 14, so ties follow
            // neither plain rounding up nor plain rounding down. 11 and 18 lie outside the choices
            // and take the nearest end, 12 and 16.
            f.store().dispatch(ops::ui::SetEditorFontSize { stored });
            QVERIFY2(f.find<QAbstractButton>(QStringLiteral("fontSizeChoice_%1").arg(shown))->isChecked(),
                qPrintable(QString::number(stored)));
        }
        f.find<QAbstractButton>(QStringLiteral("fontSizeChoice_16"))->click();
        QCOMPARE(f.state().ui.editorFontSize, 16);
    }

    void generalFieldsWriteOnlyTheirMember()
    {
        Fixture f;
        f.showTab(QStringLiteral("General"));
        // Redirects are followed unless the user says otherwise.
        auto* follow = f.find<ToggleSwitch>(QStringLiteral("globalFollowRedirectsSwitch"));
        QVERIFY(follow->isChecked());
        QVERIFY(f.find(QStringLiteral("globalMaxRedirectsInput"))->isVisible());
        follow->click();
        QVERIFY(!f.find(QStringLiteral("globalMaxRedirectsInput"))->isVisible());
        // The setting is optional, and a click has to store an explicit false, not leave it unset.
        QCOMPARE(f.state().ui.globalRequestSettings->followRedirects, std::optional(false));
        // Switched back on because every case below expects followRedirects to hold an explicit
        // true.
        follow->click();
        QVERIFY(f.find(QStringLiteral("globalMaxRedirectsInput"))->isVisible());

        struct Case {
            const char* field;
            const char* typed;
            std::int64_t timeout;
            int maxRedirects;
        };
        // The cases share one dialog and build on each other, so each row also states what the
        // previous rows left in the other field: the redirect rows expect 30000 because "soon" was
        // typed last. A timeout of 0 is kept as it is, while an empty or non-numeric one becomes
        // 30000. For redirects 0 becomes 10, and 99 is cut to 50.
        const Case cases[] = {
            { "globalTimeoutInput", "0", 0, 10 },
            { "globalTimeoutInput", "2500", 2500, 10 },
            { "globalTimeoutInput", "", 30000, 10 },
            { "globalTimeoutInput", "soon", 30000, 10 },
            { "globalMaxRedirectsInput", "7", 30000, 7 },
            { "globalMaxRedirectsInput", "0", 30000, 10 },
            { "globalMaxRedirectsInput", "99", 30000, 50 },
        };
        for (const Case& c : cases) {
            f.type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
            // Taken again in each pass, after the typing, so that it reads the settings left by
            // the last keystroke. The field still has the focus here, so the store has to be up to
            // date without leaving it.
            const RequestSettings& global = *f.state().ui.globalRequestSettings;
            QVERIFY2(global.timeout_ms == c.timeout, c.typed);
            QVERIFY2(global.maxRedirects == c.maxRedirects, c.typed);
            QCOMPARE(global.followRedirects, std::optional(true));
            // Nothing has touched the certificate switch yet. Typing into another field must leave
            // this at true, not at unset or false.
            QCOMPARE(global.validateSsl, std::optional(true));
        }
        f.type(QStringLiteral("globalTimeoutInput"), QStringLiteral("0"));
        QCOMPARE(f.text(QStringLiteral("globalTimeoutSeconds")), QStringLiteral("(0.0 seconds)"));
        // Leaving an emptied field shows what was stored for it.
        f.type(QStringLiteral("globalTimeoutInput"), QString());
        // Moving the focus is what ends the edit of the timeout field; until then it may stay
        // empty although 30000 is already stored.
        f.find<QLineEdit>(QStringLiteral("globalMaxRedirectsInput"))->setFocus();
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("globalTimeoutInput"))->text(), QStringLiteral("30000"));

        QVERIFY(!f.find(QStringLiteral("globalSslWarning"))->isVisible());
        f.find<ToggleSwitch>(QStringLiteral("globalValidateSslSwitch"))->click();
        QVERIFY(f.find(QStringLiteral("globalSslWarning"))->isVisible());
        // Flipped so that the reset has this setting to bring back too, besides the timeout, the
        // redirect limit and the certificate check.
        f.find<ToggleSwitch>(QStringLiteral("globalUrlEncodingSwitch"))->click();

        f.find<QPushButton>(QStringLiteral("resetGlobalSettingsButton"))->click();
        QCOMPARE(effectiveRequestSettings(std::nullopt, f.state().ui), EffectiveRequestSettings {});
        // A reset gives 0, which differs from the 30000 that an emptied field falls back to. The
        // two defaults must not be merged.
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("globalTimeoutInput"))->text(), QStringLiteral("0"));
        QVERIFY(f.find(QStringLiteral("globalMaxRedirectsInput"))->isVisible());
        QVERIFY(!f.find(QStringLiteral("globalSslWarning"))->isVisible());
    }

    void privateNetworkSwitchIsBoundToTheStore()
    {
        Fixture f;
        f.showTab(QStringLiteral("General"));
        auto* toggle = f.find<ToggleSwitch>(QStringLiteral("allowPrivateNetworkSwitch"));
        QVERIFY(!toggle->isChecked());
        QVERIFY(!f.find(QStringLiteral("privateNetworkWarning"))->isVisible());
        // The click has to travel through the store before the warning appears. The dispatch
        // further down comes from outside the dialog, and the switch has to follow that as well.
        toggle->click();
        QVERIFY(f.state().ui.allowPrivateNetworkAddresses);
        QVERIFY(f.find(QStringLiteral("privateNetworkWarning"))->isVisible());
        f.store().dispatch(ops::ui::SetAllowPrivateNetworkAddresses { false });
        QVERIFY(!toggle->isChecked());
    }

    void cacheAlertFollowsTheFill_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<int>("bar");
        // The bar is the body size over the 5 MB limit in percent. The cast drops the fraction of
        // a byte, so 3.9 MB is 4,089,446 bytes, or 77.99999 %: the bar must round to show 78, as
        // cutting off would give 77. The alert starts between this row and the next, at 82 %.
        QTest::newRow("below 80 %") << qint64(3.9 * kMegabyte) << QString() << 78;
        QTest::newRow("almost full") << qint64(4.1 * kMegabyte)
                                     << QStringLiteral(
                                            "Response cache is almost full|Cache size: 4.10 MB of 5 MB. "
                                            "Consider clearing old responses to free up space.")
                                     << 82;
        QTest::newRow("full") << qint64(5 * kMegabyte)
                              << QStringLiteral(
                                     "Response cache is full|Cache size: 5.00 MB of 5 MB. Oldest responses "
                                     "will be evicted automatically.")
                              << 100;
    }
    void cacheAlertFollowsTheFill()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, alert);
        QFETCH(int, bar);
        Fixture f;
        f.showTab(QStringLiteral("Storage"));
        // The default limit is 10 MB, under which 4.1 MB would fill only 41 % and raise no alert.
        f.store().dispatch(ops::responseBodyCache::SetMaxCacheBytes { 5 * kMegabyte });
        // Each 'x' is one byte, so the length is the size. In the "full" row the body is exactly
        // as large as the limit and still has to be kept, or the bar could not read 100.
        f.store().dispatch(ops::responseBodyCache::CacheBody { "h1", std::string(std::size_t(bytes), 'x') });
        // The alert does not exist at all while there is nothing to warn about, and find() would
        // end the run in that case.
        auto* shown = f.dialog->findChild<QWidget*>(QStringLiteral("cacheAlert"));
        if (alert.isEmpty()) {
            QVERIFY(shown == nullptr);
        } else {
            QVERIFY(shown != nullptr);
            QStringList texts;
            // The alert's title and message are separate labels; joined with a bar, one comparison
            // covers both texts and their order.
            for (QLabel* label : shown->findChildren<QLabel*>())
                texts << label->text();
            QCOMPARE(texts.join(QLatin1Char('|')), alert);
        }
        QCOMPARE(f.find<QProgressBar>(QStringLiteral("cacheBar"))->value(), bar);
        QCOMPARE(f.find<QComboBox>(QStringLiteral("maxCacheSize"))->currentText(), QStringLiteral("5 MB"));
    }

    void cacheUsageLineAndControls()
    {
        Fixture f;
        f.showTab(QStringLiteral("Storage"));
        auto* clear = f.find<QPushButton>(QStringLiteral("clearCacheButton"));
        QCOMPARE(f.text(QStringLiteral("cacheCount")), QStringLiteral("0 responses cached (max 10)"));
        QVERIFY(!clear->isEnabled());
        f.store().dispatch(ops::responseBodyCache::CacheBody { "h1", "{}" });
        QCOMPARE(f.text(QStringLiteral("cacheCount")), QStringLiteral("1 response cached (max 10)"));
        // The two bytes of "{}" round down to 0.00 MB, so the count, not the size, shows that
        // something is cached.
        QCOMPARE(f.text(QStringLiteral("cacheSize")), QStringLiteral("0.00 MB / 10 MB"));
        QVERIFY(clear->isEnabled());

        auto* bodies = f.find<QComboBox>(QStringLiteral("maxCachedBodies"));
        bodies->setCurrentIndex(bodies->findText(QStringLiteral("20")));
        // QComboBox emits activated only when a user picks an entry, not when code sets the index,
        // so the test emits it itself.
        Q_EMIT bodies->activated(bodies->currentIndex());
        QCOMPARE(f.state().responseBodyCache.maxCachedBodies, 20);

        // Switching caching off empties the cache at once and hides the limits.
        f.find<ToggleSwitch>(QStringLiteral("cacheEnabledSwitch"))->click();
        QVERIFY(!f.state().responseBodyCache.enabled);
        QVERIFY(f.state().responseBodyCache.cacheOrder.empty());
        // The limits are hidden and not deleted: this is still the pointer found before the switch
        // was clicked.
        QVERIFY(!bodies->isVisible());
        QVERIFY(!clear->isEnabled());
    }

    void clearingAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("collectionsKept");
        QTest::addColumn<bool>("historyKept");
        // Both buttons get a row with a declined question, which shows that the removal depends on
        // the answer and not on the click alone. The historyKept column also stands for the cached
        // bodies.
        QTest::newRow("all, declined") << QStringLiteral("clearAllDataButton") << false << true << true;
        QTest::newRow("all") << QStringLiteral("clearAllDataButton") << true << false << false;
        QTest::newRow("history, declined") << QStringLiteral("clearHistoryButton") << false << true << true;
        QTest::newRow("history only") << QStringLiteral("clearHistoryButton") << true << true << false;
    }
    void clearingAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirm);
        QFETCH(bool, collectionsKept);
        QFETCH(bool, historyKept);
        Fixture f;
        f.fill();
        f.store().dispatch(ops::ui::SetTheme { "dark" });
        f.showTab(QStringLiteral("Storage"));
        // Has to be queued before the click, because the question is asked and answered within it
        // and the state is checked directly afterwards.
        ConfirmDialog::setNextAnswer(confirm);
        f.find<QPushButton>(button)->click();
        QCOMPARE(!f.state().collection.collections.empty(), collectionsKept);
        QCOMPARE(!f.state().history.entries.empty(), historyKept);
        QCOMPARE(!f.state().responseBodyCache.cacheOrder.empty(), historyKept);
        // Preferences are settings, not data: they survive every clear.
        QCOMPARE(f.state().ui.theme, std::string("dark"));
    }

    void backupRestoresWhatWasStored()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("backup.json"));
        Fixture f;
        f.fill();
        f.store().dispatch(ops::ui::SetEditorFontSize { 16 });
        const std::string before = backup::stateText(f.state());
        // A copy, not a reference, since the clearing and restoring below change the state.
        const RequestState tabsBefore = f.state().request;
        f.showTab(QStringLiteral("Storage"));

        FileSaver::setNextFileName(file);
        f.find<QPushButton>(QStringLiteral("backupButton"))->click();
        QCOMPARE(f.notifier.lastKind(), NoticeKind::Success);
        QVERIFY(QFile::exists(file));

        ConfirmDialog::setNextAnswer(true);
        f.find<QPushButton>(QStringLiteral("clearAllDataButton"))->click();
        // Moves the size away from the 16 in the backup, so that finding 16 at the end proves
        // preferences are restored along with the data.
        f.store().dispatch(ops::ui::SetEditorFontSize { 12 });
        QVERIFY(f.state().collection.collections.empty());

        // Declining leaves the store as it is.
        FilePicker::setNextFileName(file);
        ConfirmDialog::setNextAnswer(false);
        f.find<QPushButton>(QStringLiteral("restoreButton"))->click();
        QVERIFY(f.state().collection.collections.empty());

        // Each attempt queues its own file name and its own answer, as the declined one before it
        // did.
        FilePicker::setNextFileName(file);
        ConfirmDialog::setNextAnswer(true);
        f.find<QPushButton>(QStringLiteral("restoreButton"))->click();
        QCOMPARE(f.notifier.last(), QStringLiteral("Backup restored"));
        // The open tabs are not what a backup brings back: the drafts open now stay.
        State restored = f.state();
        // Puts the earlier tabs into a copy of the state, so a difference in open tabs cannot fail
        // the comparison while everything else in the text must match.
        restored.request = tabsBefore;
        QCOMPARE(backup::stateText(restored), before);
        QCOMPARE(f.state().ui.editorFontSize, 16);
        QCOMPARE(f.text(QStringLiteral("collectionCount")), QStringLiteral("1"));
    }

    void restoreRefusesFilesThatAreNotBackups_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("collections: []");
        QTest::newRow("JSON of something else") << QByteArray(R"({"name":"package","version":"1.0.0"})");
        // The key names a section that the state really has, but its value is a string whose text
        // merely looks like an array. A check for known keys alone would accept it.
        QTest::newRow("a section of the wrong shape") << QByteArray(R"({"collection":"[1,2]"})");
        QTest::newRow("empty") << QByteArray();
    }
    void restoreRefusesFilesThatAreNotBackups()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes; the dialog opens the file by its path and must
        // find the full content.
        file.close();
        Fixture f;
        f.fill();
        const std::string before = backup::stateText(f.state());
        FilePicker::setNextFileName(path);
        // Answered with yes, so that an unchanged store can only come from the refusal and not
        // from a declined question.
        ConfirmDialog::setNextAnswer(true);
        // No tab is opened first: find() also reaches pages that are not current, and click()
        // works on a hidden button as long as it is enabled.
        f.find<QPushButton>(QStringLiteral("restoreButton"))->click();
        QCOMPARE(f.notifier.lastKind(), NoticeKind::Error);
        QVERIFY2(f.notifier.last().startsWith(QStringLiteral("\"other.json\" is not a Brindlet backup")),
            qPrintable(f.notifier.last()));
        QCOMPARE(backup::stateText(f.state()), before);
    }

    void dataTabCountsAndLinksAFolder()
    {
        // Declared before the fixture so that the folder is removed only after the core and the
        // dialog are gone.
        QTemporaryDir folder;
        Fixture f;
        f.fill();
        f.showTab(QStringLiteral("Data"));
        QCOMPARE(f.text(QStringLiteral("collectionCount")), QStringLiteral("1"));
        QCOMPARE(f.text(QStringLiteral("requestCount")), QStringLiteral("3"));
        QCOMPARE(f.text(QStringLiteral("environmentCount")), QStringLiteral("1"));
        QVERIFY(f.find(QStringLiteral("linkWorkspaceButton"))->isVisible());

        // Cancelling the picker does nothing.
        setNextChosenFolder(std::nullopt);
        f.find<QPushButton>(QStringLiteral("linkWorkspaceButton"))->click();
        QVERIFY(f.notifier.notices.empty());

        // An empty folder becomes a new workspace without a question.
        setNextChosenFolder(folder.path());
        f.find<QPushButton>(QStringLiteral("linkWorkspaceButton"))->click();
        // Polled because linking may finish in a later turn of the event loop. Unlinking below is
        // expected to be done when its click returns.
        QTRY_COMPARE(f.notifier.last(), QStringLiteral("Workspace created and linked successfully"));
        QVERIFY(f.find(QStringLiteral("unlinkWorkspaceButton"))->isVisible());
        QVERIFY(f.text(QStringLiteral("linkedWorkspacePath")).contains(folder.path()));

        f.find<QPushButton>(QStringLiteral("unlinkWorkspaceButton"))->click();
        QCOMPARE(f.notifier.last(), QStringLiteral("Unlinked from workspace"));
        QVERIFY(!f.state().workspaceSync.linkedWorkspace);
        QVERIFY(f.find(QStringLiteral("linkWorkspaceButton"))->isVisible());
    }

    void storageShowsTheRealFolderAndItsSize()
    {
        QTemporaryDir data;
        Fixture f(data.path().toStdString());
        bool restored = false;
        f.core.start([&] { restored = true; }, [] {});
        // Runs the event loop until the first callback has been called; nothing is filled in or
        // read from the labels before that.
        QTRY_VERIFY(restored);
        f.showTab(QStringLiteral("Storage"));
        QCOMPARE(f.text(QStringLiteral("storageLocation")),
            QDir::toNativeSeparators(data.filePath(QStringLiteral("storage"))));
        f.fill();
        // The file is written some time after the dispatches, hence the polling. Only the end of
        // the text is compared, as the figure depends on how large the file turns out.
        QTRY_VERIFY2(f.text(QStringLiteral("storageUsage")).endsWith(QStringLiteral(" MB in 1 file")),
            qPrintable(f.text(QStringLiteral("storageUsage"))));
    }

    void withoutADataFolderNothingIsClaimed()
    {
        Fixture f;
        QCOMPARE(f.text(QStringLiteral("storageLocation")), QStringLiteral("Not stored on disk"));
        QCOMPARE(f.text(QStringLiteral("storageUsage")), QStringLiteral("Nothing stored yet"));
    }
};

// The macro creates the QApplication that widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
