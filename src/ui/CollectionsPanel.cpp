/*
 * Shows the store's collections as a tree and turns clicks and menu choices into calls on
 * `CollectionActions`. Rows flow from the store through the tree model and the filter model to the
 * view, so indexes coming from the view belong to the filter, and those of the tree model are
 * mapped before use. Two sets of ids remember what is open, because the view forgets a row once it
 * is filtered out or moved; inserted rows and resets replay them. A store subscription opens the
 * collection that becomes active, and a stack swaps the tree for an empty state when the filter
 * has no rows.
 */
#include "ui/CollectionsPanel.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/CollectionActions.h"
#include "ui/collections/CollectionFilterModel.h"
#include "ui/collections/CollectionMessages.h"
#include "ui/collections/CollectionTreeModel.h"
#include "ui/collections/CollectionTreeView.h"
#include "ui/collections/CreateCollectionDialog.h"
#include "ui/collections/SaveRequestDialog.h"

#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The kind is read through `data()`, so callers pass the filter's indexes as they are, without
// mapping them to the tree model first.
TreeRowKind kindOf(const QModelIndex& index)
{
    return static_cast<TreeRowKind>(index.data(CollectionTreeModel::KindRole).toInt());
}

QString idOf(const QModelIndex& index)
{
    return index.data(CollectionTreeModel::IdRole).toString();
}

QString collectionOf(const QModelIndex& index)
{
    return index.data(CollectionTreeModel::CollectionIdRole).toString();
}

// The menu owns the action, so both go away together along with their connections. With an empty
// `icon` no icon is set and `tone` has no effect, as for the export entries.
QAction* menuAction(QMenu& menu, const QString& text, const QString& objectName, const QString& icon = {},
    IconTone tone = IconTone::Secondary)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(objectName);
    if (!icon.isEmpty())
        action->setIcon(ThemedIconEngine::icon(icon, tone));
    return action;
}

} // namespace

// `m_filter` is built from `*m_model`, so the model must stay declared before the filter in the
// class. The view, the empty state and the stack start without a parent; the stack and the layout
// take them over below.
CollectionsPanel::CollectionsPanel(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_model(new CollectionTreeModel(core.store(), this))
    , m_filter(new CollectionFilterModel(*m_model, this))
    , m_view(new CollectionTreeView)
    , m_actions(new CollectionActions(core, this))
    , m_empty(new EmptyState)
    , m_stack(new QStackedWidget)
{
    setObjectName(QStringLiteral("collectionsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // The view attaches to the filter before the panel connects its own slots. Qt calls slots in
    // connection order, so the view has taken in new rows by the time `restoreExpansion` expands
    // them.
    m_view->setModel(m_filter);
    m_stack->addWidget(m_view);
    m_empty->setObjectName(QStringLiteral("collectionsEmpty"));
    connect(m_empty->setAction(tr("Create Collection"), QStringLiteral("createCollectionButton")),
        &QPushButton::clicked, this, [this] { openCreateCollectionDialog(m_core, this); });
    m_stack->addWidget(m_empty);

    connect(m_view, &CollectionTreeView::partClicked, this, &CollectionsPanel::onPartClicked);
    // An activated row counts as a click on its body, so both take the same path.
    connect(m_view, &CollectionTreeView::rowActivated, this,
        [this](const QModelIndex& index) { onPartClicked(index, RowPart::Body); });
    connect(m_view, &CollectionTreeView::menuRequested, this, &CollectionsPanel::showMenu);
    // Opening a row replays the saved state of its children, and each child opened that way emits
    // `expanded` again, so the tree is walked level by level. For a row without children the last
    // row is -1 and nothing happens.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        remember(index, true);
        restoreExpansion(index, 0, m_filter->rowCount(index) - 1);
    });
    // Only the collapsed row's own id is forgotten. The folders under it keep theirs, so they are
    // open again when it is reopened.
    connect(
        m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) { remember(index, false); });
    // Rows come back after a filter change or a move as new rows; the view has forgotten them.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &CollectionsPanel::restoreExpansion);
    // A reset drops the view's whole expansion state, so the replay starts from all top-level
    // rows.
    connect(m_filter, &QAbstractItemModel::modelReset, this,
        [this] { restoreExpansion({}, 0, m_filter->rowCount() - 1); });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &CollectionsPanel::updateEmptyState);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &CollectionsPanel::updateEmptyState);
    // The drop is taken after the drag has ended, not inside the view's drop handling.
    connect(m_model, &CollectionTreeModel::moveRequested, m_actions, &CollectionActions::move,
        Qt::QueuedConnection);
    connect(m_actions, &CollectionActions::expandRequested, this, &CollectionsPanel::open);
    connect(m_actions, &CollectionActions::runCollectionRequested, this,
        &CollectionsPanel::runCollectionRequested);

    // The callback captures `this`, which is why the destructor has to end the subscription.
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::Collection)
            followActiveCollection();
    });
    // The subscription reports only later changes, so a collection that is already active is
    // opened here.
    followActiveCollection();
    // Rows already in the filter emitted no signal to this panel, so the first choice between tree
    // and empty state is made by hand.
    updateEmptyState();
}

// Without this the store would call into a destroyed panel at its next change. The core is used
// here, so it must outlive the panel.
CollectionsPanel::~CollectionsPanel()
{
    m_core.store().unsubscribe(m_subscription);
}

// `open()` returns at once, so the dialog lives on the heap and deletes itself when closed. The
// caller gets no result back.
void CollectionsPanel::openCreateCollectionDialog(AppCore& core, QWidget* parent)
{
    auto* dialog = new CreateCollectionDialog(core, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CollectionsPanel::openSaveRequestDialog(AppCore& core, QWidget* parent, std::function<void()> saved)
{
    auto* dialog = new SaveRequestDialog(core, parent, std::move(saved));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The empty state is refreshed even if no row comes or goes: when a term without matches is
// changed to another one without matches, no row signal fires, yet the heading has to quote the
// new term.
void CollectionsPanel::setSearchText(const QString& text)
{
    m_filter->setTerm(text);
    updateEmptyState();
}

// Answers from the remembered ids, not from the view, so a folder counts as open even while its
// collection is collapsed or the filter hides it.
bool CollectionsPanel::isOpen(const QString& id) const
{
    return m_openCollections.contains(id) || m_openFolders.contains(id);
}

void CollectionsPanel::updateEmptyState()
{
    // Only top-level rows are counted, so one visible collection is enough to show the tree.
    const bool empty = m_filter->rowCount() == 0;
    // The cast gives both branches a common type, since the two widget classes do not convert to
    // each other.
    m_stack->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_view);
    if (!empty)
        return;
    const QString term = m_filter->term();
    // No rows can mean two things. With a term such as "abc" the heading says that nothing matches
    // it, and icon, text and button are hidden; without a term there are no collections to show,
    // so the button to create one is offered.
    const bool searching = !term.isEmpty();
    m_empty->setIcon(searching ? QString() : QStringLiteral("collections"));
    m_empty->setHeading(searching ? messages::noMatch(term) : tr("No collections yet"));
    m_empty->setText(searching ? QString() : tr("Collections help you organize your API requests"));
    m_empty->setActionVisible(!searching);
}

// Runs on the view's `expanded` and `collapsed` signals, so it records what the user opens as well
// as what the code expands. Inserting an id that is already in the set changes nothing.
void CollectionsPanel::remember(const QModelIndex& index, bool open)
{
    const TreeRowKind kind = kindOf(index);
    // Kinds other than collections and folders have no open state to keep and leave the pointer
    // null.
    QSet<QString>* set = kind == TreeRowKind::Collection ? &m_openCollections
        : kind == TreeRowKind::Folder                    ? &m_openFolders
                                                         : nullptr;
    if (set == nullptr)
        return;
    if (open)
        set->insert(idOf(index));
    else
        set->remove(idOf(index));
}

// `first` and `last` are inclusive, as `rowsInserted` passes them, so a range of 0 to -1 covers no
// rows.
void CollectionsPanel::restoreExpansion(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_filter->index(row, 0, parent);
        const TreeRowKind kind = kindOf(index);
        const bool open = kind == TreeRowKind::Collection ? m_openCollections.contains(idOf(index))
            : kind == TreeRowKind::Folder                 ? m_openFolders.contains(idOf(index))
                                                          : false;
        // A closed row is skipped with everything below it; its children are replayed by the
        // `expanded` signal once it is opened.
        if (!open)
            continue;
        // Expanding a row that is already expanded emits no signal, so its children have to be
        // walked directly in that case.
        if (!m_view->isExpanded(index))
            m_view->expand(index); // the expanded signal walks the children
        else
            restoreExpansion(index, 0, m_filter->rowCount(index) - 1);
    }
}

// The ids are recorded before the view is touched. If the filter hides the rows now,
// `restoreExpansion` opens them when they come back.
void CollectionsPanel::open(const QString& collectionId, const QString& folderId)
{
    m_openCollections.insert(collectionId);
    if (!folderId.isEmpty())
        m_openFolders.insert(folderId);
    // The collection comes first, then the folder inside it. With an empty `folderId` the loop
    // ends after the collection.
    for (const QModelIndex& source :
        { m_model->indexOf(collectionId), m_model->indexOf(collectionId, folderId) }) {
        // A row that the filter hides maps to an invalid index and is left to the remembered ids.
        const QModelIndex index = m_filter->mapFromSource(source);
        if (index.isValid())
            m_view->expand(index);
        if (folderId.isEmpty())
            break;
    }
}

// Runs on every change to the collection section but acts only when the active id differs from the
// last one seen. Otherwise, if the user collapsed the active collection, any edit elsewhere in the
// section would open it again.
void CollectionsPanel::followActiveCollection()
{
    const std::optional<std::string>& active = m_core.store().state().collection.activeCollectionId;
    if (active == m_activeCollection)
        return;
    // The value is kept even when no collection is active, so activating the same one again later
    // counts as a change and opens it.
    m_activeCollection = active;
    // A newly active collection always shows its content.
    if (active)
        open(QString::fromStdString(*active), {});
}

void CollectionsPanel::onPartClicked(const QModelIndex& index, RowPart part)
{
    // Kind and ids are copied out before any action runs, because an action can change the store
    // and with it the rows, after which `index` may be stale.
    const TreeRowKind kind = kindOf(index);
    const QString id = idOf(index);
    const QString collection = collectionOf(index);
    switch (part) {
    case RowPart::Body:
        if (kind == TreeRowKind::Collection) {
            // Nothing is expanded here: a collection that becomes active is opened by
            // `followActiveCollection`.
            m_actions->activateCollection(id);
        } else if (kind == TreeRowKind::Folder) {
            // Opening the node may change the rows. The persistent index follows its row through
            // such changes and turns invalid if the row is removed, in which case there is nothing
            // left to toggle.
            const QPersistentModelIndex keep(index);
            m_actions->openNode(collection, id);
            if (keep.isValid())
                m_view->setExpanded(keep, !m_view->isExpanded(keep));
        } else if (kind == TreeRowKind::Request) {
            m_actions->openNode(collection, id);
        } else {
            // What remains is a row that is neither collection, folder nor request; a click on it
            // adds a request to its collection.
            m_actions->addRequest(collection);
        }
        break;
    case RowPart::Arrow:
        // The view's signals then update the remembered ids, so they need no change here.
        m_view->setExpanded(index, !m_view->isExpanded(index));
        break;
    case RowPart::Run:
        m_actions->runCollection(collection);
        break;
    case RowPart::Star:
        m_actions->toggleFavorite(id);
        break;
    // No folder id is passed, unlike in the node menu's "Add Request", which names the folder.
    case RowPart::AddRequest:
    case RowPart::EmptyAddRequest:
        m_actions->addRequest(collection);
        break;
    case RowPart::EmptyAddFolder:
        m_actions->addFolder(collection);
        break;
    case RowPart::More: {
        // The rectangle is in viewport coordinates, so the viewport does the mapping to the
        // screen. The menu opens at the button's lower left corner.
        const QRect button = m_view->partRect(index, RowPart::More);
        showMenu(index, m_view->viewport()->mapToGlobal(button.bottomLeft()));
        break;
    }
    case RowPart::None:
        break;
    }
}

// Rows of other kinds have no menu and return before anything is shown.
void CollectionsPanel::showMenu(const QModelIndex& index, const QPoint& globalPos)
{
    // The menu can live on the stack because `exec` blocks until it is closed, and the chosen
    // action is triggered before it returns.
    QMenu menu(this);
    const TreeRowKind kind = kindOf(index);
    if (kind == TreeRowKind::Collection)
        fillCollectionMenu(menu, idOf(index));
    else if (kind == TreeRowKind::Folder || kind == TreeRowKind::Request)
        fillNodeMenu(menu, collectionOf(index), idOf(index), kind == TreeRowKind::Folder);
    else
        return;
    menu.exec(globalPos);
}

// The slots hold copies of the id and the `actions` pointer, not the index or the panel, so rows
// may change while the menu is open. Passing `actions` as the context object drops the connections
// if it is destroyed.
void CollectionsPanel::fillCollectionMenu(QMenu& menu, const QString& collectionId)
{
    menu.setObjectName(QStringLiteral("collectionMenu"));
    CollectionActions* actions = m_actions;
    QAction* run = menuAction(menu, tr("Run Collection"), QStringLiteral("runCollectionAction"),
        QStringLiteral("play"), IconTone::Primary);
    // `font()` returns a copy, so the bold version has to be set back on the action.
    QFont bold = run->font();
    bold.setBold(true);
    run->setFont(bold);
    connect(
        run, &QAction::triggered, actions, [actions, collectionId] { actions->runCollection(collectionId); });
    menu.addSeparator();
    connect(menuAction(menu, tr("Rename"), QStringLiteral("renameAction"), QStringLiteral("edit")),
        &QAction::triggered, actions, [actions, collectionId] { actions->rename(collectionId); });
    connect(
        menuAction(menu, tr("Collection Info"), QStringLiteral("infoAction"), QStringLiteral("notice-info")),
        &QAction::triggered, actions, [actions, collectionId] { actions->showInfo(collectionId); });
    QMenu* exports
        = menu.addMenu(ThemedIconEngine::icon(QStringLiteral("export"), IconTone::Secondary), tr("Export"));
    exports->setObjectName(QStringLiteral("exportMenu"));
    connect(menuAction(*exports, tr("Export as Brindlet JSON"), QStringLiteral("exportNativeAction")),
        &QAction::triggered, actions,
        [actions, collectionId] { actions->exportCollection(collectionId, ExportFormat::Native); });
    connect(menuAction(*exports, tr("Export as cURL"), QStringLiteral("exportCurlAction")),
        &QAction::triggered, actions,
        [actions, collectionId] { actions->exportCollection(collectionId, ExportFormat::Curl); });
    // Sharing has nowhere to go yet; the entry shows where it will be.
    menuAction(menu, tr("Share"), QStringLiteral("shareAction"))->setEnabled(false);
    menu.addSeparator();
    connect(menuAction(menu, tr("Add Folder"), QStringLiteral("addFolderAction"), QStringLiteral("folder")),
        &QAction::triggered, actions, [actions, collectionId] { actions->addFolder(collectionId); });
    connect(menuAction(menu, tr("Add Request"), QStringLiteral("addRequestAction"), QStringLiteral("plus")),
        &QAction::triggered, actions, [actions, collectionId] { actions->addRequest(collectionId); });
    menu.addSeparator();
    connect(menuAction(menu, tr("Delete Collection"), QStringLiteral("deleteCollectionAction"),
                QStringLiteral("trash"), IconTone::Error),
        &QAction::triggered, actions, [actions, collectionId] { actions->deleteCollection(collectionId); });
}

// Folders and requests share the first three entries and "Delete". Only a request gets "Duplicate"
// and "Export", and only a folder gets "Add Folder" and "Add Request".
void CollectionsPanel::fillNodeMenu(
    QMenu& menu, const QString& collectionId, const QString& itemId, bool folder)
{
    menu.setObjectName(QStringLiteral("nodeMenu"));
    // A local copy of the pointer lets the `[=]` lambdas below capture it by value; naming
    // `m_actions` inside them would capture `this` instead.
    CollectionActions* actions = m_actions;
    connect(menuAction(menu, tr("Rename"), QStringLiteral("renameAction"), QStringLiteral("edit")),
        &QAction::triggered, actions, [=] { actions->rename(collectionId, itemId); });
    connect(menuAction(menu, tr("Info"), QStringLiteral("infoAction"), QStringLiteral("notice-info")),
        &QAction::triggered, actions, [=] { actions->showInfo(collectionId, itemId); });
    connect(menuAction(menu, tr("Move/Copy to..."), QStringLiteral("moveCopyAction"), QStringLiteral("copy")),
        &QAction::triggered, actions, [=] { actions->moveOrCopy(collectionId, itemId); });
    if (!folder) {
        connect(menuAction(menu, tr("Duplicate"), QStringLiteral("duplicateAction"), QStringLiteral("copy")),
            &QAction::triggered, actions, [=] { actions->duplicate(collectionId, itemId); });
        QMenu* exports = menu.addMenu(
            ThemedIconEngine::icon(QStringLiteral("export"), IconTone::Secondary), tr("Export"));
        exports->setObjectName(QStringLiteral("exportMenu"));
        connect(menuAction(*exports, tr("Export as Brindlet JSON"), QStringLiteral("exportNativeAction")),
            &QAction::triggered, actions,
            [=] { actions->exportRequest(collectionId, itemId, ExportFormat::Native); });
        connect(menuAction(*exports, tr("Export as cURL"), QStringLiteral("exportCurlAction")),
            &QAction::triggered, actions,
            [=] { actions->exportRequest(collectionId, itemId, ExportFormat::Curl); });
    }
    connect(menuAction(
                menu, tr("Delete"), QStringLiteral("deleteAction"), QStringLiteral("trash"), IconTone::Error),
        &QAction::triggered, actions, [=] { actions->deleteNode(collectionId, itemId); });
    // Here `itemId` is the folder that receives the new item, whereas the collection menu passes
    // the collection alone.
    if (folder) {
        menu.addSeparator();
        connect(
            menuAction(menu, tr("Add Folder"), QStringLiteral("addFolderAction"), QStringLiteral("folder")),
            &QAction::triggered, actions, [=] { actions->addFolder(collectionId, itemId); });
        connect(
            menuAction(menu, tr("Add Request"), QStringLiteral("addRequestAction"), QStringLiteral("plus")),
            &QAction::triggered, actions, [=] { actions->addRequest(collectionId, itemId); });
    }
}

} // namespace brindlet
