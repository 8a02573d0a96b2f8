/*
 * Mirrors the store's collections as a tree of items and keeps it in step by editing rows in
 * place. On a change of the collection section, sync lists the wanted rows, syncList removes,
 * moves and inserts items until the children match, and refresh updates an item and descends into
 * its children. Items survive by kind and id, so views keep their state for them instead of losing
 * it to a model reset. A drag carries ids; a drop emits a request and edits no rows, which follow
 * once the store has changed.
 */
#include "ui/collections/CollectionTreeModel.h"

#include "core/state/Store.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace brindlet {

// A row as the store wants it, borrowed for one sync: the pointers lead into the store's state and
// must not be kept. node is null for collections and for the empty notice.
struct CollectionTreeModel::Source {
    TreeRowKind kind;
    const Collection* collection = nullptr;
    const CollectionNode* node = nullptr;

    const std::string& key() const
    {
        // The key is returned by reference, so the empty one needs an object that outlives the
        // call.
        static const std::string kNone;
        if (node != nullptr)
            return node->id();
        return kind == TreeRowKind::Collection ? collection->id : kNone;
    }
};

// One row, owned by its parent's children. Model indexes hold its address, so items sit behind
// unique_ptr and stay put when the vector shifts. row must equal the position in that vector,
// because indexes are built from it.
struct CollectionTreeModel::Item {
    TreeRowKind kind = TreeRowKind::Collection;
    std::string key;
    // The raw texts are compared on every sync; the Qt copies serve painting and filtering.
    std::string rawName;
    std::string rawDescription;
    std::string rawMethod;
    std::string rawUrl;
    QString id;
    QString name;
    QString description;
    QString method;
    QString url;
    // Counts the direct children of a collection, not nested ones; it stays 0 on the other kinds.
    int nodeCount = 0;
    bool favorite = false;
    bool active = false;
    // Null for the root alone, which is how indexFor recognises it.
    Item* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Item>> children;

    /// The collection row this row belongs to (itself for a collection).
    const Item* collectionItem() const
    {
        const Item* item = this;
        // Stops one step below the root, the item whose own parent is null.
        while (item->parent != nullptr && item->parent->parent != nullptr)
            item = item->parent;
        return item;
    }
    bool isAncestorOf(const Item* other) const
    {
        // Starts at the other item itself, so an item counts as its own ancestor; canDropMimeData
        // needs this to refuse a folder dropped on itself.
        for (const Item* p = other; p != nullptr; p = p->parent) {
            if (p == this)
                return true;
        }
        return false;
    }
};

namespace {

template <typename Children> void renumberFrom(Children& children, std::size_t from)
{
    // An insert, erase or rotate shifts the items behind it, so their stored rows are rewritten
    // from the first position touched.
    for (std::size_t i = from; i < children.size(); ++i)
        children[i]->row = static_cast<int>(i);
}

std::string kindKey(TreeRowKind kind, std::string_view id)
{
    // The kind goes first, so that equal ids of different kinds stay apart: kind value 1 and id
    // "ab" give "1ab".
    std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
    key.append(id);
    return key;
}

template <typename Field, typename Value> bool assign(Field& field, Value&& value)
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    return true;
}

} // namespace

CollectionTreeModel::CollectionTreeModel(Store& store, QObject* parent)
    : QAbstractItemModel(parent)
    , m_store(store)
    , m_root(std::make_unique<Item>())
{
    // Runs before subscribing, so the tree is filled at once and does not wait for the first
    // change.
    sync();
    m_subscription = m_store.subscribe([this](const StoreChange& change) {
        if (change.section == Section::Collection && change.changed)
            sync();
    });
}

CollectionTreeModel::~CollectionTreeModel()
{
    // The callback captures this, so it must be gone before the model is.
    m_store.unsubscribe(m_subscription);
}

void CollectionTreeModel::sync()
{
    const CollectionState& state = m_store.state().collection;
    m_favorites.clear();
    if (state.favorites) {
        for (const std::string& id : *state.favorites)
            m_favorites.insert(id);
    }
    // These point into the store's state and are there for fill to read. They are reset at the end
    // of the sync, as a later state may leave them dangling.
    m_activeCollection = state.activeCollectionId ? &*state.activeCollectionId : nullptr;
    m_activeItem = state.activeItemId ? &*state.activeItemId : nullptr;

    std::vector<Source> wanted;
    wanted.reserve(state.collections.size());
    for (const Collection& collection : state.collections)
        wanted.push_back(Source { TreeRowKind::Collection, &collection, nullptr });
    syncList(*m_root, wanted);

    m_favorites.clear();
    m_activeCollection = nullptr;
    m_activeItem = nullptr;
}

std::vector<CollectionTreeModel::Source> CollectionTreeModel::childSources(
    const Item& item, const Source& source) const
{
    std::vector<Source> wanted;
    const std::vector<CollectionNode>* nodes = nullptr;
    if (item.kind == TreeRowKind::Collection)
        nodes = &source.collection->items;
    else if (item.kind == TreeRowKind::Folder)
        nodes = &source.node->folder().items;
    if (nodes == nullptr)
        return wanted;
    wanted.reserve(std::max<std::size_t>(nodes->size(), 1));
    for (const CollectionNode& node : *nodes) {
        wanted.push_back(Source {
            node.isFolder() ? TreeRowKind::Folder : TreeRowKind::Request, source.collection, &node });
    }
    // An empty collection gets the notice as its one child, while an empty folder has no rows. The
    // notice is a wanted row like the others, so the usual removal takes it away once a first node
    // arrives.
    if (wanted.empty() && item.kind == TreeRowKind::Collection)
        wanted.push_back(Source { TreeRowKind::Empty, source.collection, nullptr });
    return wanted;
}

void CollectionTreeModel::syncList(Item& parent, const std::vector<Source>& wanted)
{
    auto& children = parent.children;
    const auto matches = [](const Item& item, const Source& source) {
        return item.kind == source.kind && item.key == source.key();
    };
    // When kinds and keys already agree in order, no row signals are sent and the work goes
    // straight to the refresh below.
    bool same = children.size() == wanted.size();
    for (std::size_t i = 0; same && i < wanted.size(); ++i)
        same = matches(*children[i], wanted[i]);

    if (!same) {
        const QModelIndex parentIndex = indexFor(parent);
        // Rows that are gone go first, so that a removal near the top is not replayed as a
        // long series of moves.
        std::unordered_set<std::string> keys;
        keys.reserve(wanted.size());
        for (const Source& source : wanted)
            keys.insert(kindKey(source.kind, source.key()));
        const auto gone
            = [&](std::size_t i) { return !keys.contains(kindKey(children[i]->kind, children[i]->key)); };
        // Walks from the back, so that erasing leaves the positions still to be checked unchanged,
        // and joins neighbours into one signal. From A B C D E to A E, the run grows from D back
        // to B, and rows 1 to 3 go at once.
        for (std::size_t end = children.size(); end > 0;) {
            if (!gone(end - 1)) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && gone(begin - 1))
                --begin;
            beginRemoveRows(parentIndex, static_cast<int>(begin), static_cast<int>(end - 1));
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(begin),
                children.begin() + static_cast<std::ptrdiff_t>(end));
            // Rows must be right before the end call, because views may ask for indexes while they
            // handle its signal.
            renumberFrom(children, begin);
            endRemoveRows();
            end = begin;
        }

        // The rows before i already match on each pass, so the search starts at i. Going from A B
        // C to C A B takes a single move of row 2 to row 0, after which A and B are in place.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (i < children.size() && matches(*children[i], wanted[i]))
                continue;
            const auto start = children.begin() + static_cast<std::ptrdiff_t>(std::min(i, children.size()));
            const auto found = std::find_if(start, children.end(),
                [&](const std::unique_ptr<Item>& item) { return matches(*item, wanted[i]); });
            const int row = static_cast<int>(i);
            if (found != children.end()) {
                const int from = static_cast<int>(found - children.begin());
                // Row i itself did not match, so from is greater than row; Qt refuses a move of a
                // row onto its own place.
                beginMoveRows(parentIndex, from, from, parentIndex, row);
                // Brings the found item to position i and shifts those in between by one, without
                // destroying any item.
                std::rotate(start, found, found + 1);
                renumberFrom(children, i);
                endMoveRows();
            } else {
                beginInsertRows(parentIndex, row, row);
                // build returns a whole subtree and sends no signals, so this one insert announces
                // the row with all its descendants.
                children.insert(start, build(wanted[i], &parent, row));
                renumberFrom(children, i);
                endInsertRows();
            }
        }
        // Left over when the store holds the same id twice in one list fewer times than before.
        if (children.size() > wanted.size()) {
            beginRemoveRows(
                parentIndex, static_cast<int>(wanted.size()), static_cast<int>(children.size() - 1));
            children.resize(wanted.size());
            endRemoveRows();
        }
    }

    // Children and wanted rows now pair up by position. Freshly built items pass through too, but
    // fill finds nothing new in them.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        refresh(*children[i], wanted[i]);
}

void CollectionTreeModel::refresh(Item& item, const Source& source)
{
    // Signals go out only on a real difference, so unchanged rows cause no repaint.
    if (fill(item, source)) {
        const QModelIndex index = indexFor(item);
        Q_EMIT dataChanged(index, index);
    }
    // Lists are synced one by one, so a node that changes folder is removed from one list and
    // built anew in the other.
    if (item.kind == TreeRowKind::Collection || item.kind == TreeRowKind::Folder)
        syncList(item, childSources(item, source));
}

// Copies the store's values into the item and reports whether any differed. It reads the
// favourites and active ids that sync sets up, so it must run within a sync and after item.key is
// set.
bool CollectionTreeModel::fill(Item& item, const Source& source) const
{
    bool changed = false;
    const auto text = [&](std::string& raw, QString& shown, const std::string& value) {
        if (raw == value)
            return;
        raw = value;
        shown = QString::fromStdString(value);
        changed = true;
    };
    static const std::string kNone;
    const Collection& collection = *source.collection;
    switch (item.kind) {
    case TreeRowKind::Collection:
        text(item.rawName, item.name, collection.name);
        text(item.rawDescription, item.description, collection.description.value_or(kNone));
        changed |= assign(item.nodeCount, static_cast<int>(collection.items.size()));
        changed |= assign(item.active, m_activeCollection != nullptr && *m_activeCollection == collection.id);
        break;
    case TreeRowKind::Folder: {
        const Folder& folder = source.node->folder();
        text(item.rawName, item.name, folder.name);
        text(item.rawDescription, item.description, folder.description.value_or(kNone));
        break;
    }
    case TreeRowKind::Request: {
        const RequestItem& request = source.node->requestItem();
        text(item.rawName, item.name, request.name);
        text(item.rawMethod, item.method, request.request.method);
        text(item.rawUrl, item.url, request.request.url);
        break;
    }
    case TreeRowKind::Empty:
        break;
    }
    if (source.node != nullptr) {
        // Both ids must agree, so an item with the same id in another collection is not marked as
        // active.
        const bool active = m_activeItem != nullptr && *m_activeItem == item.key
            && m_activeCollection != nullptr && *m_activeCollection == collection.id;
        changed |= assign(item.active, active);
    }
    // Collections and nodes look themselves up in the same set of favourite ids.
    if (item.kind != TreeRowKind::Empty)
        changed |= assign(item.favorite, m_favorites.contains(item.key));
    return changed;
}

std::unique_ptr<CollectionTreeModel::Item> CollectionTreeModel::build(
    const Source& source, Item* parent, int row)
{
    auto item = std::make_unique<Item>();
    item->kind = source.kind;
    item->key = source.key();
    item->id = QString::fromStdString(item->key);
    item->parent = parent;
    item->row = row;
    // Comes after the key is set, because fill compares the key with the active and favourite ids.
    fill(*item, source);
    const std::vector<Source> children = childSources(*item, source);
    item->children.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i)
        item->children.push_back(build(children[i], item.get(), static_cast<int>(i)));
    return item;
}

QModelIndex CollectionTreeModel::indexFor(const Item& item) const
{
    // Qt represents the root by an invalid index; itemAt turns that back into the root item.
    if (item.parent == nullptr)
        return {};
    return createIndex(item.row, 0, const_cast<Item*>(&item));
}

CollectionTreeModel::Item* CollectionTreeModel::itemAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_root.get();
    return static_cast<Item*>(index.internalPointer());
}

QModelIndex CollectionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Checks row and column against the counts below, which keeps the child access in range.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, itemAt(parent)->children[static_cast<std::size_t>(row)].get());
}

QModelIndex CollectionTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const Item* parent = itemAt(child)->parent;
    if (parent == nullptr || parent == m_root.get())
        return {};
    return createIndex(parent->row, 0, const_cast<Item*>(parent));
}

int CollectionTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang on the first column alone.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(itemAt(parent)->children.size());
}

int CollectionTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CollectionTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Item& item = *itemAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (item.kind == TreeRowKind::Empty)
            return tr("No requests in this collection");
        return item.name;
    case Qt::ToolTipRole:
        return item.kind == TreeRowKind::Empty ? QVariant() : QVariant(item.name);
    case KindRole:
        return static_cast<int>(item.kind);
    case IdRole:
        return item.id;
    case CollectionIdRole:
        // Found by climbing the parents, so it works for nodes at any depth and for the notice.
        return item.collectionItem()->id;
    case MethodRole:
        return item.method;
    case UrlRole:
        return item.url;
    case DescriptionRole:
        return item.description;
    case FavoriteRole:
        return item.favorite;
    case ActiveRole:
        return item.active;
    case NodeCountRole:
        return item.nodeCount;
    default:
        return {};
    }
}

Qt::ItemFlags CollectionTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Requests and the notice take drops as well, since dropTarget maps them to the list they sit
    // in. The invalid index of blank space got no flags above.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    const TreeRowKind kind = itemAt(index)->kind;
    if (kind == TreeRowKind::Folder || kind == TreeRowKind::Request)
        flags |= Qt::ItemIsDragEnabled;
    if (kind != TreeRowKind::Collection && kind != TreeRowKind::Folder)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

CollectionTreeModel::RowText CollectionTreeModel::rowText(const QModelIndex& index) const
{
    const Item& item = *itemAt(index);
    // Hands out pointers to the item's own strings instead of copies, so they must not be kept
    // beyond the next sync.
    return RowText { item.kind, &item.name, &item.description, &item.url };
}

QModelIndex CollectionTreeModel::indexOf(const QString& collectionId, const QString& itemId) const
{
    const std::string collectionKey = collectionId.toStdString();
    const auto it = std::find_if(m_root->children.begin(), m_root->children.end(),
        [&](const std::unique_ptr<Item>& item) { return item->key == collectionKey; });
    if (it == m_root->children.end())
        return {};
    if (itemId.isEmpty())
        return indexFor(**it);
    // Depth-first in display order, as the store finds nodes.
    const std::string itemKey = itemId.toStdString();
    std::vector<const Item*> pending { it->get() };
    while (!pending.empty()) {
        const Item* item = pending.back();
        pending.pop_back();
        if (item != it->get() && item->kind != TreeRowKind::Empty && item->key == itemKey)
            return indexFor(*item);
        // Pushed in reverse, so that the first child ends on top of the stack and is visited next.
        for (auto child = item->children.rbegin(); child != item->children.rend(); ++child)
            pending.push_back(child->get());
    }
    return {};
}

std::optional<TreeDropTarget> CollectionTreeModel::dropTarget(const QModelIndex& index)
{
    if (!index.isValid())
        return std::nullopt;
    const auto kind = static_cast<TreeRowKind>(index.data(KindRole).toInt());
    const QString collectionId = index.data(CollectionIdRole).toString();
    switch (kind) {
    case TreeRowKind::Collection:
        return TreeDropTarget { collectionId, std::nullopt };
    case TreeRowKind::Folder:
        return TreeDropTarget { collectionId, index.data(IdRole).toString() };
    case TreeRowKind::Request:
    case TreeRowKind::Empty:
        break;
    }
    // Beside a request or on the empty notice: the list that row is in.
    const QModelIndex parent = index.parent();
    // A parent that is not a folder is the collection row, so the node goes to the top level.
    if (static_cast<TreeRowKind>(parent.data(KindRole).toInt()) == TreeRowKind::Folder)
        return TreeDropTarget { collectionId, parent.data(IdRole).toString() };
    return TreeDropTarget { collectionId, std::nullopt };
}

QStringList CollectionTreeModel::mimeTypes() const
{
    return { QString::fromLatin1(kMimeType) };
}

QMimeData* CollectionTreeModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& index : indexes) {
        const TreeRowKind kind = itemAt(index)->kind;
        // The first folder or request found is the one dragged, and further ones are ignored.
        // Without any the result is null.
        if (kind != TreeRowKind::Folder && kind != TreeRowKind::Request)
            continue;
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        // The order is a contract with dragged, which reads the two strings back the same way.
        stream << index.data(CollectionIdRole).toString() << index.data(IdRole).toString();
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kMimeType), payload);
        return data;
    }
    return nullptr;
}

const CollectionTreeModel::Item* CollectionTreeModel::dragged(
    const QMimeData* data, QString* collectionId) const
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return nullptr;
    QDataStream stream(data->data(QString::fromLatin1(kMimeType)));
    QString itemId;
    stream >> *collectionId >> itemId;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    // Looked up again by id, as a sync during the drag may have removed or rebuilt the item.
    const QModelIndex index = indexOf(*collectionId, itemId);
    return index.isValid() ? itemAt(index) : nullptr;
}

bool CollectionTreeModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex& parent) const
{
    // Row and column go unused: a drop between rows counts as a drop on their parent, since a
    // target names a list and not a position.
    if (action != Qt::MoveAction)
        return false;
    QString sourceCollection;
    const Item* source = dragged(data, &sourceCollection);
    const std::optional<TreeDropTarget> target = dropTarget(parent);
    if (source == nullptr || !target)
        return false;
    const Item* targetList = target->folderId ? itemAt(indexOf(target->collectionId, *target->folderId))
                                              : itemAt(indexOf(target->collectionId));
    // A target that cannot be found gives an invalid index, which itemAt turns into the root, and
    // the root takes no nodes.
    if (targetList == m_root.get())
        return false;
    // Dropping where the node already is would only send it to the end of its own list.
    if (targetList == source->parent)
        return false;
    // Keeps a folder out of itself and its own descendants: with B inside A, dragging A onto a
    // request in B makes B the target, and A is an ancestor of B.
    return !source->isAncestorOf(targetList);
}

bool CollectionTreeModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    QString sourceCollection;
    const Item* source = dragged(data, &sourceCollection);
    // The check above ran on the same arguments, so source is not null and the drop target has a
    // value.
    Q_EMIT moveRequested(sourceCollection, source->id, source->name, *dropTarget(parent));
    return true;
}

Qt::DropActions CollectionTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions CollectionTreeModel::supportedDropActions() const
{
    // Agrees with canDropMimeData, which turns down any action but a move.
    return Qt::MoveAction;
}

} // namespace brindlet
