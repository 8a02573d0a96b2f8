#pragma once

// Name rules of the collections panel's dialogs: the store refuses a clashing name without a
// word, so the panel checks names itself before it dispatches.

#include "core/model/Collection.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// `base` when no node of `nodes` has it (ignoring letter case), else the first free one of
/// "<base> 1", "<base> 2", ...
std::string firstFreeName(const std::vector<CollectionNode>& nodes, std::string_view base);

/// The list a node is added to: the collection's top level, or the folder's children; null
/// when the folder is not in the collection.
const std::vector<CollectionNode>* childList(
    const Collection& collection, const std::optional<std::string>& folderId);

/// The list that holds the node with `id`, or null.
const std::vector<CollectionNode>* siblingList(const Collection& collection, std::string_view id);

/// Whether a node of `list` other than the one with `exceptId` is called `name` (ignoring case).
bool nameTaken(
    const std::vector<CollectionNode>& list, std::string_view name, std::string_view exceptId = {});

/// The name offered when a request is saved to a collection: the method, a blank and the URL's
/// path ("GET /users"), also for URLs that start with a placeholder.
std::string suggestedRequestName(std::string_view method, std::string_view url);

} // namespace brindlet
