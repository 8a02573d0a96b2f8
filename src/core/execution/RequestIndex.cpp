/*
 * Flattens the collection's folder tree into a map by item id, depth first, so that a request's
 * folder path and tree position can be looked up without walking the tree again.
 */
#include "core/execution/RequestIndex.h"

namespace brindlet {

RequestIndex::RequestIndex(const Collection& collection)
{
    add(collection.items, {});
}

const RequestIndex::Entry* RequestIndex::find(const std::string& itemId) const
{
    const auto found = m_entries.find(itemId);
    return found == m_entries.end() ? nullptr : &found->second;
}

void RequestIndex::add(const std::vector<CollectionNode>& nodes, const std::string& folder)
{
    for (const auto& node : nodes) {
        // The entry is built before the insert, so the first item gets position 0. A repeated id
        // keeps its first entry and uses up no position.
        if (node.isFolder())
            add(node.folder().items, folder.empty() ? node.name() : folder + "/" + node.name());
        else
            m_entries.try_emplace(
                node.requestItem().id, Entry { &node.requestItem(), folder, m_entries.size() });
    }
}

} // namespace brindlet
