/*
 * Lets the user pick an operation, a target collection and a folder in it, and passes the choice
 * to a callback that performs it. The constructor copies the collections and their folders into
 * `Tree`, and the lists are filled from that copy, never from the state again. A change of
 * operation or target collection leads to `fillLocations`, which rebuilds the folder tree, since
 * both affect which folders may be chosen. `submit` reads the widgets, and the dialog closes only
 * when the callback answers true.
 */
#include "ui/collections/MoveCopyDialog.h"

#include "core/state/CollectionSection.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"
#include "ui/collections/FolderPicker.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace brindlet {

// A copy of the collections reduced to ids, names and folders, converted to `QString` once. It
// holds no pointers into the state, so the dialog stays usable if the state changes while it is
// open.
struct MoveCopyDialog::Tree {
    struct FolderEntry {
        QString id;
        QString name;
        // A vector of the type still being defined, which `std::vector` permits since C++17.
        std::vector<FolderEntry> children;
    };
    struct CollectionEntry {
        QString id;
        QString name;
        std::vector<FolderEntry> folders;
    };
    std::vector<CollectionEntry> collections;

    // Recurses into each folder and skips other nodes. For a collection holding a request, folder
    // A and, inside A, folder B, the result is one entry A with one child B. No folders gives an
    // empty vector, which ends the recursion.
    static std::vector<FolderEntry> foldersOf(const std::vector<CollectionNode>& nodes)
    {
        std::vector<FolderEntry> folders;
        for (const CollectionNode& node : nodes) {
            if (node.isFolder()) {
                folders.push_back(FolderEntry { QString::fromStdString(node.id()),
                    QString::fromStdString(node.name()), foldersOf(node.folder().items) });
            }
        }
        return folders;
    }
};

namespace {

QLabel* hint(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setProperty("role", QStringLiteral("hint"));
    label->setWordWrap(true);
    return label;
}

} // namespace

MoveCopyDialog::MoveCopyDialog(const CollectionState& state, const QString& sourceCollectionId,
    const QString& itemId, const QString& name, bool folder, Submit submit, QWidget* parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
    , m_sourceCollectionId(sourceCollectionId)
    , m_itemId(itemId)
    , m_folder(folder)
    , m_tree(std::make_unique<Tree>())
    , m_moveButton(new QPushButton(tr("Move")))
    , m_copyButton(new QPushButton(tr("Copy")))
    , m_operationHint(hint(QString(), QStringLiteral("operationHint")))
    , m_collections(new QComboBox)
    , m_location(new FolderPicker)
{
    setObjectName(QStringLiteral("moveCopyDialog"));
    setWindowTitle(tr("Move or Copy: %1").arg(name));
    setWindowIcon(ThemedIconEngine::icon(folder ? QStringLiteral("folder") : QStringLiteral("request")));
    setFixedWidth(500);
    for (const Collection& collection : state.collections) {
        m_tree->collections.push_back(Tree::CollectionEntry { QString::fromStdString(collection.id),
            QString::fromStdString(collection.name), Tree::foldersOf(collection.items) });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(
        folder ? QStringLiteral("folder") : QStringLiteral("request"), IconTone::Primary)
                        .pixmap(18, 18));
    title->addWidget(icon);
    auto* heading = new QLabel(tr("Move or Copy: %1").arg(name));
    heading->setObjectName(QStringLiteral("moveCopyTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    // The name is user text, so the heading must not interpret it as markup.
    heading->setTextFormat(Qt::PlainText);
    title->addWidget(heading, 1);
    layout->addLayout(title);

    // Stays "Unknown" when the source collection is not among those in the state.
    QString sourceName = tr("Unknown");
    for (const auto& entry : m_tree->collections) {
        if (entry.id == sourceCollectionId)
            sourceName = entry.name;
    }
    auto* from = new QWidget;
    from->setObjectName(QStringLiteral("moveCopySource"));
    from->setProperty("box", QStringLiteral("neutral"));
    from->setAttribute(Qt::WA_StyledBackground);
    auto* fromLayout = new QVBoxLayout(from);
    fromLayout->setContentsMargins(12, 8, 12, 8);
    fromLayout->setSpacing(4);
    // The bold tag makes this label rich text, so the name is escaped; a collection called "<i>x"
    // would otherwise lose part of its name.
    auto* fromLine = new QLabel(tr("From: ") + QStringLiteral("<b>%1</b>").arg(sourceName.toHtmlEscaped()));
    fromLine->setObjectName(QStringLiteral("moveCopyFrom"));
    fromLayout->addWidget(fromLine);
    if (folder)
        fromLayout->addWidget(hint(
            tr("Note: Moving/copying a folder will include all its contents"), QStringLiteral("folderNote")));
    layout->addWidget(from);

    auto* operation = new QWidget;
    auto* operationLayout = new QHBoxLayout(operation);
    operationLayout->setContentsMargins(0, 0, 0, 0);
    operationLayout->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the other.
    auto* group = new QButtonGroup(this);
    for (auto [button, position, objectName] : { std::tuple { m_moveButton, "first", "moveOperationButton" },
             std::tuple { m_copyButton, "last", "copyOperationButton" } }) {
        button->setObjectName(QString::fromLatin1(objectName));
        button->setProperty("role", QStringLiteral("segment"));
        button->setProperty("position", QString::fromLatin1(position));
        button->setCheckable(true);
        // Keeps Enter for the primary button when a segment has the focus.
        button->setAutoDefault(false);
        group->addButton(button);
        operationLayout->addWidget(button);
    }
    operationLayout->addStretch(1);
    // Checked before the signal is connected, because `setCopy` writes to `m_ok`, which is still
    // null here. Listening to one button is enough: in the exclusive group, checking Copy toggles
    // Move off.
    m_moveButton->setChecked(true);
    connect(m_moveButton, &QPushButton::toggled, this, [this](bool on) { setCopy(!on); });
    auto* operationBlock = new QWidget;
    auto* operationColumn = new QVBoxLayout(operationBlock);
    operationColumn->setContentsMargins(0, 0, 0, 0);
    operationColumn->setSpacing(6);
    operationColumn->addWidget(operation);
    operationColumn->addWidget(m_operationHint);
    layout->addWidget(dialog::labelled(tr("Operation"), operationBlock));
    // `labelled` names only the outer block, so the row of segments gets the name itself.
    operation->setAccessibleName(tr("Operation"));

    m_collections->setObjectName(QStringLiteral("targetCollectionField"));
    m_collections->setPlaceholderText(tr("Select target collection"));
    for (const auto& entry : m_tree->collections) {
        // The marker goes only into the visible label; the item data keeps the bare id that
        // lookups use.
        const QString label = entry.id == sourceCollectionId ? entry.name + tr(" (current)") : entry.name;
        m_collections->addItem(
            ThemedIconEngine::icon(QStringLiteral("collections"), IconTone::Secondary), label, entry.id);
    }
    layout->addWidget(dialog::labelled(tr("Target Collection"), m_collections));

    m_location->setObjectName(QStringLiteral("targetLocationField"));
    m_location->setPlaceholderText(tr("Select target folder"));
    auto* locationBlock = new QWidget;
    auto* locationColumn = new QVBoxLayout(locationBlock);
    locationColumn->setContentsMargins(0, 0, 0, 0);
    locationColumn->setSpacing(6);
    locationColumn->addWidget(m_location);
    locationColumn->addWidget(hint(
        tr("Select a folder or leave at root to place at collection level"), QStringLiteral("locationHint")));
    layout->addWidget(dialog::labelled(tr("Target Location"), locationBlock));
    m_location->setAccessibleName(tr("Target Location"));

    layout->addLayout(dialog::buttons(this, tr("Move"), QStringLiteral("moveCopyOkButton"), &m_ok));
    connect(m_ok, &QPushButton::clicked, this, &MoveCopyDialog::submit);

    // Set before the connection below, so the locations are filled once, by `setCopy` at the end.
    // If the source collection is missing, `findData` gives -1, nothing is selected and the
    // location field starts disabled.
    m_collections->setCurrentIndex(m_collections->findData(sourceCollectionId));
    // Another collection starts at its root.
    connect(m_collections, &QComboBox::currentIndexChanged, this, [this] { fillLocations(); });
    setCopy(false);
}

// Defined here because destroying the `unique_ptr` needs the complete `Tree`, which the header
// only declares.
MoveCopyDialog::~MoveCopyDialog() = default;

// Brings buttons, hint, primary button and folder list in line with the operation. A call from
// code that changes the operation checks a button, whose toggle signal enters this method again
// with the same value; the inner `setChecked` then changes nothing, so the recursion ends there.
// Needs `m_ok` to exist.
void MoveCopyDialog::setCopy(bool copy)
{
    m_copy = copy;
    (copy ? m_copyButton : m_moveButton)->setChecked(true);
    m_operationHint->setText(copy ? tr("Copy creates a duplicate in the target location")
                                  : tr("Move removes the item from its current location"));
    m_ok->setText(copy ? tr("Copy") : tr("Move"));
    fillLocations();
}

// Rebuilds the picker for the selected collection and always ends with a call to `choose`, so the
// picker never keeps showing an entry of the cleared model. The earlier choice is read first,
// because clearing the model invalidates its index.
void MoveCopyDialog::fillLocations()
{
    QStandardItemModel* model = m_location->treeModel();
    // Keeps the folder chosen in the same collection when only the operation changed.
    const QString previousFolder = m_location->chosen().data(FolderPicker::kFolderIdRole).toString();
    const QString previousCollection = m_location->property("collectionId").toString();
    model->clear();
    const QString target = m_collections->currentData().toString();
    // With no collection selected the field is disabled and left without an entry, and `submit`
    // then reports an empty target.
    m_location->setEnabled(!target.isEmpty());
    m_location->setProperty("collectionId", target);
    if (target.isEmpty()) {
        m_location->choose(QModelIndex());
        return;
    }
    // Always finds an entry, since the combo box was filled from this same vector, which does not
    // change afterwards. The code below relies on that and dereferences it unchecked.
    const auto entry = std::find_if(m_tree->collections.begin(), m_tree->collections.end(),
        [&](const Tree::CollectionEntry& candidate) { return candidate.id == target; });
    auto* root = new QStandardItem(ThemedIconEngine::icon(QStringLiteral("collections"), IconTone::Secondary),
        entry->name + tr(" (Root)"));
    root->setEditable(false);
    // The empty id marks the collection's top level; `submit` turns it into "no folder".
    root->setData(QString(), FolderPicker::kFolderIdRole);
    model->appendRow(root);
    // Only a folder moved within its own collection could end up inside itself. Copies, requests
    // and other target collections leave every folder open.
    const bool guard = m_folder && !m_copy && target == m_sourceCollectionId;
    QModelIndex keep;
    // Adds folders depth first and passes `blocked` down. The function is stored as a
    // `std::function` so that the lambda can call itself by reference.
    const std::function<void(QStandardItem*, const std::vector<Tree::FolderEntry>&, bool)> add
        = [&](QStandardItem* parent, const std::vector<Tree::FolderEntry>& folders, bool blocked) {
              for (const Tree::FolderEntry& folder : folders) {
                  // If A contains B and A is being moved, A matches the item id and is disabled,
                  // and B is disabled because it inherits `blocked`.
                  const bool inside = blocked || (guard && folder.id == m_itemId);
                  auto* item = new QStandardItem(
                      ThemedIconEngine::icon(QStringLiteral("folder"), IconTone::Secondary), folder.name);
                  item->setEditable(false);
                  item->setEnabled(!inside);
                  item->setData(folder.id, FolderPicker::kFolderIdRole);
                  // Attached before its index is taken below, as an item outside a model has no
                  // valid index. Later rows are only appended, so that index stays correct.
                  parent->appendRow(item);
                  // A folder that has just become blocked is not kept. With B inside A chosen for
                  // a copy of A, switching to Move disables B and the choice falls back to the
                  // root.
                  if (!inside && target == previousCollection && folder.id == previousFolder)
                      keep = item->index();
                  add(item, folder.children, inside);
              }
          };
    add(root, entry->folders, false);
    m_location->choose(keep.isValid() ? keep : root->index());
}

// An empty folder id, from the root entry or from no entry, becomes `nullopt`. Choosing folder
// "f1" in collection "c2" with Copy on gives { true, "c2", "f1" }. When the callback refuses, the
// dialog stays open with the choice unchanged.
void MoveCopyDialog::submit()
{
    // An empty target reaches the submitter too, which tells the user to pick one.
    const QString target = m_collections->currentData().toString();
    const QString folder = m_location->chosen().data(FolderPicker::kFolderIdRole).toString();
    const MoveCopyChoice choice { m_copy, target, folder.isEmpty() ? std::nullopt : std::optional(folder) };
    if (m_submit(choice))
        accept();
}

} // namespace brindlet
