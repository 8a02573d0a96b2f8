#include "ui/CollectionsPanel.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmptyState.h"
#include "ui/FileSaver.h"
#include "ui/Theme.h"
#include "ui/collections/CollectionActions.h"
#include "ui/collections/CollectionFilterModel.h"
#include "ui/collections/CollectionNames.h"
#include "ui/collections/CollectionTreeModel.h"
#include "ui/collections/CollectionTreeView.h"
#include "ui/collections/EditItemDialog.h"
#include "ui/collections/FolderPicker.h"
#include "ui/collections/MoveCopyDialog.h"
#include "ui/collections/SaveRequestDialog.h"
#include "ui/support/RecordingNotifier.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace brindlet;

namespace {

CollectionNode request(std::string id, std::string name, std::string method = "GET", std::string url = {})
{
    RequestItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.request.method = std::move(method);
    item.request.url = std::move(url);
    return CollectionNode { item };
}

CollectionNode folder(std::string id, std::string name, std::vector<CollectionNode> items = {})
{
    Folder value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.items = std::move(items);
    return CollectionNode { value };
}

Collection collection(std::string id, std::string name, std::vector<CollectionNode> items = {})
{
    Collection value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.items = std::move(items);
    return value;
}

// Two collections: A holds a folder with a subfolder and requests, B holds one request.
std::vector<Collection> sample()
{
    return {
        collection("A", "Alpha",
            { folder("f1", "Users",
                  { request("r1", "List users", "GET", "{{base}}/users"), folder("f2", "Admin") }),
                request("r2", "Health", "HEAD", "https://api.example.com/health") }),
        collection("B", "Beta", { request("r3", "Ping", "GET", "https://example.com/ping-secret-word") }),
    };
}

// The tree as text, "Alpha[Users[List users Admin[]] Health] Beta[...]": what the rows say
// must always equal what the store holds.
QString modelShape(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const auto kind = static_cast<TreeRowKind>(index.data(CollectionTreeModel::KindRole).toInt());
        QString text = kind == TreeRowKind::Empty ? QStringLiteral("-") : index.data().toString();
        if (kind == TreeRowKind::Collection || kind == TreeRowKind::Folder)
            text += QLatin1Char('[') + modelShape(model, index) + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QString nodesShape(const std::vector<CollectionNode>& nodes)
{
    QStringList parts;
    for (const CollectionNode& node : nodes) {
        QString text = QString::fromStdString(node.name());
        if (node.isFolder())
            text += QLatin1Char('[') + nodesShape(node.folder().items) + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QString storeShape(const CollectionState& state)
{
    QStringList parts;
    for (const Collection& value : state.collections) {
        const QString inner = value.items.empty() ? QStringLiteral("-") : nodesShape(value.items);
        parts << QString::fromStdString(value.name) + QLatin1Char('[') + inner + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

struct Fixture {
    explicit Fixture(std::vector<Collection> collections = sample())
        : core(&context, std::nullopt, notifier, [](std::string_view) {})
    {
        store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { std::move(collections), SnapshotMode::Replace });
        panel = std::make_unique<CollectionsPanel>(core);
        panel->resize(320, 600);
        panel->show();
    }

    Store& store() { return core.store(); }
    const CollectionState& state() { return core.store().state().collection; }
    CollectionTreeView* view() { return panel->treeView(); }
    const QAbstractItemModel& proxy() { return *view()->model(); }
    QModelIndex row(const QString& collectionId, const QString& itemId = {})
    {
        auto* filter = static_cast<CollectionFilterModel*>(view()->model());
        auto* source = static_cast<CollectionTreeModel*>(filter->sourceModel());
        return filter->mapFromSource(source->indexOf(collectionId, itemId));
    }
    const CollectionNode* node(const std::string& collectionId, const std::string& id)
    {
        const Collection* owner = findCollection(state(), collectionId);
        return owner == nullptr ? nullptr : findNode(owner->items, id);
    }
    QAction* menuAction(QMenu& menu, const QString& objectName)
    {
        auto* action = menu.findChild<QAction*>(objectName);
        if (action == nullptr)
            qFatal("no menu action %s", qPrintable(objectName));
        return action;
    }
    template <typename T> T* openDialog()
    {
        T* dialog = panel->findChild<T*>();
        if (dialog == nullptr)
            qFatal("no dialog is open");
        return dialog;
    }

    QObject context;
    RecordingNotifier notifier;
    AppCore core;
    std::unique_ptr<CollectionsPanel> panel;
};

} // namespace

class CollectionsPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme::instance().apply(ThemeMode::Light); }

    void modelFollowsEveryKindOfChangeRowByRow()
    {
        Fixture f;
        auto* filter = static_cast<CollectionFilterModel*>(f.view()->model());
        QAbstractItemModelTester sourceTester(
            filter->sourceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int resets = 0;
        connect(filter->sourceModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });

        using namespace ops::collection;
        const std::vector<std::pair<const char*, Operation>> steps {
            { "add collection", makeOperation(AddCollection { "Gamma", std::nullopt }) },
            { "add folder", makeOperation(AddFolder { "A", "f1", "Nested", std::nullopt }) },
            { "rename request", makeOperation(UpdateRequest { "A", "r2", "Status", {} }) },
            { "move folder across", makeOperation(MoveItemToCollection { "A", "f1", "B", std::nullopt }) },
            { "move request into folder", makeOperation(MoveItemToCollection { "B", "r3", "B", "f2" }) },
            { "copy folder", makeOperation(CopyItemToCollection { "B", "f1", "A", std::nullopt }) },
            { "duplicate", makeOperation(DuplicateRequest { "A", "r2", std::nullopt }) },
            { "delete first node", makeOperation(DeleteItem { "A", "r2" }) },
            { "favourite", makeOperation(ToggleFavorite { "B" }) },
            { "delete collection", makeOperation(DeleteCollection { "A" }) },
            { "reordered snapshot",
                makeOperation(
                    ApplyCollectionsSnapshot { { sample()[1], sample()[0] }, SnapshotMode::Replace }) },
        };
        filter->setTerm(QStringLiteral("a"));
        for (const auto& [what, operation] : steps) {
            f.store().dispatch(operation);
            QVERIFY2(modelShape(*filter->sourceModel()) == storeShape(f.state()), what);
        }
        filter->setTerm({});
        QCOMPARE(modelShape(f.proxy()), storeShape(f.state()));
        QCOMPARE(resets, 0);
        QVERIFY(f.row("B").data(CollectionTreeModel::FavoriteRole).toBool());
    }

    void expansionSurvivesChangesAndFiltering()
    {
        Fixture f;
        f.view()->expand(f.row("A"));
        f.view()->expand(f.row("A", "f1"));
        f.view()->expand(f.row("B"));

        // A rename, a new sibling above, a move to another collection, a filter that hides rows
        // and brings them back, then a whole snapshot.
        f.store().dispatch(ops::collection::UpdateFolder { "A", "f1", "People", std::nullopt });
        f.store().dispatch(ops::collection::AddCollection { "Aardvark", std::nullopt });
        QVERIFY(f.view()->isExpanded(f.row("A", "f1")));
        f.store().dispatch(ops::collection::MoveItemToCollection { "A", "f1", "B", std::nullopt });
        QVERIFY(f.view()->isExpanded(f.row("B", "f1")));
        f.panel->setSearchText(QStringLiteral("health"));
        QVERIFY(!f.row("B").isValid());
        f.panel->setSearchText({});
        QVERIFY(f.view()->isExpanded(f.row("B")));
        QVERIFY(f.view()->isExpanded(f.row("B", "f1")));
        f.store().dispatch(ops::collection::ApplyCollectionsSnapshot { sample(), SnapshotMode::Replace });
        QVERIFY(f.view()->isExpanded(f.row("A", "f1")));
        QVERIFY(!f.view()->isExpanded(f.row("A", "f2")));
    }

    void newlyActiveCollectionOpens()
    {
        Fixture f;
        QVERIFY(!f.view()->isExpanded(f.row("B")));
        f.store().dispatch(ops::collection::SetActiveCollection { "B" });
        QVERIFY(f.view()->isExpanded(f.row("B")));
    }

    void suggestedNames_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty url") << "GET"
                                   << ""
                                   << "GET /";
        QTest::newRow("absolute") << "GET"
                                  << "https://api.example.com/users?id=1"
                                  << "GET /users";
        QTest::newRow("no scheme") << "POST"
                                   << "api.example.com/v1/items"
                                   << "POST /v1/items";
        QTest::newRow("host only") << "GET"
                                   << "example.com"
                                   << "GET /";
        QTest::newRow("placeholder origin") << "GET"
                                            << "{{base}}/users?id=1"
                                            << "GET /users";
        QTest::newRow("placeholder in host") << "PUT"
                                             << "https://{{host}}/v1/a"
                                             << "PUT /v1/a";
        QTest::newRow("placeholder only") << "GET"
                                          << "{{base}}"
                                          << "GET /";
        QTest::newRow("unparsable") << "GET"
                                    << "http://exa mple.com/x?y=1"
                                    << "GET http://exa mple.com/x";
    }
    void suggestedNames()
    {
        QFETCH(QString, method);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(suggestedRequestName(method.toStdString(), url.toStdString())), name);
    }

    void addedNamesSkipTakenOnesInAnyCase()
    {
        Fixture f({ collection("A", "Alpha", { folder("x", "new folder"), folder("y", "NEW FOLDER 1") }),
            collection("B", "Beta") });
        f.store().dispatch(ops::collection::SetActiveCollection { "B" });
        QMenu menu;
        f.panel->fillCollectionMenu(menu, QStringLiteral("A"));
        f.menuAction(menu, QStringLiteral("addFolderAction"))->trigger();
        QCOMPARE(f.state().collections[0].items.back().name(), std::string("New Folder 2"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Folder \"New Folder 2\" created successfully"));
        f.menuAction(menu, QStringLiteral("addRequestAction"))->trigger();
        const RequestItem& added = f.state().collections[0].items.back().requestItem();
        QCOMPARE(added.name, std::string("New Request"));
        QCOMPARE(added.request.body.json, std::optional<std::string>("{}"));
        QCOMPARE(added.request.auth->type, std::string("none"));
        // The menu of A acted on A; B stays the active collection.
        QCOMPARE(f.state().activeCollectionId, std::optional<std::string>("B"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Request \"New Request\" created successfully"));
        QVERIFY(f.view()->isExpanded(f.row("A")));
    }

    void renameRefusesClashesAndKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closed");
        QTest::newRow("request clash in other case")
            << "r1"
            << "ADMIN"
            << "A request with the name \"ADMIN\" already exists at this level" << false;
        QTest::newRow("folder clash")
            << "f1"
            << "health"
            << "A folder with the name \"health\" already exists at this level" << false;
        QTest::newRow("collection clash") << ""
                                          << "beta"
                                          << "A collection with the name \"beta\" already exists" << false;
        QTest::newRow("blank") << "r2"
                               << "   "
                               << "Name cannot be empty" << false;
        QTest::newRow("same name other case") << "r2"
                                              << "HEALTH"
                                              << "Request \"HEALTH\" renamed successfully" << true;
        QTest::newRow("folder ok") << "f1"
                                   << " People "
                                   << "Folder \" People \" updated successfully" << true;
    }
    void renameRefusesClashesAndKeepsTheDialogOpen()
    {
        QFETCH(QString, itemId);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, closed);
        Fixture f;
        const CollectionState before = f.state();
        f.panel->actions().rename(QStringLiteral("A"), itemId);
        QPointer<EditItemDialog> dialog = f.openDialog<EditItemDialog>();
        dialog->findChild<QLineEdit*>(QStringLiteral("editNameField"))->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("editOkButton")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), message);
        QCOMPARE(dialog.isNull() || !dialog->isVisible(), closed);
        QCOMPARE(f.state() == before, !closed);
        if (closed && !itemId.isEmpty())
            QCOMPARE(QString::fromStdString(f.node("A", itemId.toStdString())->name()), name);
    }

    void editDialogSetsTheVariablesOfACollectionOrFolder()
    {
        Fixture f;
        f.store().dispatch(ops::collection::SetVariables {
            "A", std::nullopt, TextMap { { { "base", "https://a.test" } } } });
        f.panel->actions().rename(QStringLiteral("A"), {});
        QPointer<EditItemDialog> dialog = f.openDialog<EditItemDialog>();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("collectionVariablesTable"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("https://a.test"));
        table->item(0, 1)->setText(QStringLiteral("https://b.test"));
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("addCollectionVariableButton")), Qt::LeftButton);
        table->item(1, 0)->setText(QStringLiteral(" token "));
        table->item(1, 1)->setText(QStringLiteral("t"));
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("addCollectionVariableButton")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("editOkButton")), Qt::LeftButton);
        // The row left without a name is not kept.
        QCOMPARE(findCollection(f.state(), "A")->variables,
            (TextMap { { { "base", "https://b.test" }, { "token", "t" } } }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f.panel->actions().rename(QStringLiteral("A"), QStringLiteral("f1"));
        dialog = f.openDialog<EditItemDialog>();
        table = dialog->findChild<QTableWidget*>(QStringLiteral("collectionVariablesTable"));
        QCOMPARE(table->rowCount(), 0);
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("addCollectionVariableButton")), Qt::LeftButton);
        table->item(0, 0)->setText(QStringLiteral("page"));
        table->item(0, 1)->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("editOkButton")), Qt::LeftButton);
        QCOMPARE(f.node("A", "f1")->folder().variables, (TextMap { { { "page", "2" } } }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A request has no variables of its own.
        f.panel->actions().rename(QStringLiteral("A"), QStringLiteral("r2"));
        dialog = f.openDialog<EditItemDialog>();
        QVERIFY(dialog->findChild<QTableWidget*>(QStringLiteral("collectionVariablesTable")) == nullptr);
        dialog->reject();
    }

    void searchFindsNodesWithoutOpeningAnything()
    {
        Fixture f;
        f.panel->setSearchText(QStringLiteral("SECRET-WORD"));
        QCOMPARE(f.proxy().rowCount(), 1);
        const QModelIndex beta = f.row("B");
        QVERIFY(beta.isValid());
        QVERIFY(!f.view()->isExpanded(beta));
        QVERIFY(f.row("B", "r3").isValid());

        // A collection that matches by its own name lists only matching nodes: none here.
        f.panel->setSearchText(QStringLiteral("alph"));
        QCOMPARE(f.proxy().rowCount(f.row("A")), 0);
        // A folder matches through its children; only the matching child is listed.
        f.panel->setSearchText(QStringLiteral("list"));
        QCOMPARE(modelShape(f.proxy()), QStringLiteral("Alpha[Users[List users]]"));

        f.panel->setSearchText(QStringLiteral("nothing like it"));
        auto* empty = f.panel->findChild<EmptyState*>(QStringLiteral("collectionsEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->heading(), QStringLiteral("No collections matching \"nothing like it\""));
        f.panel->setSearchText({});
        QVERIFY(!empty->isVisible());
    }

    void emptyCollectionOffersToAddAndNoCollectionsOffersToCreate()
    {
        Fixture f({ collection("E", "Empty") });
        const QModelIndex notice = f.proxy().index(0, 0, f.row("E"));
        QCOMPARE(notice.data().toString(), QStringLiteral("No requests in this collection"));
        f.view()->expand(f.row("E"));
        Q_EMIT f.view()->partClicked(notice, RowPart::EmptyAddFolder);
        QCOMPARE(modelShape(f.proxy()), QStringLiteral("Empty[New Folder[]]"));
        f.store().dispatch(ops::collection::DeleteCollection { "E" });
        auto* empty = f.panel->findChild<EmptyState*>(QStringLiteral("collectionsEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->heading(), QStringLiteral("No collections yet"));
    }

    void clickingRowsActivatesAndLoadsRequests()
    {
        Fixture f;
        f.view()->expand(f.row("A"));
        Q_EMIT f.view()->partClicked(f.row("A", "f1"), RowPart::Body);
        QCOMPARE(f.state().activeItemId, std::optional<std::string>("f1"));
        QVERIFY(f.view()->isExpanded(f.row("A", "f1")));
        Q_EMIT f.view()->partClicked(f.row("A", "r1"), RowPart::Body);
        const Request& draft = f.store().state().request.draft();
        QCOMPARE(draft.url, std::string("{{base}}/users"));
        QCOMPARE(draft.sourceInfo->requestId, std::string("r1"));
        QCOMPARE(draft.sourceInfo->requestName, std::string("List users"));
        QVERIFY(f.row("A", "r1").data(CollectionTreeModel::ActiveRole).toBool());
        // A button does its own thing and leaves the active collection alone.
        Q_EMIT f.view()->partClicked(f.row("B"), RowPart::Star);
        QCOMPARE(f.state().activeCollectionId, std::optional<std::string>("A"));
        QCOMPARE(*f.state().favorites, std::vector<std::string> { "B" });
    }

    void dragAndDropMovesAndRefusesAFolderIntoItself()
    {
        Fixture f;
        auto* filter = static_cast<CollectionFilterModel*>(f.view()->model());
        QAbstractItemModel& model = *filter;
        const auto dragOf
            = [&](const QModelIndex& index) { return std::unique_ptr<QMimeData>(model.mimeData({ index })); };

        const auto folderDrag = dragOf(f.row("A", "f1"));
        QVERIFY(!model.canDropMimeData(folderDrag.get(), Qt::MoveAction, -1, -1, f.row("A", "f2")));
        QVERIFY(!model.canDropMimeData(folderDrag.get(), Qt::MoveAction, -1, -1, f.row("A", "f1")));
        QVERIFY(!model.canDropMimeData(folderDrag.get(), Qt::MoveAction, -1, -1, f.row("A")));
        QVERIFY(!model.canDropMimeData(folderDrag.get(), Qt::MoveAction, 0, 0, QModelIndex()));
        QVERIFY(model.canDropMimeData(folderDrag.get(), Qt::MoveAction, -1, -1, f.row("B")));

        // A request dropped onto a request lands in that request's list.
        const auto requestDrag = dragOf(f.row("B", "r3"));
        QVERIFY(model.dropMimeData(requestDrag.get(), Qt::MoveAction, -1, -1, f.row("A", "r1")));
        QTRY_VERIFY(f.node("A", "r3") != nullptr);
        QCOMPARE(nodesShape(f.state().collections[0].items),
            QStringLiteral("Users[List users Admin[] Ping] Health"));
        QCOMPARE(f.notifier.last(), QStringLiteral("\"Ping\" moved successfully"));
        QVERIFY(f.view()->isExpanded(f.row("A", "f1")));
    }

    void menusListTheirEntriesInOrder()
    {
        Fixture f;
        const auto texts = [](QMenu& menu) {
            QStringList list;
            for (QAction* action : menu.actions())
                list << (action->isSeparator() ? QStringLiteral("|") : action->text());
            return list.join(QLatin1Char(','));
        };
        QMenu collectionMenu;
        f.panel->fillCollectionMenu(collectionMenu, QStringLiteral("A"));
        QCOMPARE(texts(collectionMenu),
            QStringLiteral("Run Collection,|,Rename,Collection Info,Export,Share,|,Add Folder,Add "
                           "Request,|,Delete Collection"));
        QCOMPARE(texts(*collectionMenu.findChild<QMenu*>(QStringLiteral("exportMenu"))),
            QStringLiteral("Export as Brindlet JSON,Export as cURL"));
        QMenu requestMenu;
        f.panel->fillNodeMenu(requestMenu, QStringLiteral("A"), QStringLiteral("r2"), false);
        QCOMPARE(texts(requestMenu), QStringLiteral("Rename,Info,Move/Copy to...,Duplicate,Export,Delete"));
        QMenu folderMenu;
        f.panel->fillNodeMenu(folderMenu, QStringLiteral("A"), QStringLiteral("f1"), true);
        QCOMPARE(
            texts(folderMenu), QStringLiteral("Rename,Info,Move/Copy to...,Delete,|,Add Folder,Add Request"));

        QSignalSpy run(f.panel.get(), &CollectionsPanel::runCollectionRequested);
        f.menuAction(collectionMenu, QStringLiteral("runCollectionAction"))->trigger();
        QCOMPARE(run.value(0).value(0).toString(), QStringLiteral("A"));
        f.menuAction(requestMenu, QStringLiteral("duplicateAction"))->trigger();
        QCOMPARE(f.state().collections[0].items.back().name(), std::string("Health (Copy)"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Request duplicated successfully"));
        f.menuAction(folderMenu, QStringLiteral("addRequestAction"))->trigger();
        QCOMPARE(f.node("A", "f1")->folder().items.back().name(), std::string("New Request"));
        QVERIFY(f.view()->isExpanded(f.row("A", "f1")));
    }

    void deletionsAskFirst()
    {
        Fixture f;
        ConfirmDialog::setNextAnswer(false);
        f.panel->actions().deleteNode(QStringLiteral("A"), QStringLiteral("f1"));
        QVERIFY(f.node("A", "f1") != nullptr);
        ConfirmDialog::setNextAnswer(true);
        f.panel->actions().deleteNode(QStringLiteral("A"), QStringLiteral("f1"));
        QVERIFY(f.node("A", "f1") == nullptr);
        QCOMPARE(f.notifier.last(), QStringLiteral("folder \"Users\" deleted successfully"));
        f.panel->actions().deleteNode(QStringLiteral("A"), QStringLiteral("f1"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Cannot find item to delete"));
        ConfirmDialog::setNextAnswer(true);
        f.panel->actions().deleteCollection(QStringLiteral("B"));
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection \"Beta\" deleted successfully"));
        QCOMPARE(f.state().collections.size(), std::size_t(1));
    }

    void moveOrCopyKeepsAFolderOutOfItself()
    {
        Fixture f;
        f.panel->actions().moveOrCopy(QStringLiteral("A"), QStringLiteral("f1"));
        auto* dialog = f.openDialog<MoveCopyDialog>();
        auto* location = dialog->findChild<FolderPicker*>(QStringLiteral("targetLocationField"));
        QStandardItemModel* tree = location->treeModel();
        const QModelIndex root = tree->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("Alpha (Root)"));
        const QModelIndex users = tree->index(0, 0, root);
        QCOMPARE(users.data().toString(), QStringLiteral("Users"));
        QVERIFY(!(users.flags() & Qt::ItemIsEnabled));
        QVERIFY(!(tree->index(0, 0, users).flags() & Qt::ItemIsEnabled));
        // A copy may go anywhere, another collection starts at its root.
        dialog->setCopy(true);
        QVERIFY(tree->index(0, 0, tree->index(0, 0)).flags() & Qt::ItemIsEnabled);
        auto* collections = dialog->findChild<QComboBox*>(QStringLiteral("targetCollectionField"));
        QCOMPARE(collections->itemText(0), QStringLiteral("Alpha (current)"));
        collections->setCurrentIndex(1);
        QCOMPARE(location->currentText(), QStringLiteral("Beta (Root)"));
        dialog->setCopy(false);
        QTest::mouseClick(
            dialog->findChild<QPushButton*>(QStringLiteral("moveCopyOkButton")), Qt::LeftButton);
        QCOMPARE(f.notifier.last(), QStringLiteral("\"Users\" moved successfully"));
        QVERIFY(f.node("B", "f1") != nullptr);
    }

    void moveOrCopyIntoAChosenFolder()
    {
        Fixture f;
        f.panel->actions().moveOrCopy(QStringLiteral("B"), QStringLiteral("r3"));
        auto* dialog = f.openDialog<MoveCopyDialog>();
        dialog->setCopy(true);
        dialog->findChild<QComboBox*>(QStringLiteral("targetCollectionField"))->setCurrentIndex(0);
        auto* location = dialog->findChild<FolderPicker*>(QStringLiteral("targetLocationField"));
        const QModelIndex admin = location->treeModel()->index(
            0, 0, location->treeModel()->index(0, 0, location->treeModel()->index(0, 0)));
        location->choose(admin);
        QCOMPARE(location->currentText(), QStringLiteral("Admin"));
        dialog->submit();
        QCOMPARE(f.notifier.last(), QStringLiteral("\"Ping\" copied successfully"));
        QCOMPARE(f.node("A", "f2")->folder().items.size(), std::size_t(1));
        QVERIFY(f.node("B", "r3") != nullptr);
    }

    void createCollectionChecksTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "  "
                               << "Please enter a collection name";
        QTest::newRow("taken") << " ALPHA "
                               << "A collection with the name \"ALPHA\" already exists";
        QTest::newRow("trimmed") << "  Gamma "
                                 << "Collection \"Gamma\" created successfully";
    }
    void createCollectionChecksTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Fixture f;
        CollectionsPanel::openCreateCollectionDialog(f.core, f.panel.get());
        auto* dialog = f.panel->findChild<QDialog*>(QStringLiteral("createCollectionDialog"));
        dialog->findChild<QLineEdit*>(QStringLiteral("collectionNameField"))->setText(name);
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("collectionNameField")), Qt::Key_Return);
        QCOMPARE(f.notifier.last(), message);
        if (message.endsWith(QLatin1String("created successfully"))) {
            QCOMPARE(f.state().collections.back().name, std::string("Gamma"));
            QCOMPARE(f.state().activeCollectionId, f.state().collections.back().id);
        } else {
            QCOMPARE(f.state().collections.size(), std::size_t(2));
        }
    }

    void saveRequestToANewCollection()
    {
        Fixture f;
        Request draft;
        draft.method = "POST";
        draft.url = "{{base}}/orders?x=1";
        f.store().dispatch(ops::request::LoadRequest { draft });
        CollectionsPanel::openSaveRequestDialog(f.core, f.panel.get());
        auto* dialog = f.openDialog<SaveRequestDialog>();
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("saveNameField"))->text(),
            QStringLiteral("POST /orders"));
        dialog->setCreateMode(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("newCollectionField"))->setText(QStringLiteral("beta"));
        dialog->submit();
        QCOMPARE(f.notifier.last(), QStringLiteral("A collection with the name \"beta\" already exists"));
        QVERIFY(f.store().state().favorites.savedRequests.empty());

        dialog->findChild<QLineEdit*>(QStringLiteral("newCollectionField"))
            ->setText(QStringLiteral(" Orders "));
        dialog->findChild<QCheckBox*>(QStringLiteral("saveFavoriteField"))->setChecked(true);
        dialog->addTag(QStringLiteral("shop"));
        dialog->addTag(QStringLiteral("shop"));
        QCOMPARE(dialog->tags(), QStringList { QStringLiteral("shop") });
        dialog->submit();
        QCOMPARE(
            f.notifier.last(), QStringLiteral("Request \"POST /orders\" saved to new collection \"Orders\""));
        const Collection& orders = f.state().collections.back();
        QCOMPARE(orders.name, std::string("Orders"));
        QCOMPARE(orders.items.front().requestItem().request.url, draft.url);
        const SavedRequest& saved = f.store().state().favorites.savedRequests.front();
        QCOMPARE(saved.name, std::string("POST /orders"));
        QCOMPARE(saved.tags, std::vector<std::string> { "shop" });
    }

    void saveRequestRefusesATakenNameInTheCollection()
    {
        Fixture f;
        f.store().dispatch(ops::collection::SetActiveCollection { "A" });
        CollectionsPanel::openSaveRequestDialog(f.core, f.panel.get());
        auto* dialog = f.openDialog<SaveRequestDialog>();
        dialog->findChild<QLineEdit*>(QStringLiteral("saveNameField"))->setText(QStringLiteral("users"));
        dialog->submit();
        QCOMPARE(f.notifier.last(),
            QStringLiteral("A request with the name \"users\" already exists at this level"));
        QVERIFY(f.store().state().favorites.savedRequests.empty());
        dialog->findChild<QLineEdit*>(QStringLiteral("saveNameField"))->setText(QStringLiteral("Orders"));
        dialog->submit();
        QCOMPARE(f.notifier.last(), QStringLiteral("Request \"Orders\" saved to \"Alpha\""));
    }

    void exportWarnsAboutSecretsAndReportsOnlyWrittenFiles()
    {
        Collection secret = collection("S", "Secret", { request("k", "Keyed", "GET", "https://x.test/") });
        secret.items[0].requestItem().request.headers.push_back(
            KeyValueRow { "Authorization", "Bearer abcdefabcdefabcdefabcdef", true, {} });
        Fixture f({ secret });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.json"));

        f.panel->actions().exportCollection(QStringLiteral("S"), ExportFormat::Native);
        auto* warning = f.panel->findChild<QDialog*>(QStringLiteral("secretsWarningDialog"));
        QVERIFY(warning != nullptr);
        warning->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFile::exists(path));

        f.panel->actions().exportCollection(QStringLiteral("S"), ExportFormat::Native);
        FileSaver::setNextFileName(path);
        QPointer<QDialog> second = f.panel->findChild<QDialog*>(QStringLiteral("secretsWarningDialog"));
        QTest::mouseClick(
            second->findChild<QPushButton*>(QStringLiteral("exportAnywayButton")), Qt::LeftButton);
        QVERIFY(QFile::exists(path));
        QCOMPARE(f.notifier.last(), QStringLiteral("Collection \"Secret\" exported as Brindlet JSON"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A cancelled save dialog exports nothing and says nothing.
        const std::size_t notices = f.notifier.notices.size();
        f.panel->actions().exportRequest(QStringLiteral("S"), QStringLiteral("k"), ExportFormat::Curl);
        FileSaver::setNextFileName(QString());
        QTest::mouseClick(f.panel->findChild<QDialog*>(QStringLiteral("secretsWarningDialog"))
                              ->findChild<QPushButton*>(QStringLiteral("exportAnywayButton")),
            Qt::LeftButton);
        QCOMPARE(f.notifier.notices.size(), notices);
    }
};

QTEST_MAIN(CollectionsPanelTest)
#include "CollectionsPanelTest.moc"
