#include "core/formats/DocumentLimits.h"

#include <utility>
#include <vector>

namespace brindlet {
namespace {

// Visits every value once, depth first, with an explicit stack; `visit` gets the value and its depth
// (1 for `root`) and returns false to stop the walk.
template <typename Visit> void walk(const Json& root, Visit&& visit)
{
    std::vector<std::pair<const Json*, std::size_t>> pending { { &root, 1 } };
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!visit(*value, depth))
            return;
        if (value->is_structured()) {
            for (const auto& child : *value)
                pending.emplace_back(&child, depth + 1);
        }
    }
}

} // namespace

bool nestingExceeds(const Json& value, std::size_t limit)
{
    bool exceeds = false;
    walk(value, [&](const Json& current, std::size_t depth) {
        exceeds = current.is_structured() && depth > limit;
        return !exceeds;
    });
    return exceeds;
}

std::size_t countValues(const Json& value)
{
    std::size_t count = 0;
    walk(value, [&](const Json&, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

} // namespace brindlet
