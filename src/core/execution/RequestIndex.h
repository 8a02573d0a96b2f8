#pragma once

#include "core/model/Collection.h"

#include <string>
#include <unordered_map>

namespace brindlet {

/// The request items of a collection by item id, with the folder path each sits in. The
/// collection must outlive the index.
class RequestIndex {
public:
    struct Entry {
        const RequestItem* item = nullptr;
        /// "Users/Admin"; empty at the top level.
        std::string folder;
        /// Place in tree order, from 0.
        std::size_t position = 0;
    };

    explicit RequestIndex(const Collection& collection);

    /// The entry of `itemId`; null when the collection has no such item.
    const Entry* find(const std::string& itemId) const;

private:
    void add(const std::vector<CollectionNode>& nodes, const std::string& folder);

    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace brindlet
