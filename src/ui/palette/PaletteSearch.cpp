/*
 * Turns the store's state into palette rows by plain case-insensitive substring search, without
 * touching any widget. searchPalette trims and lower-cases the query once, then feeds one
 * Collector from collections with their nodes, from history and from environments in turn. The
 * sources share a single limit, so earlier ones can use up the room of later ones.
 * recentPaletteItems builds the same kind of row from the stored recent items, whose type strings
 * are those paletteTypeName gives out.
 */
#include "ui/palette/PaletteSearch.h"

#include "core/state/State.h"
#include "core/state/TextCase.h"

namespace brindlet {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank
        = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Collects candidates until the limit; `needle` is already lower-cased.
class Collector {
public:
    explicit Collector(std::string needle)
        : m_needle(std::move(needle))
    {
    }

    // add() does not check the limit itself, so callers ask full() before each candidate they
    // consider.
    bool full() const { return m_items.size() >= kMaxPaletteResults; }
    bool contains(std::string_view text) const { return lowerCase(text).find(m_needle) != std::string::npos; }
    void add(PaletteItem item) { m_items.push_back(std::move(item)); }
    // Moves the rows out, so it is the last call made on a collector.
    std::vector<PaletteItem> take() { return std::move(m_items); }

private:
    std::string m_needle;
    std::vector<PaletteItem> m_items;
};

std::string countText(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + (count == 1 ? one : many);
}

std::string itemsText(std::size_t count)
{
    return countText(count, " item", " items");
}

// Walks the nodes depth first, adding a folder before its contents. `path` names the place of
// `nodes`: inside folder "Users" of collection "Shop" it is "Shop / Users". Requests show that
// path as their parent, folders just the collection's name.
void searchNodes(Collector& found, const std::vector<CollectionNode>& nodes, const Collection& collection,
    const std::string& path)
{
    for (const CollectionNode& node : nodes) {
        if (found.full())
            return;
        if (node.isFolder()) {
            const Folder& folder = node.folder();
            std::string subtitle = itemsText(folder.items.size());
            // The count text is searched too, so "2 items" finds the folders holding exactly that
            // many nodes, as well as those with 12 or 22.
            if (found.contains(folder.name) || found.contains(subtitle))
                found.add({ folder.id, PaletteItemType::Folder, folder.name, std::move(subtitle),
                    collection.id, collection.name, {}, {} });
            // A folder's contents are searched whether or not the folder itself matched. If the
            // limit is reached in there, the check at the top of the next round ends this level
            // too.
            searchNodes(found, folder.items, collection, path + " / " + folder.name);
        } else {
            const RequestItem& item = node.requestItem();
            std::string subtitle = item.request.method + " " + item.request.url;
            if (found.contains(item.name) || found.contains(subtitle))
                found.add({ item.id, PaletteItemType::Request, item.name, std::move(subtitle), collection.id,
                    path, item.request.method, {} });
        }
    }
}

std::string historySubtitle(const HistoryEntry& entry, const TimeFormatter& formatTime)
{
    // A missing status and a status of 0 both read "Pending"; an answered entry reads like "GET -
    // 200 - " followed by its time.
    const std::string status = entry.status && *entry.status != 0 ? std::to_string(*entry.status) : "Pending";
    return entry.request.method + " - " + status + " - " + formatTime(entry.timestamp);
}

} // namespace

std::vector<PaletteItem> searchPalette(
    const State& state, std::string_view query, const TimeFormatter& formatTime)
{
    const std::string_view term = trimmed(query);
    if (term.empty())
        return {};
    Collector found(lowerCase(term));

    for (const Collection& collection : state.collection.collections) {
        if (found.full())
            break;
        // Only the name decides here. The description is shown as the subtitle but not searched,
        // unlike the subtitles of folders and requests.
        if (found.contains(collection.name)) {
            std::string subtitle = collection.description && !collection.description->empty()
                ? *collection.description
                : itemsText(collection.items.size());
            found.add({ collection.id, PaletteItemType::Collection, collection.name, std::move(subtitle), {},
                {}, {}, {} });
        }
        searchNodes(found, collection.items, collection, collection.name);
    }

    std::size_t searched = 0;
    for (const HistoryEntry& entry : state.history.entries) {
        // The post-increment lets exactly kSearchedHistoryEntries entries through: with 50, the
        // last one is seen at 49 and the next stops the loop. Entries skipped below for lacking a
        // URL or method use up a place as well.
        if (found.full() || searched++ >= kSearchedHistoryEntries)
            break;
        if (entry.request.url.empty() || entry.request.method.empty())
            continue;
        if (found.contains(entry.request.url) || found.contains(entry.request.method))
            found.add({ entry.id, PaletteItemType::History, entry.request.url,
                historySubtitle(entry, formatTime), {}, {}, entry.request.method, {} });
    }

    for (const Environment& environment : state.environment.environments) {
        if (found.full())
            break;
        if (environment.name.empty())
            continue;
        bool match = found.contains(environment.name);
        // Variables are compared by name only, never by value, and the first hit is enough, so an
        // environment appears once at most.
        for (const auto& [name, value] : environment.variables.entries) {
            if (match)
                break;
            match = found.contains(name);
        }
        if (match)
            found.add({ environment.id, PaletteItemType::Environment, environment.name,
                countText(environment.variables.entries.size(), " variable", " variables"), {}, {}, {}, {} });
    }
    return found.take();
}

std::vector<PaletteItem> recentPaletteItems(const State& state)
{
    std::vector<PaletteItem> items;
    for (const RecentItem& recent : state.recents.items) {
        // Collection is the starting type, and any stored type not tested below keeps it. No
        // parentId is set, so opening such a row looks through all collections.
        PaletteItem item { recent.id, PaletteItemType::Collection, recent.name, recent.subtitle, {}, {}, {},
            {} };
        if (recent.type == "request")
            item.type = PaletteItemType::Request;
        else if (recent.type == "history")
            item.type = PaletteItemType::History;
        else if (recent.type == "environment")
            item.type = PaletteItemType::Environment;
        items.push_back(std::move(item));
    }
    return items;
}

std::string_view paletteTypeName(PaletteItemType type)
{
    switch (type) {
    case PaletteItemType::Collection:
        return "collection";
    case PaletteItemType::Request:
        return "request";
    case PaletteItemType::Folder:
        return "folder";
    case PaletteItemType::History:
        return "history";
    case PaletteItemType::Environment:
        return "environment";
    case PaletteItemType::Command:
        return "command";
    }
    // Reached only by a value outside the enumerators; each of those returns in the switch.
    return "collection";
}

} // namespace brindlet
