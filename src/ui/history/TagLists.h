#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace brindlet {

/// Every tag of the items, sorted, once each; `tagsOf` gives an item's tags or null.
template <typename Items, typename TagsOf>
std::vector<std::string> tagUnion(const Items& items, TagsOf tagsOf)
{
    std::vector<std::string> all;
    for (const auto& item : items) {
        if (const std::vector<std::string>* tags = tagsOf(item))
            all.insert(all.end(), tags->begin(), tags->end());
    }
    std::ranges::sort(all);
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace brindlet
