#pragma once

#include "core/model/TextMap.h"
#include "core/runtime/Notifier.h"
#include "ui/collections/CollectionTreeModel.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace brindlet {

class AppCore;
struct Collection;
struct CollectionNode;

/// The format of an export from the collections panel.
enum class ExportFormat { Native, Curl };

/// Everything the collections panel does to the store, with its checks, confirmations and
/// messages. Every action names the collection it acts on, whether or not it is the active
/// one; ids that no longer exist end in a message, never in a silent no-op.
class CollectionActions final : public QObject {
    Q_OBJECT
public:
    /// Dialogs open over `dialogParent`.
    CollectionActions(AppCore& core, QWidget* dialogParent);

    void activateCollection(const QString& collectionId);
    /// Makes the node the active item of its collection; a request also goes into the editor.
    void openNode(const QString& collectionId, const QString& itemId);
    void toggleFavorite(const QString& id);
    void addFolder(const QString& collectionId, const std::optional<QString>& parentFolderId = std::nullopt);
    void addRequest(const QString& collectionId, const std::optional<QString>& parentFolderId = std::nullopt);
    /// Opens the edit dialog of a collection (no `itemId`) or node.
    void rename(const QString& collectionId, const QString& itemId = {});
    void showInfo(const QString& collectionId, const QString& itemId = {});
    void moveOrCopy(const QString& collectionId, const QString& itemId);
    void duplicate(const QString& collectionId, const QString& requestId);
    void deleteNode(const QString& collectionId, const QString& itemId);
    void deleteCollection(const QString& collectionId);
    void exportCollection(const QString& collectionId, ExportFormat format);
    void exportRequest(const QString& collectionId, const QString& itemId, ExportFormat format);
    /// Moves a dragged node.
    void move(const QString& sourceCollectionId, const QString& itemId, const QString& name,
        const TreeDropTarget& target);
    void runCollection(const QString& collectionId);

    /// The checks and dispatch of the edit dialog; answers whether the dialog may close.
    bool submitEdit(const QString& collectionId, const QString& itemId, const QString& name,
        const QString& description, const TextMap& variables);

Q_SIGNALS:
    /// A node was added inside this collection or folder (no `folderId`), which should show.
    void expandRequested(const QString& collectionId, const QString& folderId);
    void runCollectionRequested(const QString& collectionId);

private:
    void add(const QString& collectionId, const std::optional<QString>& parentFolderId, bool folder);
    const Collection* collection(const QString& id);
    const CollectionNode* node(const Collection& collection, const QString& itemId);
    /// Dispatches and answers whether the store changed anything.
    template <typename Op> bool dispatchChanged(Op&& op);
    struct PendingExport;
    void exportChecked(PendingExport pending, bool collection, const std::vector<std::string>& findings);
    void writeExport(const PendingExport& pending);
    void notify(NoticeKind kind, const std::string& message);

    AppCore& m_core;
    QPointer<QWidget> m_dialogParent;
};

} // namespace brindlet
