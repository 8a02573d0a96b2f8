#pragma once

#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QMenu;
class QStackedWidget;

namespace brindlet {

class AppCore;
class CollectionActions;
class CollectionFilterModel;
class CollectionTreeModel;
class CollectionTreeView;
class EmptyState;
enum class RowPart;

/// The sidebar's collections panel: one card per collection with its folders and requests,
/// filtered by the sidebar's search, with the menus, dialogs and drag and drop that change them.
/// It keeps only view state (which collections and folders are open); everything else is read
/// from and sent to the store.
class CollectionsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsPanel(AppCore& core, QWidget* parent = nullptr);
    ~CollectionsPanel() override;

    void setSearchText(const QString& text);

    /// Opens "Create New Collection" (the sidebar's add and create buttons).
    static void openCreateCollectionDialog(AppCore& core, QWidget* parent);
    /// Opens "Save Request to Collection" for the current request draft.
    static void openSaveRequestDialog(AppCore& core, QWidget* parent, std::function<void()> saved = {});

    /// The menus of a collection card and of a node row, as the more-actions buttons show them.
    void fillCollectionMenu(QMenu& menu, const QString& collectionId);
    void fillNodeMenu(QMenu& menu, const QString& collectionId, const QString& itemId, bool folder);

    CollectionTreeView* treeView() const { return m_view; }
    CollectionActions& actions() const { return *m_actions; }
    /// Whether the collection or folder with `id` is open.
    bool isOpen(const QString& id) const;

Q_SIGNALS:
    /// "Run Collection" was chosen: the collection runner should open for it.
    void runCollectionRequested(const QString& collectionId);

private:
    void onPartClicked(const QModelIndex& index, RowPart part);
    void showMenu(const QModelIndex& index, const QPoint& globalPos);
    void restoreExpansion(const QModelIndex& parent, int first, int last);
    void remember(const QModelIndex& index, bool open);
    void open(const QString& collectionId, const QString& folderId);
    void followActiveCollection();
    void updateEmptyState();

    AppCore& m_core;
    CollectionTreeModel* m_model;
    CollectionFilterModel* m_filter;
    CollectionTreeView* m_view;
    CollectionActions* m_actions;
    EmptyState* m_empty;
    QStackedWidget* m_stack;
    QSet<QString> m_openCollections;
    QSet<QString> m_openFolders;
    std::optional<std::string> m_activeCollection;
    std::uint64_t m_subscription = 0;
};

} // namespace brindlet
