/*
 * Fills the main window with its screens and connects its actions, the sidebar's signals and the
 * command palette to the dialogs they open. Most screens are handed over as factories, so a widget
 * and the connections made with it come into being only when its factory runs. The closures hold
 * the window, the core and the send controller by reference, so these three must outlive the
 * screens. A window without a sidebar still gets its work area, palette and onboarding; the steps
 * that need the sidebar return early. The workspace indicator is made before the palette, which
 * receives it as a pointer that may be null.
 */
#include "ui/Screens.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/CollectionsPanel.h"
#include "ui/EnvironmentsPanel.h"
#include "ui/MainWindow.h"
#include "ui/PanelBoundary.h"
#include "ui/RequestEditor.h"
#include "ui/SendController.h"
#include "ui/Sidebar.h"
#include "ui/WorkspacePanel.h"
#include "ui/compare/ResponseComparisonDialog.h"
#include "ui/history/HistoryPanel.h"
#include "ui/history/SavedRequestsList.h"
#include "ui/history/SavedRequestsPage.h"
#include "ui/onboarding/Diagnostics.h"
#include "ui/onboarding/HelpDialog.h"
#include "ui/onboarding/Onboarding.h"
#include "ui/onboarding/ProgramSettings.h"
#include "ui/palette/SearchPalette.h"
#include "ui/runner/CollectionRunnerDialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/tabs/RequestTabBar.h"
#include "ui/transfer/TransferDialogs.h"
#include "ui/workspace/WorkspaceIndicator.h"

#include <QAction>
#include <QPointer>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// One runner dialog per collections panel, kept while a closed run still finishes its last
// requests, and gone with the panel before the core it runs on.
void openCollectionRunner(QWidget& panel, AppCore& core, const QString& collectionId)
{
    auto* dialog = panel.findChild<CollectionRunnerDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new CollectionRunnerDialog(core, &panel);
    // A runner found from an earlier run and a new one take the collection through the same call.
    dialog->openFor(collectionId);
}

/// Opens the comparison window with the response on show, starting from `entryId` when given.
void openComparison(MainWindow& window, AppCore& core, SendController& sends, const QString& entryId)
{
    // The response is copied out of the controller's shared pointer, so the dialog is given a
    // value of its own while the pane may move on to another answer. With an empty pane it gets
    // nullopt.
    auto* dialog = new ResponseComparisonDialog(
        core, sends.response() ? std::optional<Response>(*sends.response()) : std::nullopt, entryId, &window);
    // open() returns at once, so no scope owns the dialog. Without this attribute each closed
    // comparison would stay a child of the window until the window goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The tabs of open requests above the editor and the response: the shortcuts that act on
// tabs, and the window title that names the active one.
QWidget* withRequestTabs(MainWindow& window, AppCore& core, RequestEditor& editor, QWidget* panel)
{
    // Made without a parent, for the caller to place. The layout reparents the tab bar and the
    // panel to this widget, so they are destroyed with it.
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("workArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabs = new RequestTabBar(core);
    layout->addWidget(tabs);
    // Stretch 1 gives the panel the height that the tab bar leaves over.
    layout->addWidget(panel, 1);

    // The window's actions outlive the work area. With the editor or the tab bar as receiver, Qt
    // drops these connections when that widget is destroyed.
    QObject::connect(window.newRequestAction(), &QAction::triggered, &editor, &RequestEditor::focusUrl);
    QObject::connect(window.closeTabAction(), &QAction::triggered, tabs, &RequestTabBar::closeActive);
    // The step is 1 for the next tab and -1 for the previous one.
    QObject::connect(
        window.nextTabAction(), &QAction::triggered, tabs, [tabs] { tabs->activateNeighbour(1); });
    QObject::connect(
        window.previousTabAction(), &QAction::triggered, tabs, [tabs] { tabs->activateNeighbour(-1); });
    // The callback that comes with the signal is handed on to the save dialog; the other ways to
    // that dialog in this work area pass none.
    QObject::connect(tabs, &RequestTabBar::saveDialogRequested, &window,
        [&window, &core](const std::function<void()>& saved) {
            CollectionsPanel::openSaveRequestDialog(core, &window, saved);
        });
    QObject::connect(tabs, &RequestTabBar::activeTitleChanged, &window, &QWidget::setWindowTitle);
    // Taken back with the screens: the title then names the program alone again.
    QObject::connect(
        tabs, &QObject::destroyed, &window, [&window] { window.setWindowTitle(QStringLiteral("Brindlet")); });
    // activeTitleChanged reports later changes only, so the title of the tab already active is set
    // once by hand.
    window.setWindowTitle(tabs->activeTitle());
    return area;
}

void installWorkArea(MainWindow& window, AppCore& core, SendController& sends)
{
    // The editor is made first because the panel, the shortcuts and the tab bar all refer to it.
    // The area returned at the end holds the tab bar with the panel below it.
    window.setWorkspacePanel([&window, &core, &sends]() -> QWidget* {
        auto* editor = new RequestEditor(core, sends);
        auto* panel = new WorkspacePanel(core, sends, editor);
        // The shortcuts go through the editor so a URL still being typed is committed first.
        QObject::connect(window.sendAction(), &QAction::triggered, editor, &RequestEditor::send);
        QObject::connect(window.saveAction(), &QAction::triggered, editor, &RequestEditor::save);
        // One handler serves the editor, the response side of the panel and Save As, so all three
        // open the same dialog on the draft.
        const auto openSaveDialog
            = [&window, &core] { CollectionsPanel::openSaveRequestDialog(core, &window); };
        QObject::connect(editor, &RequestEditor::saveRequested, &window, openSaveDialog);
        QObject::connect(panel, &WorkspacePanel::saveRequested, &window, openSaveDialog);
        // Save As makes a new item of the draft and leaves the one it came from as it was.
        QObject::connect(window.saveAsAction(), &QAction::triggered, &window, openSaveDialog);
        QObject::connect(panel, &WorkspacePanel::compareRequested, &window,
            [&window, &core, &sends] { openComparison(window, core, sends, {}); });
        // WhenShown puts off building the list of saved requests until its place is first shown.
        panel->setFavoritesPanel(new PanelBoundary(
            [&core] { return new SavedRequestsList(core); }, QString(), PanelBoundary::Build::WhenShown));
        QObject::connect(editor, &RequestEditor::importRequested, &window,
            [&window, &core] { openImportRequestDialog(core, &window); });
        return withRequestTabs(window, core, *editor, panel);
    });
}

// Both panels are only registered here. Each factory runs when its panel is built, which may be
// long after this function has returned.
void installHistoryPanels(MainWindow& window, AppCore& core, SendController& sends)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return;
    sidebar->setPanel(SidebarPanel::History, [sidebar, &window, &core, &sends]() -> QWidget* {
        auto* panel = new HistoryPanel(core, sends);
        // The user may have typed a search before this panel was built, and searchTextChanged
        // tells only of later edits. With "login" already in the field, a panel without this line
        // would open unfiltered.
        panel->setSearchText(sidebar->searchText());
        QObject::connect(sidebar, &Sidebar::searchTextChanged, panel, &HistoryPanel::setSearchText);
        // The entry chosen in the history goes along as the starting point of the comparison, next
        // to the response now on show.
        QObject::connect(panel, &HistoryPanel::compareRequested, &window,
            [&window, &core, &sends](
                const QString& entryId) { openComparison(window, core, sends, entryId); });
        return panel;
    });
    sidebar->setPanel(SidebarPanel::Favorites, [&core]() -> QWidget* {
        auto* page = new SavedRequestsPage(core);
        // Once a request is in the editor, the sidebar goes back to the collections.
        QObject::connect(page->list(), &SavedRequestsList::loaded, page,
            [&core] { core.store().dispatch(ops::ui::SetActiveSidebarPanel { "collections" }); });
        return page;
    });
}

void installSidebarPanels(MainWindow& window, AppCore& core)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return;
    sidebar->setPanel(SidebarPanel::Collections, [sidebar, &core]() -> QWidget* {
        auto* panel = new CollectionsPanel(core);
        // Taken over by hand for a panel built after the search was typed; the connection below
        // carries later edits.
        panel->setSearchText(sidebar->searchText());
        QObject::connect(sidebar, &Sidebar::searchTextChanged, panel, &CollectionsPanel::setSearchText);
        // The runner becomes a child of this panel, so the panel is both the context of the
        // connection and the owner of the dialog.
        QObject::connect(panel, &CollectionsPanel::runCollectionRequested, panel,
            [panel, &core](
                const QString& collectionId) { openCollectionRunner(*panel, core, collectionId); });
        return panel;
    });
    // Connected outside the factory because the sidebar's welcome block and add button can ask for
    // a new collection whether or not the panel has been built.
    QObject::connect(sidebar, &Sidebar::createCollectionRequested, &window,
        [&window, &core] { CollectionsPanel::openCreateCollectionDialog(core, &window); });
}

void installEnvironmentsPanel(MainWindow& window, AppCore& core)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return;
    sidebar->setPanel(SidebarPanel::Environments, [sidebar, &core]() -> QWidget* {
        auto* panel = new EnvironmentsPanel(core);
        // Starts with the text already in the search field, then follows it through the signal.
        panel->setSearchText(sidebar->searchText());
        QObject::connect(sidebar, &Sidebar::searchTextChanged, panel, &EnvironmentsPanel::setSearchText);
        return panel;
    });
    // The request comes from the sidebar itself, so it must work before the environments panel
    // exists.
    QObject::connect(sidebar, &Sidebar::createEnvironmentRequested, &window,
        [&window, &core] { EnvironmentsPanel::openCreateEnvironmentDialog(core, &window); });
}

// Returns null when there is no sidebar to show the indicator in; the palette then leaves out its
// command for linking a folder.
WorkspaceIndicator* installWorkspaceIndicator(MainWindow& window, AppCore& core)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return nullptr;
    auto* indicator = new WorkspaceIndicator(core, &window);
    // One indicator supplies two widgets, for the wide and the narrow sidebar. The sidebar's slots
    // become their parents, while the indicator itself belongs to the window.
    sidebar->setWorkspaceIndicator(indicator->expandedForm(), indicator->compactForm());
    return indicator;
}

// Both dialogs can also be opened from the palette, which calls the same two functions.
void installTransferDialogs(MainWindow& window, AppCore& core)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return;
    QObject::connect(
        sidebar, &Sidebar::importRequested, &window, [&window, &core] { openImportDialog(core, &window); });
    QObject::connect(
        sidebar, &Sidebar::exportRequested, &window, [&window, &core] { openExportDialog(core, &window); });
}

// Runs the dialog modally on the stack: the call returns when the dialog is closed, and nothing of
// it is left. The sidebar button and the palette command share this function.
void openSettings(MainWindow& window, AppCore& core)
{
    SettingsDialog dialog(core, &window);
    dialog.exec();
}

void installSettings(MainWindow& window, AppCore& core)
{
    Sidebar* sidebar = window.sidebar();
    if (!sidebar)
        return;
    QObject::connect(
        sidebar, &Sidebar::settingsRequested, &window, [&window, &core] { openSettings(window, core); });
}

/// Opens the runner of a collection from anywhere: the runner belongs to the collections panel,
/// which is shown for it.
void runCollection(MainWindow& window, AppCore& core, const std::string& collectionId)
{
    // The collections panel may not exist until it is first shown, so the switch comes before the
    // search for it. If no panel is found, the command ends with the switch.
    core.store().dispatch(ops::ui::SetActiveSidebarPanel { "collections" });
    if (auto* panel = window.findChild<CollectionsPanel*>())
        openCollectionRunner(*panel, core, QString::fromStdString(collectionId));
}

// Lists the commands for the state as it is now. The palette gets this through a callback, so
// environments, collections and theme are read anew each time the callback runs.
std::vector<PaletteCommand> paletteCommands(MainWindow& window, AppCore& core, WorkspaceIndicator* workspace)
{
    using Tr = SearchPalette;
    Store& store = core.store();
    const State& state = store.state();
    // A theme other than "dark" counts as light here. With "light" in the state, the command is
    // titled "Switch to Dark" and dispatches "dark"; the captured value keeps title and effect in
    // step.
    const bool dark = state.ui.theme == "dark";
    std::vector<PaletteCommand> commands {
        { "new-request", Tr::tr("New Request"), QStringLiteral("plus"), Tr::tr("create blank"),
            [&window] { window.newRequestAction()->trigger(); } },
        { "import", Tr::tr("Import…"), QStringLiteral("import"), Tr::tr("postman openapi curl file"),
            [&window, &core] { openImportDialog(core, &window); } },
        { "export", Tr::tr("Export…"), QStringLiteral("export"), Tr::tr("save file"),
            [&window, &core] { openExportDialog(core, &window); } },
        { "settings", Tr::tr("Open Settings"), QStringLiteral("settings"), Tr::tr("preferences options"),
            [&window, &core] { openSettings(window, core); } },
        { "toggle-theme",
            dark ? Tr::tr("Toggle Theme: Switch to Light") : Tr::tr("Toggle Theme: Switch to Dark"),
            QStringLiteral("theme"), Tr::tr("dark light appearance"),
            [&store, dark] { store.dispatch(ops::ui::SetTheme { dark ? "light" : "dark" }); } },
    };
    for (const Environment& environment : state.environment.environments) {
        // Switching to the environment already active would change nothing, so it is not offered.
        if (environment.id == state.environment.activeEnvironmentId)
            continue;
        // The prefix keeps command ids apart: an environment "a1" becomes "environment:a1" and a
        // collection "a1" becomes "run:a1". The id is captured by value, since the state's list
        // may have changed by the time the command runs.
        commands.push_back({ "environment:" + environment.id,
            Tr::tr("Switch Environment: %1").arg(QString::fromStdString(environment.name)),
            QStringLiteral("environments"), Tr::tr("use activate"), [&store, id = environment.id] {
                store.dispatch(ops::environment::SetActiveEnvironment { id });
            } });
    }
    for (const Collection& collection : state.collection.collections) {
        commands.push_back({ "run:" + collection.id,
            Tr::tr("Run Collection: %1").arg(QString::fromStdString(collection.name)), QStringLiteral("play"),
            Tr::tr("runner test"),
            [&window, &core, id = collection.id] { runCollection(window, core, id); } });
    }
    // Offered only when there is an indicator to carry it out and no workspace folder is linked
    // yet.
    if (workspace && !state.workspaceSync.linkedWorkspace)
        commands.push_back({ "link-workspace", Tr::tr("Link Workspace Folder…"), QStringLiteral("link"),
            Tr::tr("git sync"), [workspace = QPointer(workspace)] {
                if (workspace)
                    workspace->linkFolder();
            } });
    return commands;
}

void installSearchPalette(MainWindow& window, AppCore& core, WorkspaceIndicator* workspace)
{
    auto* palette = new SearchPalette(core.store(), core.notifier(), &window);
    // The palette keeps this closure, so the indicator is held in a QPointer. Once the indicator
    // is destroyed the pointer reads null, and the command for linking is no longer listed.
    palette->setCommands([&window, &core, workspace = QPointer(workspace)] {
        return paletteCommands(window, core, workspace);
    });
    QObject::connect(window.searchAction(), &QAction::triggered, palette, &SearchPalette::toggle);
}

void installOnboarding(MainWindow& window, AppCore& core, SendController& sends)
{
    // The settings object is moved into the onboarding, which shares it with the diagnostics
    // below. The diagnostics are therefore made second, with the onboarding as their parent.
    auto* onboarding
        = new Onboarding(core, sends, std::make_unique<ProgramSettings>(core.dataDir()), &window);
    // Kept by the window, so the last run's results are there when the help opens again.
    auto* diagnostics = new Diagnostics(core.sender(), onboarding->settings(), onboarding);
    if (Sidebar* sidebar = window.sidebar()) {
        QObject::connect(
            sidebar, &Sidebar::helpRequested, &window, [&window, &core, onboarding, diagnostics] {
                // The dialog lives only for this call, but the diagnostics it refers to remain for
                // the next time the help is opened.
                HelpDialog dialog(
                    *diagnostics, core.notifier(), [onboarding] { onboarding->forceShowTour(); }, &window);
                dialog.exec();
            });
    }
    // Comes last, once the help button is connected, and runs even when the window has no sidebar.
    onboarding->start();
}

} // namespace

void installScreens(MainWindow& window, AppCore& core, SendController& sends)
{
    installWorkArea(window, core, sends);
    installSidebarPanels(window, core);
    installHistoryPanels(window, core, sends);
    // Must come before installSearchPalette, which takes the returned pointer.
    WorkspaceIndicator* workspace = installWorkspaceIndicator(window, core);
    installTransferDialogs(window, core);
    installSettings(window, core);
    installSearchPalette(window, core, workspace);
    installEnvironmentsPanel(window, core);
    installOnboarding(window, core, sends);
}

} // namespace brindlet
