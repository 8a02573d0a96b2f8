/*
 * Checks a workspace folder and builds collections and environments from it. An import first runs
 * the validation for the name and the warnings, then reads each collection folder recursively,
 * then the environments listed in the manifest. Problems are contained at the smallest level that
 * fits: a bad request file is skipped, a failed listing or too deep nesting costs its whole
 * collection, and an exception ends the import. Results gather in the returned structs, so the
 * reader keeps no state between calls.
 */
#include "core/workspace/WorkspaceReader.h"

#include "core/formats/EnvFile.h"
#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/workspace/JsonFiles.h"
#include "core/workspace/WorkspaceLayout.h"
#include "core/workspace/WorkspacePaths.h"

#include <algorithm>
#include <exception>

namespace brindlet {

using namespace workspace_layout;

namespace {

// A non-object, a missing key and a value of another type all give nullopt, which lets callers
// pick their default with value_or. An empty string counts as present.
std::optional<std::string> textMember(const Json& json, std::string_view key)
{
    if (!json.is_object())
        return std::nullopt;
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string idOrNew(const Json& json)
{
    // An empty id is treated like a missing one. Since new ids are random to the file, reading the
    // same file again may give a different id.
    auto id = textMember(json, "id");
    return id && !id->empty() ? *id : newIdOrThrow();
}

// The writer stores "no description" as ""; reading it back as absent keeps a round trip exact.
std::optional<std::string> descriptionOf(const Json& json)
{
    auto description = textMember(json, "description");
    if (description && description->empty())
        return std::nullopt;
    return description;
}

// The `variables` object of a metadata file; a value that is not text is kept as its JSON text.
// Anything but an object is not read here and stays among the extra members.
std::optional<TextMap> variablesOf(const Json& json)
{
    const auto it = json.find("variables");
    // Callers tell nullopt from an empty map: only nullopt makes them leave "variables" among the
    // extra members. An empty object is read as an empty map and counts as known.
    if (it == json.end() || !it->is_object())
        return std::nullopt;
    TextMap variables;
    for (auto member = it->begin(); member != it->end(); ++member)
        variables.set(
            member.key(), member->is_string() ? member->get<std::string>() : writeJsonCompact(*member));
    return variables;
}

// The members of a metadata file that the record does not know, carried along in `extra`.
Json extraMembers(const Json& json, std::initializer_list<std::string_view> known)
{
    if (!json.is_object())
        return nullptr;
    // Skipping a key marks it as handled, so what extra() returns is the remainder.
    json_record::FieldReader reader(json);
    for (const std::string_view key : known)
        reader.skip(key);
    return reader.extra();
}

std::string messageOf(const std::exception& e, std::string_view fallback)
{
    // An error whose message is empty would otherwise reach the user as a blank line.
    const std::string_view what = e.what();
    return what.empty() ? std::string(fallback) : std::string(what);
}

} // namespace

// Keeps only a reference to files, so the file system must outlive the reader.
WorkspaceReader::WorkspaceReader(const FileSystem& files, WorkspaceLogSink log)
    : m_files(files)
    , m_log(std::move(log))
{
}

void WorkspaceReader::log(WorkspaceLogLevel level, std::string line) const
{
    // Calling an empty std::function throws, and an exception from the log call in import's catch
    // block would escape import.
    if (m_log)
        m_log(level, line);
}

WorkspaceValidation WorkspaceReader::validate(const std::string& folder) const
{
    WorkspaceValidation result;
    try {
        const std::string workspaceFile = joinPath(folder, { kWorkspaceFile });
        // Stays when workspace.json is missing or unreadable; a file that parses but has no text
        // name gives "Imported Workspace" instead.
        result.workspaceName = "Unknown Workspace";
        if (!m_files.exists(workspaceFile)) {
            result.errors.emplace_back("Missing workspace.json - this may not be a valid Brindlet workspace");
        } else if (const auto json = readJsonAt(m_files, workspaceFile); !json) {
            result.errors.emplace_back("Failed to parse workspace.json");
        } else {
            result.workspaceName = textMember(*json, "name").value_or("Imported Workspace");
            const auto type = textMember(*json, "type");
            // An absent type compares unequal to both strings, so it is reported too. Errors are
            // collected without returning, so one run lists the problems of all parts.
            if (type != std::string(kWorkspaceType) && type != std::string(kOldWorkspaceType))
                result.errors.push_back(
                    "workspace.json does not have type \"" + std::string(kWorkspaceType) + "\"");
        }

        const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
        if (m_files.exists(collectionsDir)) {
            result.hasCollections = true;
            const auto entries = m_files.readDir(collectionsDir);
            // Thrown rather than added to errors, so the catch block below discards the partial
            // findings.
            if (!entries)
                throw std::runtime_error(entries.error().message);
            for (const DirEntry& entry : *entries) {
                if (!entry.is_dir)
                    continue;
                ++result.collectionCount;
                const auto meta = readJsonAt(m_files, joinPath(entry.path, { kCollectionFile }));
                // A folder without readable metadata is still counted, under its directory name,
                // although readCollection will skip it. The count here can therefore exceed the
                // number imported.
                result.collectionNames.push_back(
                    (meta ? textMember(*meta, "name") : std::nullopt).value_or(entry.name));
            }
        }

        const std::string manifestFile = joinPath(folder, { kEnvironmentsFolder, kManifestFile });
        if (m_files.exists(manifestFile)) {
            result.hasEnvironments = true;
            const auto manifest = readJsonAt(m_files, manifestFile);
            // Points into manifest, which must stay alive as long as list is used.
            const Json* list = manifest && manifest->is_object() && manifest->contains("environments")
                    && (*manifest)["environments"].is_array()
                ? &(*manifest)["environments"]
                : nullptr;
            if (!list) {
                result.errors.emplace_back("Failed to parse environments/_manifest.json");
            } else {
                result.environmentCount = static_cast<int>(list->size());
                // A missing name adds an empty string, which keeps the names in step with
                // environmentCount.
                for (const Json& entry : *list)
                    result.environmentNames.push_back(textMember(entry, "name").value_or(""));
            }
        }

        // Presence is what counts here: an empty "collections/" folder is enough to avoid this
        // error.
        if (!result.hasCollections && !result.hasEnvironments)
            result.errors.emplace_back("No collections or environments found in workspace");
    } catch (const std::exception& e) {
        // Starts over so that no half-filled counts or names remain. This leaves workspaceName
        // empty, a case import replaces with its own default.
        result = WorkspaceValidation {};
        result.errors.push_back(messageOf(e, "Unknown error validating workspace"));
    }
    // Set after the catch block so that it holds for both ways out.
    result.valid = result.errors.empty();
    return result;
}

WorkspaceImportResult WorkspaceReader::import(const std::string& folder) const
{
    WorkspaceImportResult result;
    try {
        // A failed validation does not stop the import; its errors become warnings and whatever
        // can be read is still built.
        const WorkspaceValidation validation = validate(folder);
        if (!validation.valid)
            result.warnings = validation.errors;
        result.workspaceName
            = validation.workspaceName.empty() ? "Imported Workspace" : validation.workspaceName;

        const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
        if (m_files.exists(collectionsDir)) {
            const auto entries = m_files.readDir(collectionsDir);
            if (!entries)
                throw std::runtime_error(entries.error().message);
            for (const DirEntry& entry : *entries) {
                if (!entry.is_dir)
                    continue;
                // A collection that cannot be read returns nullopt and is left out, and the loop
                // goes on with the next one.
                if (auto collection = readCollection(entry.path, result.stats)) {
                    result.collections.push_back(std::move(*collection));
                    ++result.stats.collections;
                }
            }
        }

        const std::string environmentsDir = joinPath(folder, { kEnvironmentsFolder });
        // Tests for the folder, not the manifest, so a folder without a manifest still gets its
        // warning from readEnvironments.
        if (m_files.exists(environmentsDir))
            readEnvironments(environmentsDir, result);
        result.success = true;
    } catch (const std::exception& e) {
        // Collections built before the exception stay in the result, so callers must look at
        // success to know whether it is complete.
        result.success = false;
        result.workspaceName = "Unknown";
        result.error = messageOf(e, "Unknown error during import");
        log(WorkspaceLogLevel::Error, "[Workspace Import] Error: " + *result.error);
    }
    return result;
}

std::optional<Collection> WorkspaceReader::readCollection(
    const std::string& directory, WorkspaceStats& stats) const
{
    const std::string metaFile = joinPath(directory, { kCollectionFile });
    if (!m_files.exists(metaFile)) {
        log(WorkspaceLogLevel::Warning, "[Workspace Import] No _collection.json in: " + directory);
        return std::nullopt;
    }
    // Counted apart and added only on success: if three requests were read before a subfolder
    // failed, none of them shows up in the import's totals.
    WorkspaceStats counted;
    const auto meta = readJsonAt(m_files, metaFile);
    // Metadata that is missing or not an object becomes an error as well, so both kinds of failure
    // share the log line below.
    auto items = meta && meta->is_object() ? readItems(directory, &*meta, counted, 0)
                                           : Result<std::vector<CollectionNode>>(std::unexpected(Error {}));
    if (!items) {
        const std::string& cause = items.error().message;
        log(WorkspaceLogLevel::Error,
            "[Workspace Import] Failed to import collection: " + directory
                + (cause.empty() ? "" : ": " + cause));
        return std::nullopt;
    }
    stats.requests += counted.requests;
    stats.folders += counted.folders;
    Collection collection;
    // Items hold a value only if meta was an object, so meta can be dereferenced from here on.
    collection.id = idOrNew(*meta);
    collection.name = textMember(*meta, "name").value_or("");
    collection.description = descriptionOf(*meta);
    collection.items = std::move(*items);
    const std::optional<TextMap> variables = variablesOf(*meta);
    collection.variables = variables.value_or(TextMap {});
    // The writer sets "created", "modified" and "order" itself, so they are listed as known and
    // kept out of extra.
    collection.extra = variables
        ? extraMembers(*meta, { "id", "name", "description", "variables", "created", "modified", "order" })
        : extraMembers(*meta, { "id", "name", "description", "created", "modified", "order" });
    return collection;
}

Result<std::vector<CollectionNode>> WorkspaceReader::readItems(
    const std::string& directory, const Json* meta, WorkspaceStats& stats, std::size_t depth) const
{
    // The collection's own folder has depth 0, so a folder at depth kMaxFolderNesting is still
    // read and the next one down fails. The check comes before the listing and also bounds the
    // recursion.
    if (depth > kMaxFolderNesting)
        return std::unexpected(Error::make("too_deep",
            "its folders are nested deeper than " + std::to_string(kMaxFolderNesting) + " levels"));
    const auto entries = m_files.readDir(directory);
    if (!entries)
        return std::unexpected(entries.error());

    // Pairs a node with its name in the form used by `order`, as the node itself does not keep its
    // file name.
    struct Built {
        CollectionNode node;
        std::string key;
    };
    std::vector<Built> built;
    // Requests are gathered before folders, which is the order they keep when the metadata gives
    // none.
    for (const DirEntry& entry : *entries) {
        if (entry.is_dir || !entry.name.ends_with(".json") || entry.name.starts_with('_'))
            continue;
        const auto json = readJsonAt(m_files, entry.path);
        // Invalid JSON and JSON that does not fit the record end in the same warning, and only
        // this file is lost.
        auto item = json && json->is_object() ? recordFromJson<RequestItem>(*json)
                                              : Result<RequestItem>(std::unexpected(Error {}));
        if (!item) {
            log(WorkspaceLogLevel::Warning, "[Workspace Import] Failed to parse request file: " + entry.path);
            continue;
        }
        if (item->id.empty())
            item->id = newIdOrThrow();
        // Tests for the key, so a name stored as "" is kept. The 5 is the length of ".json":
        // "get-user.json" gives "get-user".
        if (!json->contains("name"))
            item->name = entry.name.substr(0, entry.name.size() - 5);
        // A file without a request still names one; it opens as a new, empty request.
        if (!json->contains("request"))
            item->request = makeEmptyRequest();
        built.push_back({ CollectionNode { std::move(*item) }, entry.name });
        ++stats.requests;
    }
    for (const DirEntry& entry : *entries) {
        if (!entry.is_dir)
            continue;
        const auto folderMeta = readJsonAt(m_files, joinPath(entry.path, { kFolderFile }));
        // Unlike a collection, a folder needs no metadata: an empty object leads to a new id, the
        // directory name and no order.
        const Json metaJson = folderMeta && folderMeta->is_object() ? *folderMeta : Json::object();
        auto children = readItems(entry.path, &metaJson, stats, depth + 1);
        // An error from a subfolder is passed up through each level, so it costs the whole
        // collection, not just this branch.
        if (!children)
            return std::unexpected(children.error());
        Folder folder;
        folder.id = idOrNew(metaJson);
        folder.name = textMember(metaJson, "name").value_or(entry.name);
        folder.description = descriptionOf(metaJson);
        folder.items = std::move(*children);
        const std::optional<TextMap> variables = variablesOf(metaJson);
        folder.variables = variables.value_or(TextMap {});
        folder.extra = variables
            ? extraMembers(metaJson, { "id", "name", "description", "variables", "order" })
            : extraMembers(metaJson, { "id", "name", "description", "order" });
        // The "/" matches orderEntry and keeps a folder "a.json" apart from a request file of that
        // name.
        built.push_back({ CollectionNode { std::move(folder) }, entry.name + "/" });
        ++stats.folders;
    }

    // Nodes follow the metadata's `order`; those it does not list keep their place after them.
    std::vector<std::string> order;
    if (meta && meta->is_object()) {
        if (const auto it = meta->find("order"); it != meta->end() && it->is_array())
            for (const Json& entry : *it)
                if (entry.is_string())
                    order.push_back(entry.get<std::string>());
    }
    if (!order.empty()) {
        // An unlisted key is not found and ranks as order.size(), behind the listed ones. With
        // order "b.json", "a/", the keys "a.json", "b.json", "a/" rank 2, 0, 1 and end up as
        // "b.json", "a/", "a.json". The sort must be stable to keep unlisted nodes in reading
        // order.
        const auto rank = [&](const Built& node) {
            return static_cast<std::size_t>(std::ranges::find(order, node.key) - order.begin());
        };
        std::ranges::stable_sort(built, {}, rank);
    }
    std::vector<CollectionNode> nodes;
    nodes.reserve(built.size());
    for (Built& node : built)
        nodes.push_back(std::move(node.node));
    return nodes;
}

void WorkspaceReader::readEnvironments(const std::string& directory, WorkspaceImportResult& result) const
{
    const std::string manifestFile = joinPath(directory, { kManifestFile });
    if (!m_files.exists(manifestFile)) {
        result.warnings.emplace_back("No environments/_manifest.json found");
        return;
    }
    const auto manifest = readJsonAt(m_files, manifestFile);
    const Json* list = manifest && manifest->is_object() && manifest->contains("environments")
            && (*manifest)["environments"].is_array()
        ? &(*manifest)["environments"]
        : nullptr;
    if (!list) {
        result.warnings.emplace_back("Failed to parse environments manifest");
        return;
    }
    for (const Json& entry : *list) {
        const auto file = textMember(entry, "file");
        // An entry without a text "file" ends the reading; environments added before it stay in
        // the result.
        if (!file) {
            result.warnings.emplace_back("Failed to parse environments manifest");
            return;
        }
        Environment environment;
        environment.id = idOrNew(entry);
        environment.name = textMember(entry, "name").value_or("");
        environment.extra = extraMembers(entry, { "id", "name", "file", "description" });
        const std::string path = joinPath(directory, { *file });
        // Only a plain name directly in this folder is looked up; the name tests come first, so
        // exists is not asked about the others. The workspace's .gitignore excludes the .env
        // files, so a missing one is expected in a fresh checkout.
        if (file->find('/') != std::string::npos || *file == "." || *file == ".." || file->empty()
            || !m_files.exists(path)) {
            result.warnings.push_back("Environment file not found (may be gitignored): " + *file);
        } else if (const auto text = m_files.readFile(path); !text) {
            result.warnings.push_back("Could not read environment file: " + *file);
        } else {
            environment.variables = parseWorkspaceEnvText(*text);
        }
        // Added even when its file was missing or unreadable, so the id and name survive with no
        // variables.
        result.environments.push_back(std::move(environment));
        ++result.stats.environments;
    }
}

} // namespace brindlet
