/*
 * Drives two buttons, a wide one and a compact one, that show the state of the linked workspace
 * folder and open the same menu of actions on it. Store changes, the sync service's status
 * listener and a timer all lead to refresh, which reads the state anew and keeps no copy. The menu
 * is built from that state each time it opens. Its actions call the sync service, whose results
 * come back through callbacks and end in a notice or a further question. Those callbacks hold
 * guarded pointers, since the indicator or a dialog may be gone by then.
 */
#include "ui/workspace/WorkspaceIndicator.h"

#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/ElidedLabel.h"
#include "ui/ThemedIconEngine.h"
#include "ui/workspace/FolderChooser.h"
#include "ui/workspace/RelativeSyncTime.h"
#include "ui/workspace/WorkspaceFolderWatcher.h"
#include "ui/workspace/WorkspaceStatusIcon.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWidgetAction>

namespace brindlet {

namespace {

constexpr int kMenuTextWidth = 260;

// The last "/"-separated segment of the linked path, or the whole path when that is empty.
QString folderName(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    // A path ending in "/" has an empty last segment, so "/home/me/work/" is shown whole while
    // "/home/me/work" gives "work".
    const QString last = text.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? text : last;
}

QString joined(const std::vector<std::string>& errors)
{
    QStringList parts;
    for (const std::string& error : errors)
        parts << QString::fromStdString(error);
    return parts.join(QStringLiteral(", "));
}

// An empty string counts as missing, so a notice never goes out without text.
QString orFallback(const std::optional<std::string>& text, const QString& fallback)
{
    return text && !text->empty() ? QString::fromStdString(*text) : fallback;
}

// A menu entry that shows text and does nothing.
QWidgetAction* textEntry(QMenu& menu, const QString& objectName, const QString& text)
{
    auto* action = new QWidgetAction(&menu);
    action->setObjectName(objectName);
    auto* label = new QLabel(text);
    label->setObjectName(objectName + QStringLiteral("Label"));
    label->setWordWrap(true);
    label->setFixedWidth(kMenuTextWidth);
    label->setContentsMargins(12, 6, 12, 6);
    label->setProperty("role", QStringLiteral("secondary"));
    action->setDefaultWidget(label);
    // Disabled, so it cannot be triggered and the menu stays open when it is clicked.
    action->setEnabled(false);
    menu.addAction(action);
    return action;
}

// Adds a clickable entry and returns it unconnected: the caller attaches the handler and sets
// whether it is enabled. The menu owns the action.
QAction* entry(QMenu& menu, const QString& text, const QString& objectName, const QString& icon,
    IconTone tone = IconTone::Secondary)
{
    QAction* action = menu.addAction(ThemedIconEngine::icon(icon, tone), text);
    action->setObjectName(objectName);
    return action;
}

} // namespace

WorkspaceIndicator::WorkspaceIndicator(AppCore& core, QWidget* dialogParent)
    : m_core(core)
    , m_dialogParent(dialogParent)
    , m_expanded(new QPushButton)
    , m_compact(new QToolButton)
{
    // The wide button owns this object, so the indicator is destroyed along with it. The compact
    // button is not tied to that lifetime, which is why it is checked for null before use in the
    // destructor and in refresh.
    setParent(m_expanded);
    m_expanded->setObjectName(QStringLiteral("workspaceIndicator"));
    m_expanded->setProperty("role", QStringLiteral("workspaceIndicator"));
    m_expanded->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(m_expanded);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    m_icon = new WorkspaceStatusIcon(16);
    m_icon->setObjectName(QStringLiteral("workspaceStatusIcon"));
    row->addWidget(m_icon);
    // A long folder name is cut with an ellipsis, not clipped; the button's tooltip has the path.
    m_name = new ElidedLabel;
    m_name->setObjectName(QStringLiteral("workspaceIndicatorText"));
    // The labels lie on top of the button; letting mouse events through makes a click on the text
    // count as a click on the button.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_name, 1);
    m_unsaved = new QLabel(tr("(unsaved)"));
    m_unsaved->setObjectName(QStringLiteral("workspaceUnsaved"));
    m_unsaved->setProperty("role", QStringLiteral("warningText"));
    m_unsaved->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_unsaved);
    m_expanded->setMinimumHeight(32);
    connect(m_expanded, &QPushButton::clicked, this, [this] { showMenu(m_expanded, false); });

    m_compact->setObjectName(QStringLiteral("compactWorkspaceIndicator"));
    m_compact->setProperty("role", QStringLiteral("round"));
    m_compact->setCursor(Qt::PointingHandCursor);
    m_compact->setFixedSize(36, 36);
    auto* compactRow = new QHBoxLayout(m_compact);
    compactRow->setContentsMargins(0, 0, 0, 0);
    m_compactIcon = new WorkspaceStatusIcon(18);
    compactRow->addWidget(m_compactIcon, 0, Qt::AlignCenter);
    // The filter lets eventFilter place the tooltip itself; the destructor takes it off again.
    m_compact->installEventFilter(this);
    connect(m_compact, &QToolButton::clicked, this, [this] { showMenu(m_compact, true); });

    // Edits to collections and environments matter here as well as sync changes, because they can
    // alter whether there are unsaved changes.
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::WorkspaceSync || change.section == Section::Collection
            || change.section == Section::Environment)
            refresh();
    });
    core.workspace().setStatusListener([this] { refresh(); });
    m_watcher = new WorkspaceFolderWatcher(core, this);
    // The names are kept in a member, already quoted, because the question can be asked again from
    // the menu after the dialog was cancelled. Each new report replaces the earlier list.
    core.workspace().setConflictListener([this](const std::vector<std::string>& names) {
        m_conflictNames.clear();
        for (const std::string& name : names)
            m_conflictNames << QStringLiteral("\"%1\"").arg(QString::fromStdString(name));
        askAboutConflict();
    });
    // Relative times age while nothing happens.
    m_clock.setInterval(30'000);
    // The shortest unit shown is a minute, so a refresh every 30 seconds keeps the compact
    // tooltip's text at most half a minute behind.
    connect(&m_clock, &QTimer::timeout, this, &WorkspaceIndicator::refresh);
    m_clock.start();
    refresh();
}

WorkspaceIndicator::~WorkspaceIndicator()
{
    // The subscription and both listeners capture `this`, so they must be withdrawn before the
    // object goes, or the next change would call into a destroyed indicator.
    m_core.store().unsubscribe(m_subscription);
    m_core.workspace().setStatusListener({});
    m_core.workspace().setConflictListener({});
    if (m_compact)
        m_compact->removeEventFilter(this);
}

// Brings both buttons in line with the current state. It can be called at any time and any number
// of times, since it depends on nothing from the previous call.
void WorkspaceIndicator::refresh()
{
    const WorkspaceSyncState& sync = m_core.store().state().workspaceSync;
    const bool unsaved = m_core.workspace().hasUnsavedWorkspaceChanges();
    using State = WorkspaceStatusIcon::State;
    if (!sync.linkedWorkspace) {
        m_icon->setState(State::Unlinked);
        m_name->setFullText(tr("Link Workspace"));
        m_name->setProperty("role", QStringLiteral("secondary"));
        m_unsaved->hide();
        m_expanded->setToolTip({});
        m_compactIcon->setState(State::Unlinked);
    } else {
        const LinkedWorkspace& linked = *sync.linkedWorkspace;
        // Only one state fits the icon, so the order of the tests is the priority: a running sync
        // hides an earlier error, and an error hides unsaved changes. With status "error" and
        // unsaved edits the icon shows Error, while the "(unsaved)" label still appears beside the
        // name.
        State state = State::Saved;
        if (sync.syncInProgress)
            state = State::Syncing;
        else if (linked.syncStatus == "error")
            state = State::Error;
        else if (unsaved)
            state = State::Unsaved;
        m_icon->setState(state);
        m_name->setFullText(sync.syncInProgress ? tr("Syncing...") : folderName(linked.path));
        m_name->setProperty("role", QString());
        m_unsaved->setVisible(unsaved && !sync.syncInProgress);
        m_expanded->setToolTip(QString::fromStdString(linked.path));
        // The compact icon tells only linked from unlinked and saved from unsaved; a running sync
        // or an error does not show on it.
        m_compactIcon->setState(unsaved ? State::LinkedFolderUnsaved : State::LinkedFolder);
    }
    // The style sheet does not look at a changed "role" property by itself; unpolishing and
    // polishing again makes its rules apply to the new value.
    m_name->style()->unpolish(m_name);
    m_name->style()->polish(m_name);
    if (m_compact)
        m_compact->setToolTip(compactToolTip());
}

// Three lines for a linked folder: its name, the age of the last sync and whether changes are
// unsaved. The text is built on each call, so the age is right at the moment the tooltip is shown.
QString WorkspaceIndicator::compactToolTip() const
{
    const WorkspaceSyncState& sync = m_core.store().state().workspaceSync;
    if (!sync.linkedWorkspace)
        return tr("Click to link to a workspace folder");
    const LinkedWorkspace& linked = *sync.linkedWorkspace;
    return folderName(linked.path) + QLatin1Char('\n')
        + tr("Last sync: %1").arg(relativeSyncTime(linked.lastSyncTime, m_core.executor().nowMs()))
        + QLatin1Char('\n')
        + (m_core.workspace().hasUnsavedWorkspaceChanges() ? tr("Unsaved changes") : tr("All changes saved"));
}

bool WorkspaceIndicator::eventFilter(QObject* watched, QEvent* event)
{
    // The collapsed form's tooltip stands to its right, clear of the pointer. The event's type
    // comes first: events sent while the button is being destroyed must not touch it as one.
    if (event->type() == QEvent::ToolTip && watched == m_compact.data()) {
        const QPoint right = m_compact->mapToGlobal(QPoint(m_compact->width() + 6, m_compact->height() / 4));
        QToolTip::showText(right, compactToolTip(), m_compact);
        // Returning true ends the event here; otherwise the button would show its own tooltip at
        // the pointer as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Runs the menu and returns once it closes. The menu lives on the stack and is filled for this one
// showing, so a change of state while it is open does not alter its entries.
void WorkspaceIndicator::showMenu(QWidget* anchor, bool toTheRight)
{
    QMenu menu(anchor);
    menu.setObjectName(QStringLiteral("workspaceMenu"));
    fillMenu(menu);
    // The forms sit at the bottom of the sidebar: the menu opens above the expanded one and
    // beside the collapsed one.
    const QSize size = menu.sizeHint();
    // The menu's size must be known first, so it is filled before this. With a menu 200 high, the
    // compact button (36 high) puts the top at 36 - 200 = -164, so both bottom edges line up; the
    // wide button puts it at -204, leaving a gap of 4 above the button.
    const QPoint at = toTheRight
        ? anchor->mapToGlobal(QPoint(anchor->width() + 4, anchor->height() - size.height()))
        : anchor->mapToGlobal(QPoint(0, -size.height() - 4));
    menu.exec(at);
}

// Without a linked folder the menu has just the link action and a hint, and the function returns
// early; everything after that may rely on a linked workspace.
void WorkspaceIndicator::fillMenu(QMenu& menu)
{
    const WorkspaceSyncState& sync = m_core.store().state().workspaceSync;
    if (!sync.linkedWorkspace) {
        connect(entry(menu, tr("Link to Workspace Folder"), QStringLiteral("linkWorkspaceAction"),
                    QStringLiteral("link"), IconTone::Primary),
            &QAction::triggered, this, &WorkspaceIndicator::linkFolder);
        textEntry(menu, QStringLiteral("linkHintEntry"),
            tr("Link to a folder to enable workspace sync. Changes sync automatically and can be versioned "
               "with Git."));
        return;
    }
    const LinkedWorkspace& linked = *sync.linkedWorkspace;
    const bool unsaved = m_core.workspace().hasUnsavedWorkspaceChanges();
    // The header is rich text, so each inserted part is escaped: a folder named "a<b" would
    // otherwise be read as markup.
    auto* header = textEntry(menu, QStringLiteral("linkedHeaderEntry"),
        QStringLiteral("<b>%1</b><br>%2<br>%3")
            .arg(tr("Linked Workspace").toHtmlEscaped(), folderName(linked.path).toHtmlEscaped(),
                tr("Last synced: %1")
                    .arg(relativeSyncTime(linked.lastSyncTime, m_core.executor().nowMs()))
                    .toHtmlEscaped()));
    // textEntry gives its label the "secondary" look; the header drops it to stand out as ordinary
    // text.
    static_cast<QLabel*>(header->defaultWidget())->setProperty("role", QString());
    menu.addSeparator();

    // The way back to the question for a user who cancelled the conflict dialog: the entry is
    // there as long as the conflict is pending.
    if (m_core.workspace().conflictPending()) {
        connect(entry(menu, tr("Resolve Changes Made in Both Places"),
                    QStringLiteral("resolveConflictAction"), QStringLiteral("sync"), IconTone::Primary),
            &QAction::triggered, this, &WorkspaceIndicator::askAboutConflict);
    }
    QAction* syncAction
        = entry(menu, tr("Sync from Folder"), QStringLiteral("syncWorkspaceAction"), QStringLiteral("sync"));
    syncAction->setEnabled(!sync.syncInProgress);
    connect(syncAction, &QAction::triggered, this, &WorkspaceIndicator::syncFromFolder);
    QAction* save = entry(menu, unsaved ? tr("Save Changes") : tr("Save (no changes)"),
        QStringLiteral("saveWorkspaceAction"), QStringLiteral("save"));
    // Saving is possible only when there is something to save and no sync is running, as a sync
    // and a save both work on the same folder.
    save->setEnabled(unsaved && !sync.syncInProgress);
    connect(save, &QAction::triggered, this, &WorkspaceIndicator::saveChanges);
#ifdef Q_OS_MACOS
    const QString openText = tr("Open Folder in Finder");
#else
    const QString openText = tr("Open in File Manager");
#endif
    connect(entry(menu, openText, QStringLiteral("openWorkspaceFolderAction"), QStringLiteral("folder-open")),
        &QAction::triggered, this, &WorkspaceIndicator::openFolder);
    menu.addSeparator();
    const bool autosave = m_core.workspace().autosaveEnabled();
    connect(entry(menu, autosave ? tr("Disable Autosave") : tr("Enable Autosave"),
                QStringLiteral("autosaveAction"), QStringLiteral("settings")),
        &QAction::triggered, this, &WorkspaceIndicator::toggleAutosave);
    menu.addSeparator();
    connect(entry(menu, tr("Unlink Workspace"), QStringLiteral("unlinkWorkspaceAction"),
                QStringLiteral("unlink"), IconTone::Error),
        &QAction::triggered, this, &WorkspaceIndicator::unlinkWorkspace);
}

void WorkspaceIndicator::notify(NoticeKind kind, const QString& text)
{
    m_core.notifier().notify({ kind, text.toStdString() });
}

// Opens the dialog without blocking and returns it so that the caller can connect to `chosen`. It
// deletes itself when closed, so code that runs later must hold it in a QPointer.
WorkspaceChoiceDialog* WorkspaceIndicator::openChoice(const QString& objectName, const QString& title,
    const QStringList& texts, const std::vector<ChoiceButton>& buttons)
{
    auto* dialog = new WorkspaceChoiceDialog(title, texts, buttons, m_dialogParent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void WorkspaceIndicator::linkFolder()
{
    const std::optional<QString> folder = chooseFolder(m_dialogParent, tr("Select Workspace Folder"));
    if (folder)
        link(*folder);
}

// Tries to link the folder and sorts the outcome three ways: success, a folder that is not a
// workspace yet, or an error. The second is not reported as a failure but leads to
// askToInitialize, which links again with permission to create.
void WorkspaceIndicator::link(const QString& path)
{
    // A result that arrives after the indicator is destroyed is dropped by the null check in the
    // callback.
    QPointer<WorkspaceIndicator> self(this);
    m_core.workspace().linkWorkspaceFolder(
        path.toStdString(), {}, [self, path](const WorkspaceLinkResult& result) {
            if (!self)
                return;
            if (result.success)
                self->notify(NoticeKind::Success,
                    result.created ? tr("Workspace created and linked successfully")
                                   : tr("Linked to workspace successfully"));
            else if (result.needsInitialization)
                self->askToInitialize(path);
            else
                self->notify(NoticeKind::Error, orFallback(result.error, tr("Failed to link workspace")));
        });
}

// The second half of linking: the same path is passed again, this time with
// initializeIfNotWorkspace set, and only after the user has agreed.
void WorkspaceIndicator::askToInitialize(const QString& path)
{
    WorkspaceChoiceDialog* dialog = openChoice(QStringLiteral("initializeWorkspaceDialog"),
        tr("Initialize New Workspace"),
        { tr("This folder is not a Brindlet workspace."),
            tr("Would you like to create a new workspace here? Your current collections and environments "
               "will be "
               "exported to this folder.") },
        { { QStringLiteral("createWorkspaceButton"), tr("Create Workspace"), QStringLiteral("primary") } });
    // The dialog holds the chosen folder; closing it forgets the folder.
    connect(dialog, &WorkspaceChoiceDialog::chosen, this, [this, dialog, path] {
        // The buttons stay disabled until the result arrives, so a second click cannot start a
        // second creation. The dialog then closes on failure too, and the user starts over from
        // the menu.
        dialog->setBusy(true);
        WorkspaceLinkOptions options;
        options.initializeIfNotWorkspace = true;
        QPointer<WorkspaceIndicator> self(this);
        // Guarded apart from `self`, because the user can close the dialog with Escape while the
        // link is still running.
        QPointer<WorkspaceChoiceDialog> open(dialog);
        m_core.workspace().linkWorkspaceFolder(
            path.toStdString(), options, [self, open](const WorkspaceLinkResult& result) {
                if (open)
                    open->close();
                if (!self)
                    return;
                if (result.success)
                    self->notify(NoticeKind::Success, tr("Workspace created and linked successfully"));
                else
                    self->notify(
                        NoticeKind::Error, orFallback(result.error, tr("Failed to create workspace")));
            });
    });
}

void WorkspaceIndicator::syncFromFolder()
{
    WorkspaceSyncOptions options;
    // A sync asked for by hand must not be skipped because the folder looks unchanged.
    options.skipIfUnchanged = false;
    QPointer<WorkspaceIndicator> self(this);
    m_core.workspace().syncFromWorkspace(options, [self](const WorkspaceSyncResult& result) {
        if (!self)
            return;
        if (result.success)
            self->notify(NoticeKind::Success, tr("Synced from workspace"));
        else if (result.errorCode == "FOLDER_NOT_FOUND")
            self->showFolderNotFound();
        else
            self->notify(NoticeKind::Error, orFallback(result.error, tr("Sync failed")));
    });
}

// Offers a way out when a sync finds the folder gone. The old path is copied into the text here,
// before either button removes the link it comes from.
void WorkspaceIndicator::showFolderNotFound()
{
    const auto& linked = m_core.store().state().workspaceSync.linkedWorkspace;
    const QString path = linked ? QString::fromStdString(linked->path) : QString();
    WorkspaceChoiceDialog* dialog = openChoice(QStringLiteral("folderNotFoundDialog"),
        tr("Workspace Folder Not Found"),
        { tr("The linked workspace folder no longer exists."),
            tr("It may have been moved, renamed, or deleted."), tr("Previous path: %1").arg(path) },
        { { QStringLiteral("unlinkButton"), tr("Unlink"), QStringLiteral("danger") },
            { QStringLiteral("linkNewFolderButton"), tr("Link to New Folder"), QStringLiteral("primary") } });
    connect(dialog, &WorkspaceChoiceDialog::chosen, this, [this, dialog](const QString& choice) {
        dialog->close();
        if (choice == QLatin1String("unlinkButton")) {
            unlinkNow();
            return;
        }
        // Calls the service directly and not unlinkNow, so no "Unlinked" notice appears between
        // the two steps. The old link is dropped before the chooser opens, so cancelling the
        // chooser leaves no workspace linked.
        m_core.workspace().unlinkWorkspaceFolder();
        linkFolder();
    });
}

void WorkspaceIndicator::saveChanges()
{
    QPointer<WorkspaceIndicator> self(this);
    m_core.workspace().saveWorkspaceNow([self](const WorkspaceSaveResult& result) {
        if (!self)
            return;
        // A save can fail with several errors at once; joined puts them into one notice, separated
        // by commas.
        if (result.success)
            self->notify(NoticeKind::Success, tr("Saved to workspace"));
        else
            self->notify(NoticeKind::Error, tr("Save failed: %1").arg(joined(result.errors)));
    });
}

void WorkspaceIndicator::openFolder()
{
    const auto& linked = m_core.store().state().workspaceSync.linkedWorkspace;
    if (!linked)
        return;
    // fromLocalFile builds a proper file URL, so spaces or a "#" in the path are not taken as URL
    // syntax.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(linked->path))))
        notify(NoticeKind::Error, tr("Failed to open folder"));
}

// Reached from the conflict listener and from the menu, each time with the names last reported.
// Cancel calls nothing in the service, so the conflict is left as it was.
void WorkspaceIndicator::askAboutConflict()
{
    WorkspaceChoiceDialog* dialog = openChoice(QStringLiteral("workspaceConflictDialog"),
        tr("Changed in Both Places"),
        { tr("%1 changed in the workspace folder and here since the last save.")
                .arg(m_conflictNames.join(QStringLiteral(", "))),
            tr("Keep your changes and save them over the folder's, or use the folder's version and drop "
               "yours? "
               "Until you choose, nothing is saved to the folder.") },
        { { QStringLiteral("useFolderVersionButton"), tr("Use Folder Version"), QStringLiteral("danger") },
            { QStringLiteral("keepMyChangesButton"), tr("Keep My Changes"), QStringLiteral("primary") } });
    connect(dialog, &WorkspaceChoiceDialog::chosen, this, [this, dialog](const QString& choice) {
        dialog->close();
        // The choice is recognised by object name, so this string must match the one given to the
        // button above. Any other name means the folder's version.
        const bool keepLocal = choice == QLatin1String("keepMyChangesButton");
        QPointer<WorkspaceIndicator> self(this);
        m_core.workspace().resolveConflict(keepLocal, [self, keepLocal](const WorkspaceSaveResult& result) {
            if (!self)
                return;
            if (!result.success)
                self->notify(NoticeKind::Error, tr("Save failed: %1").arg(joined(result.errors)));
            else
                self->notify(NoticeKind::Success,
                    keepLocal ? tr("Your changes were saved to the folder")
                              : tr("Took the folder's version"));
        });
    });
}

void WorkspaceIndicator::toggleAutosave()
{
    // The new value is worked out once, so the setting and the notice cannot disagree.
    const bool enable = !m_core.workspace().autosaveEnabled();
    m_core.workspace().setAutosaveEnabled(enable);
    notify(NoticeKind::Info, enable ? tr("Autosave enabled") : tr("Autosave disabled"));
}

// Unlinks at once when nothing is unsaved; otherwise the user first chooses between dropping the
// changes and saving them.
void WorkspaceIndicator::unlinkWorkspace()
{
    if (!m_core.workspace().hasUnsavedWorkspaceChanges()) {
        unlinkNow();
        return;
    }
    WorkspaceChoiceDialog* dialog = openChoice(QStringLiteral("unsavedChangesDialog"), tr("Unsaved Changes"),
        { tr("You have unsaved changes. What would you like to do?") },
        { { QStringLiteral("discardAndUnlinkButton"), tr("Discard & Unlink"), QStringLiteral("danger") },
            { QStringLiteral("saveAndUnlinkButton"), tr("Save & Unlink"), QStringLiteral("primary") } });
    connect(dialog, &WorkspaceChoiceDialog::chosen, this, [this, dialog](const QString& choice) {
        if (choice == QLatin1String("discardAndUnlinkButton")) {
            dialog->close();
            unlinkNow();
            return;
        }
        // Unlinking has to wait for the save to succeed, because the save needs the link. The
        // dialog stays open but disabled until then.
        dialog->setBusy(true);
        QPointer<WorkspaceIndicator> self(this);
        QPointer<WorkspaceChoiceDialog> open(dialog);
        m_core.workspace().saveWorkspaceNow([self, open](const WorkspaceSaveResult& result) {
            // The buttons come back before the result is looked at, so that after a failed save
            // the dialog can be used again.
            if (open)
                open->setBusy(false);
            if (!self)
                return;
            if (!result.success) {
                // Still linked: the user may try again or discard.
                self->notify(NoticeKind::Error, tr("Failed to save: %1").arg(joined(result.errors)));
                return;
            }
            if (open)
                open->close();
            self->unlinkNow();
        });
    });
}

// Does not look for unsaved changes: unlinkWorkspace asks about them beforehand, while the button
// for a missing folder comes straight here.
void WorkspaceIndicator::unlinkNow()
{
    m_core.workspace().unlinkWorkspaceFolder();
    notify(NoticeKind::Success, tr("Unlinked from workspace"));
}

} // namespace brindlet
