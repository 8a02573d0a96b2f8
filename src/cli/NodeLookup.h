#pragma once

#include "core/model/Collection.h"
#include "core/model/Error.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet::cli {

/// A node of a collection and its path, the folder names and its own joined by "/".
struct NamedNode {
    std::string path;
    const CollectionNode* node = nullptr;
};

/// The folders (`folders` true) or the request items of a collection with their paths,
/// depth-first in display order.
std::vector<NamedNode> namedNodes(const Collection& collection, bool folders);

/// The node the user named among `candidates`: the one whose path is `name`, or else the only one
/// whose own name is `name`; letter case is ignored. The messages call the nodes `kind`s and list
/// the paths to choose from when several share the name.
Result<const NamedNode*> findNamedNode(const std::vector<NamedNode>& candidates, std::string_view name,
    std::string_view kind, const Collection& collection);

} // namespace brindlet::cli
