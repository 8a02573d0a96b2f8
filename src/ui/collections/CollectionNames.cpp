/*
 * Searches a collection's node tree to test names and to find the list a node sits in or would
 * join, and derives request names from URLs. The lists are pointers into the collection passed in,
 * so they hold only while it stays unchanged; they can go straight into nameTaken or
 * firstFreeName.
 */
#include "ui/collections/CollectionNames.h"

#include "core/state/CollectionSection.h"
#include "core/state/TextCase.h"
#include "core/url/Url.h"

namespace brindlet {

bool nameTaken(const std::vector<CollectionNode>& list, std::string_view name, std::string_view exceptId)
{
    for (const CollectionNode& node : list) {
        // An empty exceptId exempts no node. Passing a node's own id lets a rename that alters
        // just the letter case through.
        if (equalsIgnoreCase(node.name(), name) && (exceptId.empty() || node.id() != exceptId))
            return true;
    }
    return false;
}

std::string firstFreeName(const std::vector<CollectionNode>& nodes, std::string_view base)
{
    std::string name(base);
    // With "Folder" and "folder 1" in the list, base "Folder" fails twice and "Folder 2" is
    // returned.
    for (int counter = 1; nameTaken(nodes, name); ++counter)
        name = std::string(base) + " " + std::to_string(counter);
    return name;
}

const std::vector<CollectionNode>* childList(
    const Collection& collection, const std::optional<std::string>& folderId)
{
    if (!folderId || folderId->empty())
        return &collection.items;
    const CollectionNode* node = findNode(collection.items, *folderId);
    // The id of a request gives null like an unknown one, as a request has no list to add to.
    return node != nullptr && node->isFolder() ? &node->folder().items : nullptr;
}

namespace {

const std::vector<CollectionNode>* listHolding(const std::vector<CollectionNode>& list, std::string_view id)
{
    // Depth-first, a folder before its children, as the store's lookups go.
    for (const CollectionNode& node : list) {
        if (node.id() == id)
            return &list;
        if (!node.isFolder())
            continue;
        if (const auto* found = listHolding(node.folder().items, id))
            return found;
    }
    return nullptr;
}

std::string_view beforeQuery(std::string_view text)
{
    // Without a "?" find returns npos, and substr then keeps the whole text.
    return text.substr(0, text.find('?'));
}

std::string urlPath(std::string_view url)
{
    if (url.empty())
        return "/";
    if (url.find("{{") == std::string_view::npos) {
        std::string absolute(url);
        if (!url.starts_with("http"))
            absolute = "http://" + absolute;
        if (const Result<Url> parsed = parseUrl(absolute)) {
            std::string path = parsed->pathname();
            return path.empty() ? "/" : path;
        }
        return std::string(beforeQuery(url));
    }
    // A placeholder stands for the origin: the path is the first run from a "/" without a "?".
    std::string_view rest = url;
    for (const std::string_view scheme : { std::string_view("http://"), std::string_view("https://") }) {
        if (rest.starts_with(scheme)) {
            rest.remove_prefix(scheme.size());
            break;
        }
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return "/";
    return std::string(beforeQuery(rest.substr(slash)));
}

} // namespace

const std::vector<CollectionNode>* siblingList(const Collection& collection, std::string_view id)
{
    return listHolding(collection.items, id);
}

std::string suggestedRequestName(std::string_view method, std::string_view url)
{
    return std::string(method) + " " + urlPath(url);
}

} // namespace brindlet
