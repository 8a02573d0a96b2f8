#pragma once

// Which collection variables a request sees: those of the folders holding it, nearest first,
// then those of its collection. Layers without variables are left out.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brindlet {

class BuiltInVariables;
struct Collection;
struct CollectionState;
struct Environment;
struct Request;
struct TextMap;

/// Variable layers, nearest first; they point into the collection they came from.
using VariableLayers = std::vector<const TextMap*>;

/// The layers of the request item `itemId`; an item the collection does not hold sees the
/// collection's own variables alone.
VariableLayers variableLayers(const Collection& collection, std::string_view itemId);

/// The layers of the draft: those of the collection item it was opened from, none for a draft
/// of no collection (or of one that is gone).
VariableLayers draftVariableLayers(const CollectionState& state, const Request& draft);

/// The layers of every request item of `collection`, by item id, from one walk of its tree.
std::unordered_map<std::string, VariableLayers> variableLayersByItem(const Collection& collection);

/// A copy of `collection` whose requests have each placeholder replaced by its value from
/// `environment`, the request's own layers and `builtIns`, as a send would; placeholders without
/// a value stay as typed. For exports that are to run as they are.
Collection withResolvedRequests(
    const Collection& collection, const Environment* environment, const BuiltInVariables& builtIns);

} // namespace brindlet
