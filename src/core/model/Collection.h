#pragma once

// A collection is a tree of folders and request items. A node is a folder exactly when its
// JSON has an `items` list, even if it also has a `request` (which is then carried in `extra`).

#include "core/model/Json.h"
#include "core/model/Request.h"
#include "core/model/TextMap.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brindlet {

struct CollectionNode;

/// Deepest folder nesting a workspace folder may bring. A folder takes two levels of its
/// collection's JSON, so a collection this deep still reads back within `kMaxJsonNesting` with room
/// for the requests inside it.
inline constexpr std::size_t kMaxFolderNesting = 100;

/// A folder of a collection; folders nest up to `kMaxFolderNesting` deep in what files bring.
struct Folder {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    /// Values for `{{name}}` placeholders of the requests inside, nearer than the collection's.
    TextMap variables;
    std::vector<CollectionNode> items;
    Json extra;

    bool operator==(const Folder&) const;
};

/// A stored request under a name. `id` is the item's, distinct from the inner request's `id`;
/// the stored request never carries `sourceInfo` (it is not written).
struct RequestItem {
    std::string id;
    std::string name;
    Request request;
    Json extra;

    bool operator==(const RequestItem&) const = default;
};

/// One node of a collection tree: a `Folder` or a `RequestItem`.
struct CollectionNode {
    std::variant<Folder, RequestItem> value;

    bool isFolder() const { return std::holds_alternative<Folder>(value); }
    Folder& folder() { return std::get<Folder>(value); }
    const Folder& folder() const { return std::get<Folder>(value); }
    RequestItem& requestItem() { return std::get<RequestItem>(value); }
    const RequestItem& requestItem() const { return std::get<RequestItem>(value); }
    /// The id and name every node has.
    const std::string& id() const;
    const std::string& name() const;

    // Defaulted out of line: clang 16 crashes instantiating it inline through the recursive variant.
    bool operator==(const CollectionNode&) const;
};

/// A named tree of folders and requests; the order of `items` is the display order.
struct Collection {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    /// Values for `{{name}}` placeholders of its requests, after the active environment's.
    TextMap variables;
    std::vector<CollectionNode> items;
    Json extra;

    bool operator==(const Collection&) const = default;
};

void to_json(Json& json, const Folder& folder);
void from_json(const Json& json, Folder& folder);
void to_json(Json& json, const RequestItem& item);
void from_json(const Json& json, RequestItem& item);
void to_json(Json& json, const CollectionNode& node);
void from_json(const Json& json, CollectionNode& node);
void to_json(Json& json, const Collection& collection);
void from_json(const Json& json, Collection& collection);

} // namespace brindlet
