#include "ui/history/SavedRequestRules.h"

#include "ui/history/TagLists.h"

#include <QCollator>

#include <algorithm>

namespace brindlet {

namespace {

bool contains(const std::string& text, const QString& term)
{
    return QString::fromStdString(text).contains(term, Qt::CaseInsensitive);
}

bool passes(const SavedRequest& saved, const SavedRequestFilter& filter)
{
    if (!filter.search.isEmpty() && !contains(saved.name, filter.search)
        && !contains(saved.description, filter.search) && !contains(saved.request.url, filter.search))
        return false;
    if (!filter.tag.empty() && std::ranges::find(saved.tags, filter.tag) == saved.tags.end())
        return false;
    return !filter.favoritesOnly || saved.isFavorite;
}

} // namespace

std::vector<const SavedRequest*> listedSavedRequests(
    const std::vector<SavedRequest>& saved, const SavedRequestFilter& filter, SavedRequestSort sort)
{
    std::vector<const SavedRequest*> listed;
    for (const SavedRequest& candidate : saved) {
        if (passes(candidate, filter))
            listed.push_back(&candidate);
    }
    switch (sort) {
    case SavedRequestSort::Name: {
        QCollator collator;
        std::ranges::stable_sort(listed, [&collator](const SavedRequest* a, const SavedRequest* b) {
            return collator.compare(QString::fromStdString(a->name), QString::fromStdString(b->name)) < 0;
        });
        break;
    }
    case SavedRequestSort::LastUsed:
        std::ranges::stable_sort(listed, std::greater<>(), &SavedRequest::lastUsed);
        break;
    case SavedRequestSort::CreatedAt:
        std::ranges::stable_sort(listed, std::greater<>(), &SavedRequest::createdAt);
        break;
    }
    return listed;
}

std::vector<std::string> savedRequestTags(const std::vector<SavedRequest>& saved)
{
    return tagUnion(saved, [](const SavedRequest& request) { return &request.tags; });
}

} // namespace brindlet
