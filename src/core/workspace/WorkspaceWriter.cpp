/*
 * Turns collections and environments into a folder of JSON and .env files, and leaves a file alone
 * when its text would not change. A whole-workspace write goes through the workspace file, the
 * collection folders and then the environments, stopping at the first failed write; the
 * single-item writes reuse the same helpers. Names are worked out for a whole list and passed
 * along by index, so the recorded order, the paths written and the clean-up agree. Clean-up
 * failures only become warnings, while failed writes travel back as Result values and end up as
 * the error text of the outcome.
 */
#include "core/workspace/WorkspaceWriter.h"

#include "core/formats/EnvFile.h"
#include "core/host/FileSystem.h"
#include "core/workspace/JsonFiles.h"
#include "core/workspace/WorkspaceLayout.h"
#include "core/workspace/WorkspacePaths.h"

#include <algorithm>

namespace brindlet {

using namespace workspace_layout;

namespace {

// An error may carry no message; the fallback keeps a failed outcome from holding an empty text.
std::string failureText(const Error& error, std::string_view fallback)
{
    return error.message.empty() ? std::string(fallback) : error.message;
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::ranges::find(names, name) != names.end();
}

// The second line of a ".env" file, which says when it was written.
std::string_view generatedLine(std::string_view text)
{
    // For "# A\n# Generated: X\nK=1" `start` is 3, and the line runs from 4 up to the next
    // newline, giving "# Generated: X". The result is a view into `text`, which writeEnvFile
    // relies on to find the line's offset.
    const std::size_t start = text.find('\n');
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = text.find('\n', start + 1);
    const std::string_view line
        = text.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    // Any other second line gives an empty view, which writeEnvFile takes to mean there is no time
    // to keep.
    return line.starts_with("# Generated: ") ? line : std::string_view {};
}

} // namespace

// The file system is held by reference and must outlive the writer. The one `nowMs` is used for
// all stamps, so files rewritten in the same run carry the same time.
WorkspaceWriter::WorkspaceWriter(const FileSystem& files, std::int64_t nowMs, WorkspaceLogSink log)
    : m_files(files)
    , m_nowMs(nowMs)
    , m_log(std::move(log))
{
}

// A file that is missing or cannot be read counts as changed, so the write is tried and its error
// is the one returned.
Result<void> WorkspaceWriter::writeIfChanged(const std::string& path, std::string_view contents) const
{
    if (const auto current = m_files.readFile(path); current && *current == contents)
        return {};
    return m_files.writeFile(path, contents);
}

// `json` holds "created" and `changeStamp` as of now; the file's own stamps win unless
// something else changed, and then only its "created" stays.
Result<void> WorkspaceWriter::writeStampedJson(
    const std::string& path, Json json, std::string_view changeStamp) const
{
    const auto current = m_files.readFile(path);
    // A read error is passed on as if parsing had failed, so the single test below sends missing,
    // broken and non-object files alike to a plain write with fresh stamps.
    const auto old = current ? parseJson(*current) : Result<Json>(std::unexpected(current.error()));
    if (old && old->is_object()) {
        Json unchanged = json;
        for (const std::string_view stamp : { std::string_view("created"), changeStamp }) {
            // Only string stamps are taken over; where the old one is missing or of another type,
            // the new value stays.
            if (const auto kept = old->find(stamp); kept != old->end() && kept->is_string())
                unchanged[stamp] = *kept;
        }
        std::string text = writeJsonFile(unchanged);
        // Whole texts are compared, so the same data in other formatting is rewritten too. Say a
        // file was created at 100 and modified at 200, and now is 900: with nothing else changed
        // the trial text carries 100 and 200, matches and is left alone; after a rename the file
        // gets created 100 and modified 900.
        if (text == *current)
            return {};
        json["created"] = unchanged["created"];
    }
    return m_files.writeFile(path, writeJsonFile(json));
}

void WorkspaceWriter::warn(std::string line) const
{
    // The sink is optional and empty by default.
    if (m_log)
        m_log(WorkspaceLogLevel::Warning, line);
}

WorkspaceExportResult WorkspaceWriter::writeWorkspaceFolder(const std::string& folder, std::string_view name,
    const std::vector<Collection>& collections, const std::vector<Environment>& environments,
    bool includeEnvironmentValues) const
{
    WorkspaceExportResult result;
    result.path = folder;
    // Running the steps in a lambda lets each one leave at the first failure with its error, while
    // `result` keeps the counts reached so far.
    const auto run = [&]() -> Result<void> {
        if (auto done = m_files.createDir(folder); !done)
            return done;
        if (auto done = writeStampedJson(
                joinPath(folder, { kWorkspaceFile }), workspaceFileJson(name, m_nowMs), "exported");
            !done)
            return done;
        if (auto done = writeIfChanged(joinPath(folder, { kGitignoreFile }), kGitignoreText); !done)
            return done;

        const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
        if (auto done = m_files.createDir(collectionsDir); !done)
            return done;
        // Names are chosen for the whole list at once; name i belongs to collection i, in the
        // clean-up as in the loop.
        const std::vector<std::string> collectionNames = collectionFolderNames(collections);
        // Only folders are removed here, so loose files beside the collection folders stay.
        removeStaleEntries(collectionsDir, collectionNames, true, false,
            "[Workspace Export] Error cleaning up stale collections: ");
        for (std::size_t i = 0; i < collections.size(); ++i) {
            if (auto done = writeCollectionFolder(
                    collections[i], joinPath(collectionsDir, { collectionNames[i] }), result.stats);
                !done)
                return done;
            // Counted once the folder is complete, whereas `requests` and `folders` may already
            // include parts of a collection that failed midway.
            ++result.stats.collections;
        }

        // The manifest is rewritten even when it lists nothing, so a reader never finds
        // environments that were deleted.
        const std::string environmentsDir = joinPath(folder, { kEnvironmentsFolder });
        const std::vector<std::string> fileNames = environmentFileNames(environments);
        // With no environments and no folder yet, nothing is created, and the clean-up below
        // returns early for the missing folder.
        if (!environments.empty() || m_files.exists(environmentsDir)) {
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
        // Counts the environments in the manifest, even when their values are left out.
        result.stats.environments = static_cast<int>(environments.size());
        // The names of all current environments are expected whether or not values were written,
        // so an export without values keeps the .env files they already have.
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
    // The slug is used only for the folder; the name itself goes unchanged into the workspace
    // file.
    return writeWorkspaceFolder(joinPath(target, { slugifyName(options.workspaceName) }),
        options.workspaceName, collections, environments, options.includeEnvironmentValues);
}

WorkspaceWriteResult WorkspaceWriter::writeCollection(const Collection& collection,
    const std::vector<Collection>& allCollections, const std::string& folder) const
{
    const std::string collectionsDir = joinPath(folder, { kCollectionsFolder });
    const std::vector<std::string> names = collectionFolderNames(allCollections);
    // Searched by id, since names can clash. A collection that is not in the list falls back to
    // the slug of its own name.
    const auto position = std::ranges::find(allCollections, collection.id, &Collection::id);
    const std::string name = position == allCollections.end()
        ? slugifyName(collection.name)
        : names[static_cast<std::size_t>(position - allCollections.begin())];
    // writeCollectionFolder needs counters, but this outcome has no place for them.
    WorkspaceStats ignored;
    auto done = m_files.createDir(collectionsDir);
    if (done)
        done = writeCollectionFolder(collection, joinPath(collectionsDir, { name }), ignored);
    if (!done)
        return { false, failureText(done.error(), "Unknown error") };
    // Runs only after the new folder was written, so a failed write leaves the folder under the
    // earlier name in place. Trouble in this step is logged and the outcome stays a success.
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
    // Each step runs only if the one before succeeded, so `done` ends up with the first error. The
    // manifest is built from the full list, which keeps the other environments in it although only
    // this one's .env file is written.
    auto done = m_files.createDir(environmentsDir);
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
    // The same names go into the collection file's order and on to writeItems, so the order
    // entries match the paths on disk.
    const std::vector<std::string> names = nodeEntryNames(collection.items);
    Json order = Json::array();
    for (std::size_t i = 0; i < names.size(); ++i)
        order.push_back(orderEntry(collection.items[i], names[i]));
    if (auto done = m_files.createDir(directory); !done)
        return done;
    if (auto done = writeStampedJson(joinPath(directory, { kCollectionFile }),
            collectionFileJson(collection, order, m_nowMs), "modified");
        !done)
        return done;
    return writeItems(collection.items, names, directory, stats);
}

// Writes one level of the tree and calls itself for each folder; `names[i]` must belong to
// `items[i]`. The counters rise for unchanged files too.
Result<void> WorkspaceWriter::writeItems(const std::vector<CollectionNode>& items,
    const std::vector<std::string>& names, const std::string& directory, WorkspaceStats& stats) const
{
    std::vector<std::string> expected = names;
    // These two are not items, so without them the clean-up would delete the collection or folder
    // file that the caller has just written.
    expected.emplace_back(kCollectionFile);
    expected.emplace_back(kFolderFile);
    // Both kinds of entry are cleared, so anything in the directory that is not a current item
    // goes, a file added by hand included.
    removeStaleEntries(directory, expected, true, true, "[Workspace Export] Error cleaning up stale items: ");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string path = joinPath(directory, { names[i] });
        if (items[i].isFolder()) {
            const Folder& folder = items[i].folder();
            // The child names are worked out before descending because the folder file records
            // them as its order.
            const std::vector<std::string> childNames = nodeEntryNames(folder.items);
            Json order = Json::array();
            for (std::size_t c = 0; c < childNames.size(); ++c)
                order.push_back(orderEntry(folder.items[c], childNames[c]));
            if (auto done = m_files.createDir(path); !done)
                return done;
            // folderFileJson takes no time, so a plain text comparison is enough here.
            if (auto done = writeIfChanged(
                    joinPath(path, { kFolderFile }), writeJsonFile(folderFileJson(folder, order)));
                !done)
                return done;
            ++stats.folders;
            if (auto done = writeItems(folder.items, childNames, path, stats); !done)
                return done;
        } else {
            if (auto done = writeIfChanged(path, writeJsonFile(Json(items[i].requestItem()))); !done)
                return done;
            ++stats.requests;
        }
    }
    return {};
}

Result<void> WorkspaceWriter::writeManifest(const std::vector<Environment>& environments,
    const std::vector<std::string>& fileNames, const std::string& directory) const
{
    // The callers write .env files into this directory afterwards, so the manifest has to come
    // first.
    if (auto done = m_files.createDir(directory); !done)
        return done;
    return writeIfChanged(
        joinPath(directory, { kManifestFile }), writeJsonFile(manifestJson(environments, fileNames)));
}

Result<void> WorkspaceWriter::writeEnvFile(const Environment& environment, const std::string& path) const
{
    // The time it was written stays while the rest of the file is unchanged.
    std::string text = writeWorkspaceEnvText(environment, m_nowMs);
    if (const auto current = m_files.readFile(path); current) {
        const std::string_view written = generatedLine(*current);
        const std::string_view now = generatedLine(text);
        // Unless both texts have the line there is no time to carry over, and the file is written
        // anew.
        if (!written.empty() && !now.empty()) {
            std::string unchanged = text;
            // `now` points into `text`, so the pointer difference is the line's offset, which
            // holds for the copy as well. In "# Env\n# Generated: A\nK=1" the offset is 6 and 14
            // characters are replaced; the old line may differ in length.
            unchanged.replace(static_cast<std::size_t>(now.data() - text.data()), now.size(), written);
            if (unchanged == *current)
                return {};
        }
    }
    return m_files.writeFile(path, text);
}

void WorkspaceWriter::removeStaleEntries(const std::string& directory,
    const std::vector<std::string>& expected, bool folders, bool files, std::string_view context) const
{
    // A directory that was never made holds nothing stale, so it gives no warning.
    if (!m_files.exists(directory))
        return;
    const auto report
        = [&](const Error& error) { warn(std::string(context) + failureText(error, "Unknown error")); };
    const auto entries = m_files.readDir(directory);
    if (!entries) {
        report(entries.error());
        return;
    }
    for (const DirEntry& entry : *entries) {
        // Expected names stay whatever their kind. With `folders` true and `files` false, as for
        // the collections, an unlisted folder is removed and an unlisted file is kept.
        if (listed(expected, entry.name) || (entry.is_dir ? !folders : !files))
            continue;
        const auto removed = entry.is_dir ? m_files.removeDir(entry.path) : m_files.removeFile(entry.path);
        if (!removed) {
            report(removed.error());
            // The first failed removal ends the clean-up, so a call logs at most one warning; the
            // entries after it stay for now.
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
        // An earlier folder is recognised by the id in its collection file, since its old name is
        // not known here. A folder without a readable collection file is left alone.
        const auto meta = readJsonAt(m_files, joinPath(entry.path, { kCollectionFile }));
        // The ids are compared as JSON values, so a missing one, which reads as null, or one of
        // another type counts as a different collection.
        if (!meta || !meta->is_object() || meta->value("id", Json()) != Json(collection.id))
            continue;
        // A failure is logged and the loop goes on, so further folders of the same collection
        // still get their turn.
        if (const auto removed = m_files.removeDir(entry.path); !removed)
            warn("[Workspace Export] Error cleaning up stale collections: "
                + failureText(removed.error(), "Unknown error"));
    }
}

} // namespace brindlet
