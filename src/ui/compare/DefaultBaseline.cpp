#include "ui/compare/DefaultBaseline.h"

#include <algorithm>

namespace brindlet {

std::optional<std::string> defaultBaseline(const std::vector<HistoryEntry>& entries, const Response& current,
    const std::string& method, const std::string& url)
{
    // The answer on show is recognised by what was recorded of it: its status, time and headers
    // (a Date header, where there is one) set it apart from other answers to the same request.
    const auto isCurrent = [&current](const HistoryEntry& entry) {
        return entry.response && entry.response->metadata == current.metadata;
    };
    const auto own = std::find_if(entries.begin(), entries.end(), isCurrent);
    const std::string& sentMethod = own != entries.end() ? own->request.method : method;
    const std::string& sentUrl = own != entries.end() ? own->request.url : url;
    const bool found = own != entries.end();
    const auto earlier = std::find_if(
        found ? std::next(own) : entries.begin(), entries.end(), [&](const HistoryEntry& entry) {
            return entry.response && (found || !isCurrent(entry)) && entry.request.method == sentMethod
                && entry.request.url == sentUrl;
        });
    if (earlier == entries.end())
        return std::nullopt;
    return earlier->id;
}

} // namespace brindlet
