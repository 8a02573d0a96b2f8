/*
 * Turns a collection's folder tree into ordered lists of variable maps and uses them to fill the
 * placeholders of requests. A depth-first walk carries the stack of enclosing folders to a
 * callback, which either looks for one item or records the layers of each item. That stack is then
 * read backwards, so the innermost folder comes first and the collection last. The resulting
 * layers are raw pointers into the collection they were built from, so they hold only while it
 * stays alive and its folders are not moved.
 */
#include "core/execution/CollectionScope.h"

#include "core/execution/Variables.h"
#include "core/model/Collection.h"
#include "core/state/CollectionSection.h"

namespace brindlet {

namespace {

// Walks the tree keeping the folders on the way down (outermost first) and calls `found` for
// each request item with them; stops when `found` answers true.
template <typename Found>
bool walk(const std::vector<CollectionNode>& nodes, std::vector<const Folder*>& folders, Found& found)
{
    for (const CollectionNode& node : nodes) {
        if (!node.isFolder()) {
            if (found(node.requestItem(), folders))
                return true;
            continue;
        }
        folders.push_back(&node.folder());
        const bool stop = walk(node.folder().items, folders, found);
        // Popping before `stop` is tested leaves the stack balanced on an early exit too.
        folders.pop_back();
        if (stop)
            return true;
    }
    return false;
}

VariableLayers layersOf(const Collection& collection, const std::vector<const Folder*>& folders)
{
    VariableLayers layers;
    // Folders arrive outermost first, so a path of A and then B yields B, A, collection.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        if (!(*folder)->variables.empty())
            layers.push_back(&(*folder)->variables);
    }
    if (!collection.variables.empty())
        layers.push_back(&collection.variables);
    return layers;
}

void resolveRequests(std::vector<CollectionNode>& nodes,
    const std::unordered_map<std::string, VariableLayers>& layers, const Environment* environment,
    const BuiltInVariables& builtIns)
{
    for (CollectionNode& node : nodes) {
        if (node.isFolder()) {
            resolveRequests(node.folder().items, layers, environment, builtIns);
            continue;
        }
        RequestItem& item = node.requestItem();
        const auto own = layers.find(item.id);
        const VariableScope scope { environment, &builtIns,
            own == layers.end() ? VariableLayers {} : own->second };
        // A request that fails to resolve keeps its text unchanged, and the ones after it are
        // still tried.
        if (Result<Request> resolved = resolveRequest(item.request, scope))
            item.request = std::move(*resolved);
    }
}

} // namespace

VariableLayers variableLayers(const Collection& collection, std::string_view itemId)
{
    std::vector<const Folder*> folders;
    std::vector<const Folder*> holding;
    auto found = [&](const RequestItem& item, const std::vector<const Folder*>& path) {
        if (item.id != itemId)
            return false;
        // `path` is the walk's live stack and is empty again once the walk returns, hence the
        // copy. With no match `holding` stays empty, and only the collection's own layer can
        // remain.
        holding = path;
        return true;
    };
    walk(collection.items, folders, found);
    return layersOf(collection, holding);
}

VariableLayers draftVariableLayers(const CollectionState& state, const Request& draft)
{
    if (!draft.sourceInfo)
        return {};
    const Collection* collection = findCollection(state, draft.sourceInfo->collectionId);
    return collection ? variableLayers(*collection, draft.sourceInfo->requestId) : VariableLayers {};
}

std::unordered_map<std::string, VariableLayers> variableLayersByItem(const Collection& collection)
{
    std::unordered_map<std::string, VariableLayers> byItem;
    std::vector<const Folder*> folders;
    auto found = [&](const RequestItem& item, const std::vector<const Folder*>& path) {
        // When ids repeat, the first item in walk order wins, which agrees with `variableLayers`
        // stopping at its first match.
        byItem.try_emplace(item.id, layersOf(collection, path));
        return false;
    };
    walk(collection.items, folders, found);
    return byItem;
}

Collection withResolvedRequests(
    const Collection& collection, const Environment* environment, const BuiltInVariables& builtIns)
{
    Collection resolved = collection;
    // The layers point into the copy, whose variables stay as they are while its requests change.
    const auto layers = variableLayersByItem(resolved);
    resolveRequests(resolved.items, layers, environment, builtIns);
    return resolved;
}

} // namespace brindlet
