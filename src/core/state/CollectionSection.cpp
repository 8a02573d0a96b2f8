/*
 * Applies collection operations to a `CollectionState` in place and converts that state to and
 * from JSON. `apply` hands each operation to a helper that finds the collection by id, turns node
 * ids into index paths, and makes its checks before the first change, so a refused operation
 * returns false with the state untouched. Paths and pointers into the lists hold only until a list
 * along the way changes, which sets the order of steps in the copying and moving helpers.
 */
#include "core/state/CollectionSection.h"

#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/state/Overloaded.h"
#include "core/state/TextCase.h"

#include <algorithm>

namespace brindlet {

using namespace ops::collection;

namespace {

using NodeList = std::vector<CollectionNode>;
// Index in the top-level list, then the index inside each folder on the way down.
using NodePath = std::vector<std::size_t>;

// The pointer leads into the vector, so adding or removing a collection can leave it dangling.
Collection* findCollection(CollectionState& state, std::string_view id)
{
    const auto it = std::ranges::find(state.collections, id, &Collection::id);
    return it == state.collections.end() ? nullptr : &*it;
}

// Each level pushes its index and pops it again when the subtree has no match, so on failure
// `path` is back to what it was on entry. The first child of the second top-level node gives {1,
// 0}.
bool findPath(const NodeList& items, std::string_view id, NodePath& path)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        path.push_back(i);
        if (items[i].id() == id)
            return true;
        if (items[i].isFolder() && findPath(items[i].folder().items, id, path))
            return true;
        path.pop_back();
    }
    return false;
}

// Looks only at the nodes, so the collection's own id is not matched as such.
std::optional<NodePath> pathOf(const Collection& collection, std::string_view id)
{
    NodePath path;
    if (findPath(collection.items, id, path))
        return path;
    return std::nullopt;
}

// The list holding the node at `path`, given a path that exists.
template <typename List> List& siblingsAt(List& items, const NodePath& path)
{
    // Follows every index but the last, which is left for the caller to use in the returned list.
    // For {2, 0, 1} it enters node 2, then its child 0, and returns that folder's items, where 1
    // is the node. Every index before the last must therefore name a folder. Being a template, it
    // serves const and mutable lists alike.
    List* list = &items;
    for (std::size_t depth = 0; depth + 1 < path.size(); ++depth)
        list = &(*list)[path[depth]].folder().items;
    return *list;
}

NodeList& siblingsAt(Collection& collection, const NodePath& path)
{
    return siblingsAt(collection.items, path);
}

CollectionNode& nodeAt(Collection& collection, const NodePath& path)
{
    return siblingsAt(collection.items, path)[path.back()];
}

// Where an added node goes: nothing for the top-level list, else the path of the named folder.
// `found` is false when the id names no folder.
std::optional<NodePath> targetFolderPath(
    const Collection& collection, const std::optional<std::string>& folderId, bool& found)
{
    found = true;
    if (!folderId || folderId->empty())
        return std::nullopt;
    std::optional<NodePath> path = pathOf(collection, *folderId);
    // An unknown id also yields an empty optional, the same value that means the top-level list,
    // so callers must test `found` before they use the path. For an id that names a request the
    // path is set but `found` is false.
    found = path && siblingsAt(collection.items, *path)[path->back()].isFolder();
    return path;
}

NodeList* targetList(Collection& collection, const std::optional<std::string>& folderId)
{
    bool found = false;
    const std::optional<NodePath> path = targetFolderPath(collection, folderId, found);
    // Null means refused, while the top-level list comes back as a real pointer.
    if (!found)
        return nullptr;
    return path ? &nodeAt(collection, *path).folder().items : &collection.items;
}

std::string& nameOf(CollectionNode& node)
{
    // Needs a `name` member in every alternative of the node's variant; the reference lets callers
    // rename a node of either kind.
    return std::visit([](auto& value) -> std::string& { return value.name; }, node.value);
}

// Compares direct members of the list only, so the same name may occur in different folders.
bool nameTaken(const NodeList& list, std::string_view name)
{
    return std::ranges::any_of(
        list, [&](const CollectionNode& node) { return equalsIgnoreCase(node.name(), name); });
}

// `except` is matched by address, so it must point into `state.collections` and not at a copy.
bool collectionNameTaken(
    const CollectionState& state, std::string_view name, const Collection* except = nullptr)
{
    return std::ranges::any_of(state.collections,
        [&](const Collection& c) { return &c != except && equalsIgnoreCase(c.name, name); });
}

// Copies recursively and gives every level new ids, so that the copy can be selected or changed
// apart from its source. A request item takes two ids, one for itself and one for the request
// inside; a folder holding two request items thus uses 1 + 2 * 2 = 5.
CollectionNode deepCopy(const CollectionNode& node)
{
    if (node.isFolder()) {
        const Folder& folder = node.folder();
        Folder copy { newIdOrThrow(), folder.name, folder.description, folder.variables, {}, {} };
        copy.items.reserve(folder.items.size());
        for (const CollectionNode& child : folder.items)
            copy.items.push_back(deepCopy(child));
        return { std::move(copy) };
    }
    const RequestItem& item = node.requestItem();
    RequestItem copy { newIdOrThrow(), item.name, item.request, {} };
    copy.request.id = newIdOrThrow();
    return { std::move(copy) };
}

// Whether `list` is the items of `node` (a folder) or of any folder inside it.
bool listInside(const CollectionNode& node, const NodeList* list)
{
    if (!node.isFolder())
        return false;
    // Lists are matched by address, not content, so an equal or empty list elsewhere does not
    // count. `moveItem` relies on this to refuse a target within the moved folder.
    const NodeList& items = node.folder().items;
    return &items == list
        || std::ranges::any_of(items, [&](const CollectionNode& child) { return listInside(child, list); });
}

// The item selection is cleared too, since it belonged to the collection that was active before.
// With no collections left, both selections end up empty.
void activateFirst(CollectionState& state)
{
    state.activeCollectionId
        = state.collections.empty() ? std::nullopt : std::optional(state.collections.front().id);
    state.activeItemId.reset();
}

bool updateCollection(CollectionState& state, const UpdateCollection& op)
{
    Collection* collection = findCollection(state, op.id);
    if (!collection)
        return false;
    if (!equalsIgnoreCase(collection->name, op.name)) {
        // Checked before the description is written, so a refused rename does not leave half an
        // update behind.
        if (collectionNameTaken(state, op.name, collection))
            return false;
        collection->name = op.name;
    }
    collection->description = op.description;
    return true;
}

bool deleteCollection(CollectionState& state, const DeleteCollection& op)
{
    if (std::erase_if(state.collections, [&](const Collection& c) { return c.id == op.id; }) == 0)
        return false;
    // Deleting the active A from A, B, C makes B active; deleting any other collection leaves both
    // selections alone.
    if (state.activeCollectionId == op.id)
        activateFirst(state);
    return true;
}

template <typename Make>
bool addNode(CollectionState& state, const std::string& collectionId,
    const std::optional<std::string>& parent, const std::string& name, Make make)
{
    Collection* collection = findCollection(state, collectionId);
    NodeList* list = collection ? targetList(*collection, parent) : nullptr;
    if (!list || nameTaken(*list, name))
        return false;
    // `make` runs only once the target and the name are accepted, so a refused add generates no
    // id.
    list->push_back(make());
    return true;
}

bool updateFolder(CollectionState& state, const UpdateFolder& op)
{
    Collection* collection = findCollection(state, op.collectionId);
    const std::optional<NodePath> path = collection ? pathOf(*collection, op.folderId) : std::nullopt;
    if (!path || !nodeAt(*collection, *path).isFolder())
        return false;
    // The list is needed as well as the folder, because the new name has to be compared with the
    // folder's neighbours.
    NodeList& siblings = siblingsAt(*collection, *path);
    Folder& folder = siblings[path->back()].folder();
    if (!equalsIgnoreCase(folder.name, op.name)) {
        const bool taken = std::ranges::any_of(siblings, [&](const CollectionNode& node) {
            return &node != &siblings[path->back()] && equalsIgnoreCase(node.name(), op.name);
        });
        if (taken)
            return false;
        folder.name = op.name;
    }
    folder.description = op.description;
    return true;
}

bool updateRequest(CollectionState& state, const UpdateRequest& op)
{
    Collection* collection = findCollection(state, op.collectionId);
    const std::optional<NodePath> path = collection ? pathOf(*collection, op.requestId) : std::nullopt;
    if (!path || nodeAt(*collection, *path).isFolder())
        return false;
    RequestItem& item = nodeAt(*collection, *path).requestItem();
    // The item's own id is left alone, so a selection or favorite that names it still matches.
    item.name = op.name;
    item.request = withoutSourceInfo(op.request);
    return true;
}

bool deleteItem(CollectionState& state, const DeleteItem& op)
{
    Collection* collection = findCollection(state, op.collectionId);
    // A collection's own id is refused here; whole collections go through `deleteCollection`.
    if (!collection || op.itemId == collection->id)
        return false;
    const std::optional<NodePath> path = pathOf(*collection, op.itemId);
    if (!path)
        return false;
    NodeList& siblings = siblingsAt(*collection, *path);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(path->back()));
    // Only the removed node's own id is cleared; a selection inside a removed folder stays.
    if (state.activeItemId == op.itemId)
        state.activeItemId.reset();
    return true;
}

bool importCollection(CollectionState& state, const ImportCollection& op)
{
    Collection collection = op.collection;
    collection.id = newIdOrThrow();
    // The name is chosen before the new collection joins the list, so it cannot clash with itself.
    // If "Shop" is taken, the import becomes "Shop (1)". The active collection does not change.
    collection.name = firstFreeNumberedName(
        op.collection.name, [&](const std::string& name) { return collectionNameTaken(state, name); });
    state.collections.push_back(std::move(collection));
    return true;
}

bool replaceCollection(CollectionState& state, const ReplaceCollection& op)
{
    const auto it = std::ranges::find_if(
        state.collections, [&](const Collection& c) { return equalsIgnoreCase(c.name, op.existingName); });
    if (it == state.collections.end())
        return false;
    *it = op.newCollection;
    // The id that came with `newCollection` is dropped, so replacing one collection with a copy of
    // another in the list does not leave two sharing an id.
    it->id = newIdOrThrow();
    return true;
}

bool duplicateRequest(CollectionState& state, const DuplicateRequest& op)
{
    Collection* collection = findCollection(state, op.collectionId);
    const std::optional<NodePath> path = collection ? pathOf(*collection, op.requestId) : std::nullopt;
    if (!path || nodeAt(*collection, *path).isFolder())
        return false;
    NodeList& siblings = siblingsAt(*collection, *path);
    // A separate copy is edited, so the original stays as it is and the append cannot disturb the
    // source while it is being read.
    RequestItem copy = siblings[path->back()].requestItem();
    copy.id = newIdOrThrow();
    // An empty `newName` counts as none given, and "Login" then becomes "Login (Copy)".
    copy.name = op.newName && !op.newName->empty() ? *op.newName : copy.name + " (Copy)";
    siblings.push_back({ std::move(copy) });
    return true;
}

bool toggleFavorite(CollectionState& state, const ToggleFavorite& op)
{
    // A state without a favorites list gets one on the first toggle.
    std::vector<std::string>& favorites = state.favorites ? *state.favorites : state.favorites.emplace();
    // The count of erased entries tells the two cases apart: zero means the item was not starred,
    // so it is added. The id is not looked up in the collections.
    if (std::erase(favorites, op.itemId) == 0)
        favorites.push_back(op.itemId);
    return true;
}

bool copyItem(CollectionState& state, const CopyItemToCollection& op)
{
    Collection* source = findCollection(state, op.sourceCollectionId);
    Collection* target = findCollection(state, op.targetCollectionId);
    const std::optional<NodePath> path = source ? pathOf(*source, op.itemId) : std::nullopt;
    NodeList* list = target ? targetList(*target, op.targetFolderId) : nullptr;
    if (!path || !list)
        return false;
    // The copy is complete before the target list grows. Source and target may therefore be the
    // same list, and a folder can even be copied into itself: the new child then holds only what
    // the folder contained beforehand.
    CollectionNode copy = deepCopy(nodeAt(*source, *path));
    nameOf(copy) = freeNodeName(*list, copy.name());
    list->push_back(std::move(copy));
    return true;
}

bool moveItem(CollectionState& state, const MoveItemToCollection& op)
{
    Collection* source = findCollection(state, op.sourceCollectionId);
    Collection* target = findCollection(state, op.targetCollectionId);
    const std::optional<NodePath> path = source ? pathOf(*source, op.itemId) : std::nullopt;
    if (!path || !target)
        return false;
    bool found = false;
    // The target is kept as a path and not as a pointer, because taking the node out of its list
    // can shift or relocate the folders that a pointer would refer to.
    std::optional<NodePath> targetPath = targetFolderPath(*target, op.targetFolderId, found);
    if (!found)
        return false;
    const NodeList* list = targetPath ? &nodeAt(*target, *targetPath).folder().items : &target->items;
    // This must come before the node is taken out: a folder moved into itself or its own subtree
    // would lose its place in the tree. A request item has no list inside and always passes.
    if (listInside(nodeAt(*source, *path), list))
        return false;

    NodeList& siblings = siblingsAt(*source, *path);
    const auto position = siblings.begin() + static_cast<std::ptrdiff_t>(path->back());
    // Moved out before the erase, which destroys or overwrites the slot it occupied.
    CollectionNode node = std::move(*position);
    siblings.erase(position);
    // Removing the node shifts the later siblings, which may hold the target folder.
    if (source == target && targetPath && targetPath->size() >= path->size()
        && std::equal(path->begin(), path->end() - 1, targetPath->begin())
        && (*targetPath)[path->size() - 1] > path->back()) {
        // Only the index at the removed node's depth changes, and only if the target path runs
        // through a later sibling. Removing {1} turns target {3, 0} into {2, 0}; removing {0, 2}
        // turns {0, 4, 1} into {0, 3, 1}. An equal index cannot occur here, because it would mean
        // a target inside the node, refused above.
        --(*targetPath)[path->size() - 1];
    }
    // Looked up afresh with the corrected path; `list` from before the erase may no longer point
    // at the right items.
    NodeList& destination = targetPath ? nodeAt(*target, *targetPath).folder().items : target->items;
    // The node has left its list already, so its own name does not count as taken.
    nameOf(node) = freeNodeName(destination, node.name());
    destination.push_back(std::move(node));
    // Moving the selected node clears the selection, even within one collection. As in
    // `deleteItem`, a selected item inside a moved folder stays selected.
    if (state.activeItemId == op.itemId)
        state.activeItemId.reset();
    return true;
}

// The variables of the collection, or of the folder `folderId` names; null when either is missing.
TextMap* variablesOf(
    CollectionState& state, const std::string& collectionId, const std::optional<std::string>& folderId)
{
    Collection* collection = findCollection(state, collectionId);
    // One exit covers two cases: a missing collection gives null, while an absent or empty folder
    // id selects the collection's own variables.
    if (!collection || !folderId || folderId->empty())
        return collection ? &collection->variables : nullptr;
    const std::optional<NodePath> path = pathOf(*collection, *folderId);
    if (!path || !nodeAt(*collection, *path).isFolder())
        return nullptr;
    return &nodeAt(*collection, *path).folder().variables;
}

bool setVariables(CollectionState& state, const SetVariables& op)
{
    TextMap* variables = variablesOf(state, op.collectionId, op.folderId);
    // Equal variables count as no change, so the caller gets false though the target exists.
    if (!variables || *variables == op.variables)
        return false;
    *variables = op.variables;
    return true;
}

bool setVariable(CollectionState& state, const SetVariable& op)
{
    TextMap* variables = variablesOf(state, op.collectionId, op.folderId);
    if (!variables || op.name.empty())
        return false;
    // `find` gives null for a name not yet present, so a new variable is set even when its value
    // is empty.
    if (const std::string* current = variables->find(op.name); current && *current == op.value)
        return false;
    variables->set(op.name, op.value);
    return true;
}

bool applySnapshot(CollectionState& state, const ApplyCollectionsSnapshot& op)
{
    if (op.mode == SnapshotMode::Replace) {
        state.collections = op.collections;
        // Looked up after the assignment, so it tests the new list. If the active id is still
        // there, the item selection is kept too; otherwise the first collection takes over.
        const bool activeKept = state.activeCollectionId && findCollection(state, *state.activeCollectionId);
        if (!activeKept)
            activateFirst(state);
        return true;
    }
    // Matches by id and keeps what the snapshot lacks: A, B with a snapshot of B, C gives A, the
    // updated B, then C. The lookup is repeated on every pass because an append may relocate the
    // vector. If an id occurs twice in the snapshot, the later entry wins.
    for (const Collection& given : op.collections) {
        if (Collection* existing = findCollection(state, given.id)) {
            existing->name = given.name;
            existing->description = given.description;
            existing->variables = given.variables;
            // Fields are assigned one by one, so the id, the place in the list and any member not
            // named here stay as they were.
            existing->items = given.items;
        } else {
            state.collections.push_back(given);
        }
    }
    return true;
}

} // namespace

bool apply(CollectionState& state, const CollectionOperation& operation, const ApplyContext&)
{
    // The visitor must accept every alternative of the variant, so a new operation without a
    // handler does not compile. No collection operation reads the clock, hence the unnamed
    // context.
    return std::visit(
        Overloaded {
            [&](const AddCollection& op) {
                if (collectionNameTaken(state, op.name))
                    return false;
                state.collections.push_back({ newIdOrThrow(), op.name, op.description, {}, {}, {} });
                // The id was generated inside the append, so it is read back from the last
                // element.
                state.activeCollectionId = state.collections.back().id;
                return true;
            },
            [&](const UpdateCollection& op) { return updateCollection(state, op); },
            [&](const DeleteCollection& op) { return deleteCollection(state, op); },
            [&](const SetActiveCollection& op) {
                if (!findCollection(state, op.id))
                    return false;
                state.activeCollectionId = op.id;
                // An item selection does not carry over to another collection; choosing the
                // already active one clears it as well.
                state.activeItemId.reset();
                return true;
            },
            [&](const AddFolder& op) {
                return addNode(state, op.collectionId, op.parentFolderId, op.name, [&] {
                    return CollectionNode { Folder { newIdOrThrow(), op.name, op.description, {}, {}, {} } };
                });
            },
            [&](const AddRequest& op) {
                return addNode(state, op.collectionId, op.parentFolderId, op.name, [&] {
                    return CollectionNode { RequestItem {
                        newIdOrThrow(), op.name, withoutSourceInfo(op.request), {} } };
                });
            },
            [&](const UpdateFolder& op) { return updateFolder(state, op); },
            [&](const UpdateRequest& op) { return updateRequest(state, op); },
            [&](const DeleteItem& op) { return deleteItem(state, op); },
            [&](const SetActiveItem& op) {
                // Stored without a lookup; an absent id clears the selection.
                state.activeItemId = op.id;
                return true;
            },
            [&](const ImportCollection& op) { return importCollection(state, op); },
            [&](const ReplaceCollection& op) { return replaceCollection(state, op); },
            [&](const DuplicateRequest& op) { return duplicateRequest(state, op); },
            [&](const ToggleFavorite& op) { return toggleFavorite(state, op); },
            [&](const CopyItemToCollection& op) { return copyItem(state, op); },
            [&](const MoveItemToCollection& op) { return moveItem(state, op); },
            [&](const SetVariables& op) { return setVariables(state, op); },
            [&](const SetVariable& op) { return setVariable(state, op); },
            [&](const ApplyCollectionsSnapshot& op) { return applySnapshot(state, op); },
        },
        operation);
}

const Collection* findCollection(const CollectionState& state, std::string_view id)
{
    const auto it = std::ranges::find(state.collections, id, &Collection::id);
    return it == state.collections.end() ? nullptr : &*it;
}

const CollectionNode* findNode(const std::vector<CollectionNode>& items, std::string_view id)
{
    NodePath path;
    // The path is filled only when `findPath` succeeds, so it must be tested before `back()` is
    // used.
    return findPath(items, id, path) ? &siblingsAt(items, path)[path.back()] : nullptr;
}

std::string freeNodeName(const std::vector<CollectionNode>& list, std::string_view wanted)
{
    // With "a" and "A (1)" in the list, wanting "a" gives "a (2)", since letter case is ignored
    // for the numbered names too.
    return firstFreeNumberedName(wanted, [&](const std::string& name) { return nameTaken(list, name); });
}

void to_json(Json& json, const CollectionState& state)
{
    json = Json::object();
    json["collections"] = state.collections;
    // An absent selection is written as null, so both selection keys are present in the output.
    json["activeCollectionId"] = state.activeCollectionId ? Json(*state.activeCollectionId) : Json(nullptr);
    json["activeItemId"] = state.activeItemId ? Json(*state.activeItemId) : Json(nullptr);
    json_record::writeOptional(json, "favorites", state.favorites);
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, CollectionState& state)
{
    json_record::FieldReader read(json);
    read("collections", state.collections);
    read("activeCollectionId", state.activeCollectionId);
    read("activeItemId", state.activeItemId);
    // A default-built state starts with an empty list, not with none. Without the reset, a stored
    // section that lacks the key could not be told from one with no favorites.
    state.favorites.reset();
    read("favorites", state.favorites);
    state.extra = read.extra();
}

} // namespace brindlet
