#pragma once

// Every collection, the sidebar's selection and the items the user starred there.

#include "core/model/Collection.h"
#include "core/state/ApplyContext.h"
#include "core/state/SnapshotMode.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `collection` section. `favorites` is absent in a section stored before it existed.
struct CollectionState {
    std::vector<Collection> collections;
    std::optional<std::string> activeCollectionId;
    /// The selected folder or request item.
    std::optional<std::string> activeItemId;
    /// Starred item ids of the sidebar (not the saved requests).
    std::optional<std::vector<std::string>> favorites = std::vector<std::string> {};
    Json extra;

    bool operator==(const CollectionState&) const = default;
};

// Names are compared ignoring letter case throughout. A parent or target folder id that is
// absent or empty means the collection's top-level list; one that names no folder makes the
// operation do nothing, as does any collection or node that is not found.
namespace ops::collection {

/// Adds an empty collection that becomes active, unless the name is taken.
struct AddCollection {
    static constexpr std::string_view type = "collection/addCollection";
    std::string name;
    std::optional<std::string> description;
};
/// A change of letter case alone only sets the description; a name taken by another is refused.
struct UpdateCollection {
    static constexpr std::string_view type = "collection/updateCollection";
    std::string id;
    std::string name;
    std::optional<std::string> description;
};
struct DeleteCollection {
    static constexpr std::string_view type = "collection/deleteCollection";
    std::string id;
};
struct SetActiveCollection {
    static constexpr std::string_view type = "collection/setActiveCollection";
    std::string id;
};
/// Appends an empty folder unless a node of the target list has the name.
struct AddFolder {
    static constexpr std::string_view type = "collection/addFolder";
    std::string collectionId;
    std::optional<std::string> parentFolderId;
    std::string name;
    std::optional<std::string> description;
};
/// Appends a request item unless a node of the target list has the name.
struct AddRequest {
    static constexpr std::string_view type = "collection/addRequest";
    std::string collectionId;
    std::optional<std::string> parentFolderId;
    std::string name;
    Request request;
};
struct UpdateFolder {
    static constexpr std::string_view type = "collection/updateFolder";
    std::string collectionId;
    std::string folderId;
    std::string name;
    std::optional<std::string> description;
};
/// Sets the item's name and request; sibling names are not compared.
struct UpdateRequest {
    static constexpr std::string_view type = "collection/updateRequest";
    std::string collectionId;
    std::string requestId;
    std::string name;
    Request request;
};
/// Removes a node with its subtree.
struct DeleteItem {
    static constexpr std::string_view type = "collection/deleteItem";
    std::string collectionId;
    std::string itemId;
};
struct SetActiveItem {
    static constexpr std::string_view type = "collection/setActiveItem";
    std::optional<std::string> id;
};
/// Appends the collection with a new id under the first free name; inner ids stay.
struct ImportCollection {
    static constexpr std::string_view type = "collection/importCollection";
    Collection collection;
};
/// Replaces the first collection named `existingName`, in place, by `newCollection` with a new id.
struct ReplaceCollection {
    static constexpr std::string_view type = "collection/replaceCollection";
    std::string existingName;
    Collection newCollection;
};
/// Appends a copy of a request item to its own list, named `newName` or "<name> (Copy)".
struct DuplicateRequest {
    static constexpr std::string_view type = "collection/duplicateRequest";
    std::string collectionId;
    std::string requestId;
    std::optional<std::string> newName;
};
struct ToggleFavorite {
    static constexpr std::string_view type = "collection/toggleFavorite";
    std::string itemId;
};
/// Appends a deep copy with fresh ids under a free name.
struct CopyItemToCollection {
    static constexpr std::string_view type = "collection/copyItemToCollection";
    std::string sourceCollectionId;
    std::string itemId;
    std::string targetCollectionId;
    std::optional<std::string> targetFolderId;
};
/// Moves a node, ids kept, to the end of the target list under a free name; a folder never
/// moves into itself.
struct MoveItemToCollection {
    static constexpr std::string_view type = "collection/moveItemToCollection";
    std::string sourceCollectionId;
    std::string itemId;
    std::string targetCollectionId;
    std::optional<std::string> targetFolderId;
};
/// Replaces the variables of a collection, or of one of its folders when `folderId` names one.
struct SetVariables {
    static constexpr std::string_view type = "collection/setVariables";
    std::string collectionId;
    std::optional<std::string> folderId;
    TextMap variables;
};
/// Sets one variable of a collection, or of one of its folders when `folderId` names one; a new
/// name goes last, an existing one keeps its place.
struct SetVariable {
    static constexpr std::string_view type = "collection/setVariable";
    std::string collectionId;
    std::optional<std::string> folderId;
    std::string name;
    std::string value;
};
struct ApplyCollectionsSnapshot {
    static constexpr std::string_view type = "collection/applyCollectionsSnapshot";
    std::vector<Collection> collections;
    SnapshotMode mode = SnapshotMode::Upsert;
};

} // namespace ops::collection

using CollectionOperation = std::variant<ops::collection::AddCollection, ops::collection::UpdateCollection,
    ops::collection::DeleteCollection, ops::collection::SetActiveCollection, ops::collection::AddFolder,
    ops::collection::AddRequest, ops::collection::UpdateFolder, ops::collection::UpdateRequest,
    ops::collection::DeleteItem, ops::collection::SetActiveItem, ops::collection::ImportCollection,
    ops::collection::ReplaceCollection, ops::collection::DuplicateRequest, ops::collection::ToggleFavorite,
    ops::collection::CopyItemToCollection, ops::collection::MoveItemToCollection,
    ops::collection::SetVariables, ops::collection::SetVariable, ops::collection::ApplyCollectionsSnapshot>;

/// Applies one operation; answers whether anything changed.
bool apply(CollectionState& state, const CollectionOperation& operation, const ApplyContext& context);

/// The collection with the id, or null.
const Collection* findCollection(const CollectionState& state, std::string_view id);

/// The first node with the id in a depth-first walk in list order (a folder before its
/// children), or null.
const CollectionNode* findNode(const std::vector<CollectionNode>& items, std::string_view id);

/// `wanted` if no node of `list` has it (ignoring letter case), else the first of
/// "<wanted> (1)", "<wanted> (2)", ... that none has.
std::string freeNodeName(const std::vector<CollectionNode>& list, std::string_view wanted);

void to_json(Json& json, const CollectionState& state);
void from_json(const Json& json, CollectionState& state);

} // namespace brindlet
