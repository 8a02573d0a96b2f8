/*
 * Flattens the local and the folder side into item records and sorts them into added, updated and
 * removed by looking up each id on the other side. Only ids decide the match, so a renamed or
 * moved item counts as updated. Contents are not compared either: an item present on both sides is
 * listed as updated even if nothing in it differs.
 */
#include "core/workspace/WorkspaceComparison.h"

#include <set>

namespace brindlet {
namespace {

// The vector keeps records in the order they were met, while the set answers id lookups and stops
// repeats. Collections, nodes and environments share one set, so an id used by two kinds of item
// counts once.
class ItemRecords {
public:
    explicit ItemRecords(std::int64_t nowMs)
        : m_nowMs(nowMs)
    {
    }

    void addCollections(const std::vector<Collection>& collections)
    {
        for (const Collection& collection : collections) {
            add(collection.id, "collection", collection.name, collection.name);
            addNodes(collection.items, collection.name);
        }
    }

    void addEnvironments(const std::vector<Environment>& environments)
    {
        for (const Environment& environment : environments)
            add(environment.id, "environment", environment.name, "environments/" + environment.name);
    }

    const std::vector<Json>& records() const { return m_records; }
    bool contains(const std::string& id) const { return m_ids.contains(id); }

private:
    void addNodes(const std::vector<CollectionNode>& nodes, const std::string& parentPath)
    {
        for (const CollectionNode& node : nodes) {
            // Paths are built from names, not ids: a request "List" in folder "Users" of
            // collection "API" gets "API/Users/List".
            const std::string path = parentPath + "/" + node.name();
            add(node.id(), node.isFolder() ? "folder" : "request", node.name(), path);
            // Only folders have children. A folder's own record is added before those of its
            // contents.
            if (node.isFolder())
                addNodes(node.folder().items, path);
        }
    }

    // Flattened by id: a repeated id counts once, where it first appears.
    void add(const std::string& id, const char* type, const std::string& name, const std::string& path)
    {
        if (!m_ids.insert(id).second)
            return;
        Json record = Json::object();
        record["id"] = id;
        record["type"] = type;
        record["name"] = name;
        record["path"] = path;
        record["lastSeen"] = m_nowMs;
        m_records.push_back(std::move(record));
    }

    std::int64_t m_nowMs;
    std::set<std::string> m_ids;
    std::vector<Json> m_records;
};

} // namespace

WorkspaceApplyResult compareWorkspace(const std::vector<Collection>& localCollections,
    const std::vector<Environment>& localEnvironments, const std::vector<Collection>& folderCollections,
    const std::vector<Environment>& folderEnvironments, std::int64_t nowMs)
{
    // Both sides get the same time, so lastSeen does not depend on which side a record comes from.
    ItemRecords local(nowMs);
    local.addCollections(localCollections);
    local.addEnvironments(localEnvironments);
    ItemRecords folder(nowMs);
    folder.addCollections(folderCollections);
    folder.addEnvironments(folderEnvironments);

    WorkspaceApplyResult result;
    // The folder's record is the one kept for updated items, so their name and path are the
    // folder's, not the local ones. Reading "id" relies on add having set it in each record.
    for (const Json& record : folder.records())
        (local.contains(record["id"].get<std::string>()) ? result.updated : result.added).push_back(record);
    for (const Json& record : local.records()) {
        if (!folder.contains(record["id"].get<std::string>()))
            result.removedFromFolder.push_back(record);
    }
    return result;
}

} // namespace brindlet
