/*
 * Writes stored collections, requests and environments as JSON text files and builds new records
 * from such documents. Each export function passes the result of the matching file builder to the
 * saver; the export time comes from the caller, not from a clock. The importers take an already
 * parsed document, report a wrong shape as an Error and do not look at the type tag, so picking
 * the right importer is up to the caller. An exception from making an id is not caught here.
 */
#include "core/formats/NativeFiles.h"

#include "core/formats/TextUtil.h"
#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/model/Time.h"

namespace brindlet {
namespace {

constexpr std::string_view kJsonMediaType = "application/json";

// Descends through the folders, recursing once per level. A request item carries two ids, its own
// and that of the request inside it, and both are replaced so that the copy shares neither with
// its source.
void renewIds(std::vector<CollectionNode>& nodes)
{
    for (auto& node : nodes) {
        if (node.isFolder()) {
            Folder& folder = node.folder();
            folder.id = newIdOrThrow();
            renewIds(folder.items);
        } else {
            RequestItem& item = node.requestItem();
            item.id = newIdOrThrow();
            item.request.id = newIdOrThrow();
        }
    }
}

// A member of another type counts as absent. The pointer refers into the document and must not
// outlive it.
const std::string* textMember(const Json& document, std::string_view key)
{
    const auto it = document.find(key);
    return it != document.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

Json exportMetadata(std::int64_t exportedAtMs)
{
    return Json { { "exported", isoTimestampUtc(exportedAtMs) } };
}

Error notAnObject()
{
    return Error::make("invalid_document", "The file does not hold a JSON object");
}

} // namespace

std::string collectionFileName(std::string_view collectionName)
{
    return safeFileName(collectionName.empty() ? "collection" : collectionName) + ".brindlet.json";
}

std::string requestFileName(std::string_view itemName)
{
    return safeFileName(itemName.empty() ? "request" : itemName) + ".brindlet.json";
}

std::string environmentFileName(std::string_view environmentName)
{
    // Case and white space are settled before the name is made fit for a file: "My  Test Env"
    // reaches safeFileName as "my-test-env".
    return safeFileName(replaceBlankRuns(toLowerAscii(environmentName), '-')) + "-environment.json";
}

TextFile nativeCollectionFile(const Collection& collection, std::int64_t exportedAtMs)
{
    Json file;
    file["version"] = "1.0";
    file["type"] = kCollectionFileType;
    file["id"] = collection.id;
    file["name"] = collection.name;
    // An unset description and an empty set of variables are left out, so their absence in a file
    // is normal and not a sign of damage.
    if (collection.description)
        file["description"] = *collection.description;
    if (!collection.variables.empty())
        file["variables"] = collection.variables;
    file["items"] = collection.items;
    file["metadata"] = exportMetadata(exportedAtMs);
    return { writeJsonFile(file), collectionFileName(collection.name), std::string(kJsonMediaType) };
}

TextFile nativeRequestFile(const RequestItem& item, std::int64_t exportedAtMs)
{
    Json file;
    file["version"] = "1.0";
    file["type"] = kRequestFileType;
    file["id"] = item.id;
    file["name"] = item.name;
    file["request"] = withoutSourceInfo(item.request);
    file["metadata"] = exportMetadata(exportedAtMs);
    return { writeJsonFile(file), requestFileName(item.name), std::string(kJsonMediaType) };
}

TextFile nativeEnvironmentFile(const Environment& environment)
{
    return { writeJsonFile(Json(environment)), environmentFileName(environment.name),
        std::string(kJsonMediaType) };
}

void exportCollectionFile(const Collection& collection, std::int64_t nowMs, TextFileSaver& saver)
{
    saver.save(nativeCollectionFile(collection, nowMs));
}

void exportRequest(const RequestItem& item, std::int64_t nowMs, TextFileSaver& saver)
{
    saver.save(nativeRequestFile(item, nowMs));
}

void exportEnvironmentFile(const Environment& environment, TextFileSaver& saver)
{
    saver.save(nativeEnvironmentFile(environment));
}

Result<Collection> importNativeCollection(const Json& document)
{
    if (!document.is_object())
        return std::unexpected(notAnObject());
    // Copying by name means that a top-level member not listed here can neither influence the read
    // nor make it fail. Ids nested inside the items still come through and are replaced by
    // renewIds below.
    Json record = Json::object();
    for (const char* key : { "name", "description", "variables", "items" })
        if (const auto it = document.find(key); it != document.end())
            record[key] = *it;
    auto read = recordFromJson<Collection>(record);
    if (!read)
        return read;
    Collection collection = std::move(*read);
    collection.id = newIdOrThrow();
    renewIds(collection.items);
    return collection;
}

Result<Collection> importNativeRequest(const Json& document)
{
    if (!document.is_object())
        return std::unexpected(notAnObject());
    const auto request = document.find("request");
    if (request == document.end())
        return std::unexpected(Error::make("invalid_document", "The request file holds no request"));
    auto read = recordFromJson<Request>(*request);
    if (!read)
        return std::unexpected(read.error());
    const std::string* id = textMember(document, "id");
    const std::string* name = textMember(document, "name");
    RequestItem item;
    // Unlike in a collection import, an id from the file survives, so importing the same file
    // twice gives items with equal ids, each in a collection with an id of its own.
    item.id = id && !id->empty() ? *id : newIdOrThrow();
    item.name = name && !name->empty() ? *name : "Imported Request";
    item.request = std::move(*read);
    Collection collection;
    collection.id = newIdOrThrow();
    // Must be built before the item is moved into the collection below, which would leave its name
    // unspecified.
    collection.name = item.name + " Collection";
    collection.description = "Imported from Brindlet request export";
    collection.items.push_back(CollectionNode { std::move(item) });
    return collection;
}

Result<Environment> importNativeEnvironment(const Json& document)
{
    if (!document.is_object())
        return std::unexpected(Error::make("invalid_document", "Failed to parse environment"));
    Environment environment;
    const std::string* id = textMember(document, "id");
    environment.id = id && !id->empty() ? *id : newIdOrThrow();
    const auto name = document.find("name");
    // Null counts as missing. A name of another type, such as a number, matches neither branch and
    // leaves the record's initial name in place.
    if (name == document.end() || name->is_null())
        environment.name = "Imported Environment";
    else if (name->is_string())
        environment.name = name->get<std::string>();
    const auto variables = document.find("variables");
    if (variables != document.end() && !variables->is_null()) {
        // Missing or null variables mean none, but a list or a text in their place is an error.
        if (!variables->is_object())
            return std::unexpected(
                Error::make("invalid_document", "Environment must have a variables object"));
        // A file written by hand may hold numbers or booleans; they are the texts they spell. A
        // list or map holding invalid UTF-8 (YAML can carry it) is written with U+FFFD.
        for (auto it = variables->begin(); it != variables->end(); ++it)
            environment.variables.set(
                it.key(), it->is_string() ? it->get<std::string>() : writeJsonCompact(*it));
    }
    return environment;
}

} // namespace brindlet
