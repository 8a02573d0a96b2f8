/*
 * Carries out the user's actions on collections, folders and requests: it looks the ids up in the
 * store's state, asks or warns where needed, dispatches an operation and turns the outcome into a
 * notice. Edits and moves go through dialogs whose callbacks come back later, so they carry ids
 * rather than pointers and look things up again. Exports take a copy of the item, scan it for
 * secrets, wait for an answer if something was found, and then write a file. Pointers from the
 * lookups lead into the store's own lists, so values needed after a dispatch are copied first.
 */
#include "ui/collections/CollectionActions.h"

#include "core/formats/CurlScripts.h"
#include "core/formats/NativeFiles.h"
#include "core/formats/SecretScan.h"
#include "core/state/Logger.h"
#include "core/state/Store.h"
#include "core/state/TextCase.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/FileSaver.h"
#include "ui/collections/CollectionMessages.h"
#include "ui/collections/CollectionNames.h"
#include "ui/collections/EditItemDialog.h"
#include "ui/collections/ItemInfoDialog.h"
#include "ui/collections/MoveCopyDialog.h"
#include "ui/collections/SecretsWarningDialog.h"

#include <QWidget>

#include <variant>

namespace brindlet {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Folds a missing id and an empty one into the same nullopt, which the operations here take as the
// top level of a collection. For example, an empty parent folder id gives nullopt, while "f1"
// gives "f1".
std::optional<std::string> utf8(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text->toStdString();
}

} // namespace

// Holds the item by value, because an export may sit behind a warning dialog while the store goes
// on changing. What gets written is the item as it was when the export was asked for.
struct CollectionActions::PendingExport {
    ExportFormat format = ExportFormat::Native;
    // The alternative held here, not a separate flag, decides in writeExport whether a collection
    // or a single request is written.
    std::variant<Collection, RequestItem> item;
};

// The widget is both the QObject parent and the parent of the dialogs, so this object is destroyed
// along with it.
CollectionActions::CollectionActions(AppCore& core, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_core(core)
    , m_dialogParent(dialogParent)
{
}

void CollectionActions::notify(NoticeKind kind, const std::string& message)
{
    m_core.notifier().notify(Notice(kind, message));
}

// Returns a pointer into the store's state, or null for an unknown id. Treat it as valid only
// until the next dispatch, and look the collection up again in callbacks that run later.
const Collection* CollectionActions::collection(const QString& id)
{
    return findCollection(m_core.store().state().collection, id.toStdString());
}

// The result points into the given collection, so it lives no longer than that collection does;
// callers test it for null.
const CollectionNode* CollectionActions::node(const Collection& collection, const QString& itemId)
{
    return findNode(collection.items, itemId.toStdString());
}

// Subscribes for the length of a single dispatch and reads the answer from the change report. This
// relies on the store calling its subscribers before dispatch returns.
template <typename Op> bool CollectionActions::dispatchChanged(Op&& op)
{
    // Store operations refuse silently; the change report tells whether this one took.
    bool changed = true;
    Store& store = m_core.store();
    // Reports about other operation types are skipped, so they cannot overwrite the answer for
    // this one. The cvref is stripped because Op is deduced as a reference type when an lvalue is
    // passed, and a reference has no nested type member.
    const Store::SubscriptionId id = store.subscribe([&](const StoreChange& change) {
        if (change.operation != nullptr && operationType(*change.operation) == std::remove_cvref_t<Op>::type)
            changed = change.changed;
    });
    store.dispatch(std::forward<Op>(op));
    // The callback holds a reference to a local variable, so it must be gone before this function
    // returns.
    store.unsubscribe(id);
    return changed;
}

void CollectionActions::activateCollection(const QString& collectionId)
{
    m_core.store().dispatch(ops::collection::SetActiveCollection { collectionId.toStdString() });
}

void CollectionActions::openNode(const QString& collectionId, const QString& itemId)
{
    const Collection* owner = collection(collectionId);
    const CollectionNode* found = owner != nullptr ? node(*owner, itemId) : nullptr;
    if (found == nullptr)
        return;
    // Copied before the first dispatch: the store's lists may move under a reference.
    std::optional<RequestItem> request;
    if (!found->isFolder())
        request = found->requestItem();
    Store& store = m_core.store();
    // The collection is made active before the item, because SetActiveItem carries only the item's
    // id and no collection.
    store.dispatch(ops::collection::SetActiveCollection { collectionId.toStdString() });
    store.dispatch(ops::collection::SetActiveItem { itemId.toStdString() });
    // Empty for a folder, which therefore becomes the active item without touching the request in
    // the editor.
    if (request) {
        store.dispatch(ops::request::LoadRequestFromCollection {
            request->request, SourceInfo { collectionId.toStdString(), request->id, request->name, {} } });
    }
}

void CollectionActions::toggleFavorite(const QString& id)
{
    m_core.store().dispatch(ops::collection::ToggleFavorite { id.toStdString() });
}

void CollectionActions::addFolder(const QString& collectionId, const std::optional<QString>& parentFolderId)
{
    add(collectionId, parentFolderId, true);
}

void CollectionActions::addRequest(const QString& collectionId, const std::optional<QString>& parentFolderId)
{
    add(collectionId, parentFolderId, false);
}

// Shared by addFolder and addRequest. The collection and the parent folder are checked separately,
// so the user learns which of the two is gone.
void CollectionActions::add(
    const QString& collectionId, const std::optional<QString>& parentFolderId, bool folder)
{
    const Collection* target = collection(collectionId);
    if (target == nullptr) {
        notify(NoticeKind::Error, tr("Collection not found").toStdString());
        return;
    }
    const std::optional<std::string> parent = utf8(parentFolderId);
    // These are the siblings the new item will get: the children of the parent folder, or the
    // collection's top level when parent is nullopt. Null means that the folder was not found.
    const std::vector<CollectionNode>* list = childList(*target, parent);
    if (list == nullptr) {
        notify(NoticeKind::Error, tr("Parent folder not found").toStdString());
        return;
    }
    // The name is chosen against the siblings as they stand before the dispatch and kept as a
    // separate string, so the notice can still use it once the list has changed.
    const std::string name = firstFreeName(*list, folder ? "New Folder" : "New Request");
    if (folder) {
        m_core.store().dispatch(ops::collection::AddFolder { collectionId.toStdString(), parent, name, "" });
        notify(NoticeKind::Success, messages::folderCreated(qs(name)));
    } else {
        // Every body variant set here gets an explicit starting value, so the new request has
        // content for each of them and not just for the one in use.
        Request request;
        request.body.json = std::string(RequestBody::kDefaultJson);
        request.body.raw = "";
        request.body.binaryPath = "";
        request.body.formData = std::vector<FormDataRow> {};
        request.body.urlencoded = std::vector<KeyValueRow> {};
        request.auth = AuthConfig {};
        m_core.store().dispatch(
            ops::collection::AddRequest { collectionId.toStdString(), parent, name, request });
        notify(NoticeKind::Success, messages::requestCreated(qs(name)));
    }
    // Emitted after the dispatch, so that receivers find the new item already in the store. An
    // empty folder id stands for the collection itself.
    Q_EMIT expandRequested(collectionId, parentFolderId.value_or(QString()));
}

// An empty itemId means the collection itself is edited. The dialog is opened without blocking, so
// this returns at once and the changes arrive later through submitEdit.
void CollectionActions::rename(const QString& collectionId, const QString& itemId)
{
    const Collection* owner = collection(collectionId);
    if (owner == nullptr)
        return;
    const CollectionNode* found = itemId.isEmpty() ? nullptr : node(*owner, itemId);
    if (!itemId.isEmpty() && found == nullptr) {
        notify(NoticeKind::Error, tr("Request not found").toStdString());
        return;
    }
    QString kind = QStringLiteral("collection");
    QString name = qs(owner->name);
    std::optional<QString> description = qs(owner->description.value_or(""));
    std::optional<TextMap> variables = owner->variables;
    // Starts from the collection's values and replaces them for a node. A request passes nullopt
    // for description and variables, whereas a folder without a description passes an empty
    // string, so the dialog can tell "not applicable" from "empty".
    if (found != nullptr) {
        kind = messages::kindWord(found->isFolder());
        name = qs(found->name());
        description
            = found->isFolder() ? std::optional(qs(found->folder().description.value_or(""))) : std::nullopt;
        variables = found->isFolder() ? std::optional(found->folder().variables) : std::nullopt;
    }
    auto* dialog = new EditItemDialog(
        kind, name, description, variables,
        [this, collectionId, itemId](
            const QString& newName, const QString& newDescription, const TextMap& newVariables) {
            // Only ids are captured, since the collection may have changed or gone by the time the
            // user confirms; submitEdit looks both up afresh.
            return submitEdit(collectionId, itemId, newName, newDescription, newVariables);
        },
        m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Works in three branches: collection, folder and request. Each one checks for a name clash before
// it dispatches, so a refused edit returns false with the store untouched.
bool CollectionActions::submitEdit(const QString& collectionId, const QString& itemId, const QString& name,
    const QString& description, const TextMap& variables)
{
    // A name made only of spaces counts as empty.
    if (name.trimmed().isEmpty()) {
        notify(NoticeKind::Warning, tr("Name cannot be empty").toStdString());
        return false;
    }
    const std::string wanted = name.toStdString();
    const CollectionState& state = m_core.store().state().collection;
    const Collection* owner = collection(collectionId);
    if (itemId.isEmpty()) {
        if (owner == nullptr) {
            notify(NoticeKind::Error, tr("Collection not found").toStdString());
            return false;
        }
        for (const Collection& other : state.collections) {
            // The collection's own entry is skipped, so saving without a new name or changing only
            // the case works: "Api" may become "API", unless another collection is already called
            // "api".
            if (other.id != owner->id && equalsIgnoreCase(other.name, wanted)) {
                notify(NoticeKind::Error, messages::collectionExists(name));
                return false;
            }
        }
        // Copied because the first dispatch may move the collections, and the second one still
        // needs the id.
        const std::string id = owner->id;
        m_core.store().dispatch(ops::collection::UpdateCollection { id, wanted, description.toStdString() });
        // The nullopt in the folder position addresses the collection's own variables; the folder
        // branch below passes a folder id there instead.
        m_core.store().dispatch(ops::collection::SetVariables { id, std::nullopt, variables });
        notify(NoticeKind::Success, messages::collectionUpdated(name));
        return true;
    }
    const CollectionNode* found = owner != nullptr ? node(*owner, itemId) : nullptr;
    if (found == nullptr) {
        notify(NoticeKind::Error, tr("Request not found").toStdString());
        return false;
    }
    const std::vector<CollectionNode>* siblings = siblingList(*owner, found->id());
    // Names are compared only among the items of the same list, so two folders may each hold a
    // request called "Login". If no sibling list is found, that counts as no clash.
    const bool clash = siblings != nullptr && nameTaken(*siblings, wanted, found->id());
    if (found->isFolder()) {
        if (clash) {
            notify(NoticeKind::Error, messages::folderExists(name));
            return false;
        }
        // Both ids are copied for the same reason as in the collection branch: two dispatches
        // follow, and the first may invalidate owner and found.
        const std::string id = owner->id;
        const std::string folderId = found->id();
        m_core.store().dispatch(
            ops::collection::UpdateFolder { id, folderId, wanted, description.toStdString() });
        m_core.store().dispatch(ops::collection::SetVariables { id, folderId, variables });
        notify(NoticeKind::Success, messages::folderUpdated(name));
        return true;
    }
    if (clash) {
        notify(NoticeKind::Error, messages::requestExists(name));
        return false;
    }
    // The stored request is passed back as it is, so only the name changes. Description and
    // variables are not used here, as rename offers neither for a request.
    m_core.store().dispatch(
        ops::collection::UpdateRequest { owner->id, found->id(), wanted, found->requestItem().request });
    notify(NoticeKind::Success, messages::requestRenamed(name));
    return true;
}

void CollectionActions::showInfo(const QString& collectionId, const QString& itemId)
{
    const Collection* owner = collection(collectionId);
    if (owner == nullptr)
        return;
    ItemInfo info;
    if (itemId.isEmpty()) {
        // The count covers the top level only: a collection with one folder of three requests and
        // one loose request shows 2. Nodes get nullopt instead of a count.
        info = ItemInfo { qs(owner->id), qs(owner->name), qs(owner->description.value_or("")),
            QStringLiteral("collection"), static_cast<int>(owner->items.size()) };
    } else {
        const CollectionNode* found = node(*owner, itemId);
        if (found == nullptr)
            return;
        const bool folder = found->isFolder();
        info = ItemInfo { qs(found->id()), qs(found->name()),
            folder ? qs(found->folder().description.value_or("")) : QString(), messages::kindWord(folder),
            std::nullopt };
    }
    auto* dialog = new ItemInfoDialog(info, m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CollectionActions::moveOrCopy(const QString& collectionId, const QString& itemId)
{
    const Collection* owner = collection(collectionId);
    const CollectionNode* found = owner != nullptr ? node(*owner, itemId) : nullptr;
    if (found == nullptr)
        return;
    auto* dialog = new MoveCopyDialog(
        m_core.store().state().collection, collectionId, itemId, qs(found->name()), found->isFolder(),
        [this, collectionId, itemId, name = qs(found->name())](const MoveCopyChoice& choice) {
            if (choice.targetCollectionId.isEmpty()) {
                notify(NoticeKind::Warning, tr("Please select a target collection").toStdString());
                return false;
            }
            const std::optional<std::string> folder = utf8(choice.targetFolderId);
            // Goes through dispatchChanged because the store can refuse a move or copy without
            // raising an error; a false answer is what leads to the failure notice below.
            const bool done = choice.copy
                ? dispatchChanged(ops::collection::CopyItemToCollection { collectionId.toStdString(),
                    itemId.toStdString(), choice.targetCollectionId.toStdString(), folder })
                : dispatchChanged(ops::collection::MoveItemToCollection { collectionId.toStdString(),
                    itemId.toStdString(), choice.targetCollectionId.toStdString(), folder });
            if (!done) {
                m_core.logger().error("Error during move/copy:", { "nothing was changed" });
                notify(NoticeKind::Error,
                    (choice.copy ? tr("Failed to copy item. Please try again.")
                                 : tr("Failed to move item. Please try again."))
                        .toStdString());
                return false;
            }
            notify(NoticeKind::Success, choice.copy ? messages::copied(name) : messages::moved(name));
            return true;
        },
        m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The drag and drop counterpart of moveOrCopy: the target is already known, so no dialog is
// opened. A drop without a folder id lands at the collection's top level.
void CollectionActions::move(const QString& sourceCollectionId, const QString& itemId, const QString& name,
    const TreeDropTarget& target)
{
    const bool done
        = dispatchChanged(ops::collection::MoveItemToCollection { sourceCollectionId.toStdString(),
            itemId.toStdString(), target.collectionId.toStdString(), utf8(target.folderId) });
    if (!done) {
        notify(NoticeKind::Error, tr("Failed to move item. Please try again.").toStdString());
        return;
    }
    notify(NoticeKind::Success, messages::moved(name));
    // Reached only after a successful move, so a refused drop leaves the tree's expansion alone.
    Q_EMIT expandRequested(target.collectionId, target.folderId.value_or(QString()));
}

void CollectionActions::duplicate(const QString& collectionId, const QString& requestId)
{
    m_core.store().dispatch(ops::collection::DuplicateRequest {
        collectionId.toStdString(), requestId.toStdString(), std::nullopt });
    notify(NoticeKind::Success, tr("Request duplicated successfully").toStdString());
}

void CollectionActions::deleteNode(const QString& collectionId, const QString& itemId)
{
    const Collection* owner = collection(collectionId);
    const CollectionNode* found = owner != nullptr ? node(*owner, itemId) : nullptr;
    if (found == nullptr) {
        notify(NoticeKind::Error, tr("Cannot find item to delete").toStdString());
        return;
    }
    // Taken before the question and the dispatch: once the node is deleted, found no longer points
    // to anything usable, yet the notices still need its kind and name.
    const bool folder = found->isFolder();
    const QString name = qs(found->name());
    const QString kind = messages::kindWord(folder);
    if (!ConfirmDialog::ask(m_dialogParent, tr("Delete %1").arg(kind),
            messages::confirmDeleteNode(folder, name), tr("Delete")))
        return;
    if (!dispatchChanged(ops::collection::DeleteItem { collectionId.toStdString(), itemId.toStdString() })) {
        notify(NoticeKind::Error, tr("Failed to delete %1").arg(kind).toStdString());
        return;
    }
    notify(NoticeKind::Success, messages::nodeDeleted(folder, name));
}

void CollectionActions::deleteCollection(const QString& collectionId)
{
    const Collection* owner = collection(collectionId);
    if (owner == nullptr)
        return;
    // Copied because the success notice is built after the collection has been removed from the
    // store.
    const QString name = qs(owner->name);
    if (!ConfirmDialog::ask(
            m_dialogParent, tr("Delete Collection"), messages::confirmDeleteCollection(name), tr("Delete")))
        return;
    if (!dispatchChanged(ops::collection::DeleteCollection { collectionId.toStdString() })) {
        notify(NoticeKind::Error, tr("Failed to delete collection").toStdString());
        return;
    }
    notify(NoticeKind::Success, messages::collectionDeleted(name));
}

void CollectionActions::exportCollection(const QString& collectionId, ExportFormat format)
{
    const Collection* owner = collection(collectionId);
    if (owner == nullptr)
        return;
    const SecretScanResult scan = scanCollectionForSecrets(*owner);
    // The collection is copied into the pending export here. An empty findings list tells
    // exportChecked to write without asking.
    exportChecked(PendingExport { format, *owner }, true,
        scan.hasSensitiveData ? scan.summary : std::vector<std::string> {});
}

void CollectionActions::exportRequest(const QString& collectionId, const QString& itemId, ExportFormat format)
{
    const Collection* owner = collection(collectionId);
    const CollectionNode* found = owner != nullptr ? node(*owner, itemId) : nullptr;
    // Folders end here, since only a whole collection or a single request can be exported.
    if (found == nullptr || found->isFolder())
        return;
    const SecretScanResult scan = scanRequestForSecrets(found->requestItem().request);
    exportChecked(PendingExport { format, found->requestItem() }, false,
        scan.hasSensitiveData ? scan.summary : std::vector<std::string> {});
}

// Either writes at once or hands the export to the warning dialog. In the second case this returns
// before anything is written.
void CollectionActions::exportChecked(
    PendingExport pending, bool collection, const std::vector<std::string>& findings)
{
    if (findings.empty()) {
        writeExport(pending);
        return;
    }
    // The export waits for the user's answer; cancelling drops it.
    auto* dialog = new SecretsWarningDialog(collection, findings, m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda owns the pending export, which keeps it alive after this function returns.
    // Passing this as the context object drops the connection if the actions object is destroyed
    // first.
    connect(dialog, &QDialog::accepted, this, [this, pending = std::move(pending)] { writeExport(pending); });
    dialog->open();
}

// Runs in two steps: the format branch produces the file through the saver and prepares a success
// text, then the saver's outcome decides whether that text is shown.
void CollectionActions::writeExport(const PendingExport& pending)
{
    DialogFileSaver saver(m_dialogParent);
    std::string success;
    if (const auto* collection = std::get_if<Collection>(&pending.item)) {
        const QString name = qs(collection->name);
        if (pending.format == ExportFormat::Native) {
            exportCollectionFile(*collection, m_core.executor().nowMs(), saver);
            success = messages::collectionExportedNative(name);
        } else if (exportCollectionToCurl(*collection, saver)) {
            success = messages::collectionExportedCurl(name);
        } else {
            notify(NoticeKind::Warning,
                tr("Collection \"%1\" has no requests to export").arg(name).toStdString());
            return;
        }
    } else {
        const auto& item = std::get<RequestItem>(pending.item);
        const QString name = qs(item.name);
        if (pending.format == ExportFormat::Native) {
            // The namespace must be spelled out, because inside this class the plain name finds
            // the member function exportRequest instead.
            brindlet::exportRequest(item, m_core.executor().nowMs(), saver);
            success = messages::requestExportedNative(name);
        } else if (const Result<void> written = exportRequestToCurl(item, saver); written) {
            success = messages::requestExportedCurl(name);
        } else {
            notify(NoticeKind::Error, written.error().message);
            return;
        }
    }
    // Only a file that was written is reported as exported.
    if (!saver.outcome) {
        notify(NoticeKind::Error, saver.outcome.error().message);
        return;
    }
    if (*saver.outcome)
        notify(NoticeKind::Success, success);
}

// Only passes the id on; the run itself is up to whoever is connected to the signal.
void CollectionActions::runCollection(const QString& collectionId)
{
    Q_EMIT runCollectionRequested(collectionId);
}

} // namespace brindlet
