/*
 * Converts collections, folders and requests to JSON and back. A collection or folder writes its
 * items as a list of nodes, and a node passes the work on to the folder or request it holds, so
 * the conversion recurses down the tree. The JSON carries no type mark: reading tells a folder
 * from a request by its keys.
 */
#include "core/model/Collection.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

using json_record::FieldReader;
using json_record::writeExtra;
using json_record::writeOptional;

namespace {

// Files written before collections had variables stay as they were.
void writeVariables(Json& json, const TextMap& variables)
{
    if (!variables.empty())
        json["variables"] = variables;
}

} // namespace

// Folders hold nodes and nodes hold folders, so comparing either one compares the whole subtree.
bool Folder::operator==(const Folder&) const = default;
bool CollectionNode::operator==(const CollectionNode&) const = default;

const std::string& CollectionNode::id() const
{
    return isFolder() ? folder().id : requestItem().id;
}

const std::string& CollectionNode::name() const
{
    return isFolder() ? folder().name : requestItem().name;
}

void to_json(Json& json, const Folder& folder)
{
    json = Json::object();
    json["id"] = folder.id;
    json["name"] = folder.name;
    writeOptional(json, "description", folder.description);
    writeVariables(json, folder.variables);
    json["items"] = folder.items;
    writeExtra(json, folder.extra);
}

void from_json(const Json& json, Folder& folder)
{
    FieldReader read(json);
    read("id", folder.id);
    read("name", folder.name);
    read("description", folder.description);
    read("variables", folder.variables);
    read("items", folder.items);
    folder.extra = read.extra();
}

void to_json(Json& json, const RequestItem& item)
{
    json = Json::object();
    json["id"] = item.id;
    json["name"] = item.name;
    Json& request = json["request"] = item.request;
    // Source information is kept out of stored items, both here and on reading, where a value
    // found in the JSON is dropped.
    request.erase("sourceInfo");
    writeExtra(json, item.extra);
}

void from_json(const Json& json, RequestItem& item)
{
    FieldReader read(json);
    read("id", item.id);
    read("name", item.name);
    read("request", item.request);
    item.request.sourceInfo.reset();
    item.extra = read.extra();
}

void to_json(Json& json, const CollectionNode& node)
{
    // The overload for the held type is chosen here, and a folder comes back to this function for
    // its own items.
    std::visit([&json](const auto& value) { to_json(json, value); }, node.value);
}

void from_json(const Json& json, CollectionNode& node)
{
    // Checked first so that a bare number or text is reported as the wrong type and not as a node
    // with missing keys.
    if (!json.is_object())
        json_record::throwWrongType(json, "an object");
    // The order decides: an object with both an "items" list and a "request" is a folder. If
    // "items" is not a list, a "request" key still makes it a request.
    if (const auto items = json.find("items"); items != json.end() && items->is_array()) {
        // Filled apart and moved in at the end, so an error thrown while reading leaves the node
        // as it was.
        Folder folder;
        from_json(json, folder);
        node.value = std::move(folder);
    } else if (json.contains("request")) {
        RequestItem item;
        from_json(json, item);
        node.value = std::move(item);
    } else {
        throw RecordError({}, "a node needs an \"items\" list (folder) or a \"request\" (request)");
    }
}

void to_json(Json& json, const Collection& collection)
{
    json = Json::object();
    json["id"] = collection.id;
    json["name"] = collection.name;
    writeOptional(json, "description", collection.description);
    writeVariables(json, collection.variables);
    json["items"] = collection.items;
    writeExtra(json, collection.extra);
}

void from_json(const Json& json, Collection& collection)
{
    FieldReader read(json);
    read("id", collection.id);
    read("name", collection.name);
    read("description", collection.description);
    read("variables", collection.variables);
    read("items", collection.items);
    collection.extra = read.extra();
}

} // namespace brindlet
