/*
 * Flattens a collection's tree into a list of nodes with their paths, then resolves a name typed
 * by the user against that list. The list points into the collection and a found result points
 * into the list, so both must outlive the result.
 */
#include "cli/NodeLookup.h"

#include "core/formats/TextUtil.h"

#include <algorithm>

namespace brindlet::cli {
namespace {

void addNodes(const std::vector<CollectionNode>& nodes, const std::string& prefix, bool folders,
    std::vector<NamedNode>& out)
{
    for (const auto& node : nodes) {
        const std::string path = prefix + node.name();
        if (node.isFolder() == folders)
            out.push_back({ path, &node });
        // Descends whichever kind is wanted, since requests sit inside folders. Folder "Users"
        // holding "Admin" gives the path "Users/Admin".
        if (node.isFolder())
            addNodes(node.folder().items, path + "/", folders, out);
    }
}

} // namespace

std::vector<NamedNode> namedNodes(const Collection& collection, bool folders)
{
    std::vector<NamedNode> out;
    addNodes(collection.items, {}, folders, out);
    return out;
}

Result<const NamedNode*> findNamedNode(const std::vector<NamedNode>& candidates, std::string_view name,
    std::string_view kind, const Collection& collection)
{
    const std::string wanted = toLowerAscii(name);
    // Paths are tried first, so a top-level "Users", whose path is its name, wins over
    // "Admin/Users" instead of being ambiguous with it. Among equal paths the first in the list
    // wins.
    const auto byPath = std::ranges::find_if(
        candidates, [&](const NamedNode& named) { return toLowerAscii(named.path) == wanted; });
    if (byPath != candidates.end())
        return &*byPath;

    std::vector<const NamedNode*> byName;
    for (const auto& named : candidates)
        if (toLowerAscii(named.node->name()) == wanted)
            byName.push_back(&named);
    // A bare name counts when exactly one node has it; with several, the error lists their paths.
    if (byName.size() == 1)
        return byName.front();
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (byName.empty())
        return std::unexpected(Error::make("bad_input",
            "no " + std::string(kind) + " named " + quoted + " in collection \"" + collection.name + "\""));
    std::string paths;
    for (const NamedNode* named : byName)
        paths += (paths.empty() ? "\"" : ", \"") + named->path + "\"";
    return std::unexpected(Error::make("bad_input",
        "several " + std::string(kind) + "s are named " + quoted
            + "; name one by its folder path: " + paths));
}

} // namespace brindlet::cli
