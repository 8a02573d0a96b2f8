#pragma once

#include <QAbstractItemModel>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace brindlet {

class Store;

/// What a row of the collections tree stands for. `Empty` is the one row of a collection that
/// has no nodes, where the panel offers to add the first one.
enum class TreeRowKind { Collection, Folder, Request, Empty };

/// Where a dragged node is to go: a collection's top level or one of its folders.
struct TreeDropTarget {
    QString collectionId;
    std::optional<QString> folderId;
};

/// The `collection` section as a tree: collections at the top, then their folders and request
/// items in display order. It follows the store row by row (inserts, removals, moves and changed
/// rows, never a reset after the first fill), so views keep their expansion and selection
/// across changes. Dropping a dragged node asks for a move; the store decides.
class CollectionTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,
        CollectionIdRole,
        MethodRole,
        UrlRole,
        DescriptionRole,
        FavoriteRole,
        ActiveRole,
        /// For collections: the number of top-level nodes.
        NodeCountRole,
    };
    static constexpr const char* kMimeType = "application/x-brindlet-collection-node";

    explicit CollectionTreeModel(Store& store, QObject* parent = nullptr);
    ~CollectionTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    /// The row of a collection (no `itemId`) or of a node inside it; invalid when absent.
    QModelIndex indexOf(const QString& collectionId, const QString& itemId = {}) const;
    /// Where a drop onto `index` would put a node: into a collection or folder, beside a request.
    static std::optional<TreeDropTarget> dropTarget(const QModelIndex& index);

    /// Fast filter access for proxies: the lower-level row data without a QVariant round trip.
    struct RowText {
        TreeRowKind kind;
        const QString* name;
        const QString* description;
        const QString* url;
    };
    RowText rowText(const QModelIndex& index) const;

Q_SIGNALS:
    /// A node was dropped where the store may move it.
    void moveRequested(const QString& sourceCollectionId, const QString& itemId, const QString& name,
        const brindlet::TreeDropTarget& target);

private:
    struct Item;
    struct Source;

    void sync();
    void syncList(Item& parent, const std::vector<Source>& wanted);
    void refresh(Item& item, const Source& source);
    bool fill(Item& item, const Source& source) const;
    std::unique_ptr<Item> build(const Source& source, Item* parent, int row);
    std::vector<Source> childSources(const Item& item, const Source& source) const;
    QModelIndex indexFor(const Item& item) const;
    Item* itemAt(const QModelIndex& index) const;
    const Item* dragged(const QMimeData* data, QString* collectionId) const;

    Store& m_store;
    std::uint64_t m_subscription = 0;
    std::unique_ptr<Item> m_root;
    // Looked up once per sync rather than per row.
    std::unordered_set<std::string_view> m_favorites;
    const std::string* m_activeCollection = nullptr;
    const std::string* m_activeItem = nullptr;
};

} // namespace brindlet
