#include "core/workspace/WorkspaceWriter.h"

#include "core/formats/EnvFile.h"
#include "core/workspace/WorkspaceFiles.h"
#include "core/workspace/WorkspaceLayout.h"
#include "core/workspace/WorkspacePaths.h"

#include <algorithm>

namespace brindlet {

using namespace workspace_layout;

namespace {

std::string failureText(const Error& error, std::string_view fallback)
{
    return error.message.empty() ? std::string(fallback) : error.message;
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::ranges::find(names, name) != names.end();
}

} // namespace

WorkspaceWriter::WorkspaceWriter(const WorkspaceFiles& files, std::int64_t nowMs, WorkspaceLogSink log)
    : m_files(files)
    , m_nowMs(nowMs)
    , m_log(std::move(log))
{
}

void WorkspaceWriter::warn(std::string line) const
{
    if (m_log)
        m_log(WorkspaceLogLevel::Warning, line);
}

WorkspaceExportResult WorkspaceWriter::writeWorkspaceFolder(const std::string& folder, std::string_view name,
    const std::vector<Collection>& collections, const std::vector<Environment>& environments,
    bool includeEnvironmentValues) const
{
    WorkspaceExportResult result;
    result.path = folder;
    const auto run = [&]() -> Result<void> {
        if (auto done = m_files.ensureFolder(folder); !done)
            return done;
        if (auto done
            = m_files.writeJson(joinPath(folder, { kWorkspaceFile }), workspaceFileJson(name, m_nowMs));
            !done)
            return done;
        if (auto done = m_files.writeFile(joinPath(folder, { kGitignoreFile }), kGitignoreText); !done)
            return done;

        const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
        if (auto done = m_files.ensureFolder(collectionsDir); !done)
            return done;
        const std::vector<std::string> collectionNames = collectionFolderNames(collections);
        removeStaleEntries(collectionsDir, collectionNames, true, false,
            "[Workspace Export] Error cleaning up stale collections: ");
        for (std::size_t i = 0; i < collections.size(); ++i) {
            if (auto done = writeCollectionFolder(
                    collections[i], joinPath(collectionsDir, { collectionNames[i] }), result.stats);
                !done)
                return done;
            ++result.stats.collections;
        }

        // The manifest is rewritten even when it lists nothing, so a reader never finds
        // environments that were deleted.
        const std::string environmentsDir = joinPath(folder, { kEnvironmentsFolder });
        const std::vector<std::string> fileNames = environmentFileNames(environments);
        const auto environmentsExist = m_files.pathExists(environmentsDir);
        if (!environments.empty() || (environmentsExist && *environmentsExist)) {
            if (auto done = writeManifest(environments, fileNames, environmentsDir); !done)
                return done;
        }
        if (includeEnvironmentValues) {
            for (std::size_t i = 0; i < environments.size(); ++i) {
                if (auto done = writeEnvFile(environments[i], joinPath(environmentsDir, { fileNames[i] }));
                    !done)
                    return done;
            }
        }
        result.stats.environments = static_cast<int>(environments.size());
        std::vector<std::string> expected = fileNames;
        expected.emplace_back(kManifestFile);
        removeStaleEntries(environmentsDir, expected, false, true,
            "[Workspace Export] Error cleaning up stale environments: ");
        return {};
    };
    if (const auto done = run(); !done) {
        result.error = failureText(done.error(), "Unknown error occurred");
        if (m_log)
            m_log(WorkspaceLogLevel::Error, "[Workspace Export] Error: " + *result.error);
        return result;
    }
    result.success = true;
    return result;
}

WorkspaceExportResult WorkspaceWriter::exportWorkspaceToFolder(const std::vector<Collection>& collections,
    const std::vector<Environment>& environments, const std::string& target,
    const WorkspaceExportOptions& options) const
{
    return writeWorkspaceFolder(joinPath(target, { slugifyName(options.workspaceName) }),
        options.workspaceName, collections, environments, options.includeEnvironmentValues);
}

WorkspaceWriteResult WorkspaceWriter::writeCollection(const Collection& collection,
    const std::vector<Collection>& allCollections, const std::string& folder) const
{
    const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
    const std::vector<std::string> names = collectionFolderNames(allCollections);
    const auto position = std::ranges::find(allCollections, collection.id, &Collection::id);
    const std::string name = position == allCollections.end()
        ? slugifyName(collection.name)
        : names[static_cast<std::size_t>(position - allCollections.begin())];
    WorkspaceStats ignored;
    auto done = m_files.ensureFolder(collectionsDir);
    if (done)
        done = writeCollectionFolder(collection, joinPath(collectionsDir, { name }), ignored);
    if (!done)
        return { false, failureText(done.error(), "Unknown error") };
    removeEarlierFolders(collection, collectionsDir, name);
    return { true, std::nullopt };
}

WorkspaceWriteResult WorkspaceWriter::writeEnvironment(const Environment& environment,
    const std::vector<Environment>& allEnvironments, const std::string& folder) const
{
    const std::string environmentsDir = joinPath(folder, { kEnvironmentsFolder });
    const std::vector<std::string> fileNames = environmentFileNames(allEnvironments);
    const auto position = std::ranges::find(allEnvironments, environment.id, &Environment::id);
    const std::string fileName = position == allEnvironments.end()
        ? slugifyName(environment.name) + ".env"
        : fileNames[static_cast<std::size_t>(position - allEnvironments.begin())];
    auto done = m_files.ensureFolder(environmentsDir);
    if (done)
        done = writeManifest(allEnvironments, fileNames, environmentsDir);
    if (done)
        done = writeEnvFile(environment, joinPath(environmentsDir, { fileName }));
    if (!done)
        return { false, failureText(done.error(), "Unknown error") };
    return { true, std::nullopt };
}

Result<void> WorkspaceWriter::writeCollectionFolder(
    const Collection& collection, const std::string& directory, WorkspaceStats& stats) const
{
    const std::vector<std::string> names = nodeEntryNames(collection.items);
    Json order = Json::array();
    for (std::size_t i = 0; i < names.size(); ++i)
        order.push_back(orderEntry(collection.items[i], names[i]));
    if (auto done = m_files.ensureFolder(directory); !done)
        return done;
    if (auto done = m_files.writeJson(
            joinPath(directory, { kCollectionFile }), collectionFileJson(collection, order, m_nowMs));
        !done)
        return done;
    return writeItems(collection.items, names, directory, stats);
}

Result<void> WorkspaceWriter::writeItems(const std::vector<CollectionNode>& items,
    const std::vector<std::string>& names, const std::string& directory, WorkspaceStats& stats) const
{
    std::vector<std::string> expected = names;
    expected.emplace_back(kCollectionFile);
    expected.emplace_back(kFolderFile);
    removeStaleEntries(directory, expected, true, true, "[Workspace Export] Error cleaning up stale items: ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string path = joinPath(directory, { names[i] });
        if (items[i].isFolder()) {
            const Folder& folder = items[i].folder();
            const std::vector<std::string> childNames = nodeEntryNames(folder.items);
            Json order = Json::array();
            for (std::size_t c = 0; c < childNames.size(); ++c)
                order.push_back(orderEntry(folder.items[c], childNames[c]));
            if (auto done = m_files.ensureFolder(path); !done)
                return done;
            if (auto done = m_files.writeJson(joinPath(path, { kFolderFile }), folderFileJson(folder, order));
                !done)
                return done;
            ++stats.folders;
            if (auto done = writeItems(folder.items, childNames, path, stats); !done)
                return done;
        } else {
            if (auto done = m_files.writeJson(path, Json(items[i].requestItem())); !done)
                return done;
            ++stats.requests;
        }
    }
    return {};
}

Result<void> WorkspaceWriter::writeManifest(const std::vector<Environment>& environments,
    const std::vector<std::string>& fileNames, const std::string& directory) const
{
    if (auto done = m_files.ensureFolder(directory); !done)
        return done;
    return m_files.writeJson(joinPath(directory, { kManifestFile }), manifestJson(environments, fileNames));
}

Result<void> WorkspaceWriter::writeEnvFile(const Environment& environment, const std::string& path) const
{
    return m_files.writeFile(path, writeWorkspaceEnvText(environment, m_nowMs));
}

void WorkspaceWriter::removeStaleEntries(const std::string& directory,
    const std::vector<std::string>& expected, bool folders, bool files, std::string_view context) const
{
    const auto exists = m_files.pathExists(directory);
    if (!exists || !*exists)
        return;
    const auto report
        = [&](const Error& error) { warn(std::string(context) + failureText(error, "Unknown error")); };
    const auto entries = m_files.readDir(directory);
    if (!entries) {
        report(entries.error());
        return;
    }
    for (const DirEntry& entry : *entries) {
        if (listed(expected, entry.name) || (entry.is_dir ? !folders : !files))
            continue;
        const auto removed = entry.is_dir ? m_files.removeDir(entry.path) : m_files.removeFile(entry.path);
        if (!removed) {
            report(removed.error());
            return;
        }
    }
}

void WorkspaceWriter::removeEarlierFolders(
    const Collection& collection, const std::string& collectionsDir, const std::string& keep) const
{
    const auto entries = m_files.readDir(collectionsDir);
    if (!entries) {
        warn("[Workspace Export] Error cleaning up stale collections: "
            + failureText(entries.error(), "Unknown error"));
        return;
    }
    for (const DirEntry& entry : *entries) {
        if (!entry.is_dir || entry.name == keep)
            continue;
        const auto meta = m_files.readJson(joinPath(entry.path, { kCollectionFile }));
        if (!meta || !meta->is_object() || meta->value("id", Json()) != Json(collection.id))
            continue;
        if (const auto removed = m_files.removeDir(entry.path); !removed)
            warn("[Workspace Export] Error cleaning up stale collections: "
                + failureText(removed.error(), "Unknown error"));
    }
}

} // namespace brindlet
