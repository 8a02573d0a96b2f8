/*
 * Derives the entry names and builds the JSON contents of a workspace folder, without touching the
 * file system. The name functions return lists parallel to their input, so callers pair node and
 * name by index, and manifestJson takes the result of environmentFileNames in that way. Clashes
 * are settled separately in each call, so the same name may occur again in another folder. Names
 * depend on list order, because an earlier item keeps the plain form.
 */
#include "core/workspace/WorkspaceLayout.h"

#include "core/model/JsonRecord.h"
#include "core/model/Time.h"
#include "core/workspace/WorkspacePaths.h"

#include <set>

namespace brindlet::workspace_layout {
namespace {

/// Hands out names that have not been used yet: "<stem><suffix>", else "<stem>-2<suffix>", …
class UniqueNames {
public:
    // Reserved names count as taken from the start, so an item that wants one gets a number
    // instead.
    explicit UniqueNames(std::initializer_list<std::string_view> reserved)
    {
        for (const std::string_view name : reserved)
            m_used.emplace(name);
    }

    std::string take(const std::string& stem, std::string_view suffix)
    {
        // The loop tests the finished name, so numbered names cannot clash either: stems "a", "a",
        // "a-2" with ".json" give "a.json", "a-2.json" and "a-2-2.json".
        std::string name = stem + std::string(suffix);
        for (int counter = 2; m_used.contains(name); ++counter)
            name = stem + "-" + std::to_string(counter) + std::string(suffix);
        m_used.insert(name);
        return name;
    }

private:
    std::set<std::string, std::less<>> m_used;
};

} // namespace

std::vector<std::string> nodeEntryNames(const std::vector<CollectionNode>& items)
{
    // One set serves both kinds, since folders and requests share a directory: a folder "a.json"
    // followed by a request "a" gives "a.json" and "a-2.json".
    UniqueNames names { kCollectionFile, kFolderFile };
    std::vector<std::string> result;
    result.reserve(items.size());
    for (const CollectionNode& node : items) {
        std::string slug = slugifyName(node.name());
        if (node.isFolder()) {
            result.push_back(names.take(slug, ""));
        } else {
            // WorkspaceReader::readItems skips files that begin with "_", so "_draft" is stored as
            // "request-_draft.json". Folders keep the underscore because the reader takes them
            // regardless.
            if (slug.starts_with('_'))
                slug.insert(0, "request-");
            result.push_back(names.take(slug, ".json"));
        }
    }
    return result;
}

std::string orderEntry(const CollectionNode& node, const std::string& entryName)
{
    // The reader compares this text with its own keys when it sorts, so both sides must form it
    // alike.
    return node.isFolder() ? entryName + "/" : entryName;
}

std::vector<std::string> collectionFolderNames(const std::vector<Collection>& collections)
{
    UniqueNames names {};
    std::vector<std::string> result;
    result.reserve(collections.size());
    for (const Collection& collection : collections)
        result.push_back(names.take(slugifyName(collection.name), ""));
    return result;
}

std::vector<std::string> environmentFileNames(const std::vector<Environment>& environments)
{
    UniqueNames names { kManifestFile };
    std::vector<std::string> result;
    result.reserve(environments.size());
    for (const Environment& environment : environments)
        result.push_back(names.take(slugifyName(environment.name), ".env"));
    return result;
}

Json workspaceFileJson(std::string_view name, std::int64_t nowMs)
{
    const std::string now = isoTimestampUtc(nowMs);
    Json json = Json::object();
    json["version"] = "1.0";
    json["type"] = kWorkspaceType;
    json["name"] = name;
    json["description"] = "Exported from Brindlet";
    json["created"] = now;
    json["exported"] = now;
    return json;
}

Json collectionFileJson(const Collection& collection, const Json& order, std::int64_t nowMs)
{
    const std::string now = isoTimestampUtc(nowMs);
    Json json = Json::object();
    json["id"] = collection.id;
    json["name"] = collection.name;
    json["description"] = collection.description.value_or("");
    if (!collection.variables.empty())
        json["variables"] = collection.variables;
    // Both times are those of this write; the reader drops them instead of carrying them in extra.
    json["created"] = now;
    json["modified"] = now;
    json["order"] = order;
    json_record::writeExtra(json, collection.extra);
    return json;
}

Json folderFileJson(const Folder& folder, const Json& order)
{
    Json json = Json::object();
    json["id"] = folder.id;
    json["name"] = folder.name;
    json["description"] = folder.description.value_or("");
    // Left out when empty. If the file held a "variables" that was not an object, the reader left
    // it in extra.
    if (!folder.variables.empty())
        json["variables"] = folder.variables;
    json["order"] = order;
    json_record::writeExtra(json, folder.extra);
    return json;
}

Json manifestJson(const std::vector<Environment>& environments, const std::vector<std::string>& fileNames)
{
    Json list = Json::array();
    for (std::size_t i = 0; i < environments.size(); ++i) {
        Json entry = Json::object();
        entry["id"] = environments[i].id;
        entry["name"] = environments[i].name;
        // Needs fileNames to have at least as many elements as environments, in the same order.
        entry["file"] = fileNames[i];
        entry["description"] = "";
        json_record::writeExtra(entry, environments[i].extra);
        list.push_back(std::move(entry));
    }
    Json json = Json::object();
    json["version"] = "1.0";
    json["environments"] = list;
    // The first environment is the default; the test for empty must come first, as front() needs
    // an element.
    json["default"] = environments.empty() ? Json(nullptr) : Json(environments.front().id);
    return json;
}

} // namespace brindlet::workspace_layout
