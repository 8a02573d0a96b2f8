/*
 * Runs the workspace commands export, import and validate. Export gathers the given collections
 * and environments in memory, rejects clashing names, checks the target folder, merges in what a
 * workspace already there holds, and only then writes. Import goes the other way: it writes one
 * chosen collection, or a file for each collection and environment. Validate reads the folder and
 * prints a summary. Export and import stop at the first error and return what reportBadInput gives
 * for it.
 */
#include "cli/CollectionInput.h"
#include "cli/CommandIo.h"
#include "cli/EnvironmentInput.h"
#include "cli/ExitStatus.h"
#include "cli/Verbs.h"
#include "cli/WorkspaceInput.h"
#include "core/formats/NativeFiles.h"
#include "core/formats/TextUtil.h"
#include "core/host/FileIo.h"
#include "core/host/LocalFileSystem.h"
#include "core/workspace/WorkspaceLayout.h"
#include "core/workspace/WorkspaceWriter.h"

#include <filesystem>
#include <ostream>
#include <set>

namespace brindlet::cli {
namespace {

constexpr std::string_view kExport = "workspace export";
constexpr std::string_view kImport = "workspace import";
constexpr std::string_view kValidate = "workspace validate";

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

// The folder an export may write into: a new or empty one, or a workspace folder, read back so
// that the export keeps its name and environments. Any other folder holds the user's own files.
Result<std::optional<WorkspaceImportResult>> exportTarget(CliContext& context, const std::string& folder)
{
    // An error result forbids the export, an empty optional means a fresh folder, and a filled one
    // carries the workspace to merge. `error` keeps the filesystem calls from throwing; its value
    // is not looked at.
    std::error_code error;
    if (!std::filesystem::exists(folder, error) || std::filesystem::is_empty(folder, error))
        return std::optional<WorkspaceImportResult>();
    if (!isFolder(folder))
        return std::unexpected(badInput("\"" + folder + "\" is a file, not a folder"));
    if (!std::filesystem::exists(std::filesystem::path(folder) / workspace_layout::kWorkspaceFile, error))
        return std::unexpected(badInput("\"" + folder
            + "\" holds other files and is not a workspace folder; export into a new or empty folder"));
    // A workspace that cannot be read stops the export, since its name and environments could not
    // be carried over.
    auto existing = readWorkspaceFolder(context, kExport, folder);
    if (!existing)
        return std::unexpected(existing.error());
    return std::optional<WorkspaceImportResult>(std::move(*existing));
}

// Names are unique without regard to letter case; a workspace of two "Shop"s could not be run by name.
template <typename Record>
std::optional<Error> nameClash(const std::vector<Record>& records, std::string_view kind)
{
    // insert() reports false when the lowered name is already there. With "Shop" followed by
    // "shop", the second is refused and the message shows "shop", the spelling met last.
    std::set<std::string> seen;
    for (const Record& record : records)
        if (!seen.insert(toLowerAscii(record.name)).second)
            return badInput("two " + std::string(kind) + "s are named \"" + record.name + "\"");
    return std::nullopt;
}

// `fileName`, or the first of "stem-2.json", "stem-3.json", … not yet in `taken`.
std::string unusedFileName(std::set<std::string>& taken, const std::string& fileName)
{
    // With "api.json" and "api-2.json" taken, n = 2 gives "api-2.json", which is refused, and n =
    // 3 gives "api-3.json". Each try starts from the original name, so suffixes do not pile up.
    // The name that is returned has also been added to `taken`.
    const std::size_t dot = fileName.rfind('.');
    std::string candidate = fileName;
    for (int n = 2; !taken.insert(candidate).second; ++n)
        candidate = fileName.substr(0, dot) + "-" + std::to_string(n) + fileName.substr(dot);
    return candidate;
}

} // namespace

// The first positional is the target folder and the others are collection sources, so the list
// must hold at least the folder.
int runWorkspaceExport(const Arguments& arguments, CliContext& context)
{
    const std::string& folder = arguments.positionals.front();
    std::vector<Collection> collections;
    for (std::size_t i = 1; i < arguments.positionals.size(); ++i) {
        const std::string& source = arguments.positionals[i];
        const auto text = readInputText(context, source);
        if (!text)
            return reportBadInput(context, kExport, text.error());
        auto loaded = loadCollection(*text, "auto");
        if (!loaded)
            return reportBadInput(
                context, kExport, Error::make("bad_input", "\"" + source + "\": " + loaded.error().message));
        // printSkipped gets the whole load result, so it has to run before the collection is moved
        // out of it.
        printSkipped(context.err, kExport, *loaded);
        collections.push_back(std::move(loaded->collection));
    }
    std::vector<Environment> environments;
    for (const std::string& path : arguments.all("env")) {
        auto environment = readEnvironmentFile(context, path);
        if (!environment)
            return reportBadInput(context, kExport, environment.error());
        environments.push_back(std::move(*environment));
    }
    // Clashes are checked among the given inputs before the folder is looked at. Environments kept
    // from the folder join later and are filtered by name, so they cannot bring in a new clash.
    if (const auto clash = nameClash(collections, "collection"))
        return reportBadInput(context, kExport, *clash);
    if (const auto clash = nameClash(environments, "environment"))
        return reportBadInput(context, kExport, *clash);
    auto existing = exportTarget(context, folder);
    if (!existing)
        return reportBadInput(context, kExport, existing.error());
    // The name comes from --name if given, else from the workspace already in the folder, else
    // from the default in WorkspaceExportOptions.
    std::string name = arguments.value("name").value_or(WorkspaceExportOptions {}.workspaceName);
    // The Result was checked above; this tests the optional inside it. Given an --env file "Prod"
    // and a folder holding "prod" and "Dev", the new "Prod" takes the place of the old one and
    // "Dev" is carried over.
    if (*existing) {
        if (!arguments.has("name"))
            name = (*existing)->workspaceName;
        // Environment values are kept out of version control, so the folder may hold the only copy.
        for (Environment& kept : (*existing)->environments)
            if (!findEnvironmentNamed(environments, kept.name))
                environments.push_back(std::move(kept));
    }

    const LocalFileSystem files;
    WorkspaceLogLines log;
    const WorkspaceExportResult written
        = WorkspaceWriter(files, context.nowMs, log.sink())
              .writeWorkspaceFolder(folder, name, collections, environments, !arguments.has("no-env-values"));
    for (const auto& [level, line] : log.lines)
        reportWarning(context, kExport, line);
    if (!written.success)
        return reportBadInput(context, kExport,
            badInput("cannot write the workspace folder \"" + folder
                + "\": " + written.error.value_or("unknown error")));
    const WorkspaceStats& stats = written.stats;
    context.out << "Wrote workspace \"" << name << "\" to " << folder << ": " << stats.collections
                << " collections, " << stats.folders << " folders, " << stats.requests << " requests, "
                << stats.environments << " environments\n";
    return kExitOk;
}

int runWorkspaceImport(const Arguments& arguments, CliContext& context)
{
    const std::string& folder = arguments.positionals.front();
    const auto outPath = arguments.value("out");
    const auto collectionName = arguments.value("collection");
    // Past this check, a missing --collection means that --out is set, which is what makes the
    // later uses of *outPath valid.
    if (!collectionName && !outPath)
        return reportBadInput(context, kImport,
            badInput(
                "name a --collection to write, or an --out folder for every collection and environment"));
    auto workspace = readWorkspaceFolder(context, kImport, folder);
    if (!workspace)
        return reportBadInput(context, kImport, workspace.error());

    if (collectionName) {
        const auto collection = takeWorkspaceCollection(*workspace, collectionName);
        if (!collection)
            return reportBadInput(context, kImport, collection.error());
        // Here --out may be absent and is passed on as it is; without --collection it names a
        // folder instead.
        if (auto written
            = writeOutputText(context, nativeCollectionFile(*collection, context.nowMs).text, outPath);
            !written)
            return reportBadInput(context, kImport, written.error());
        return kExitOk;
    }

    std::error_code error;
    std::filesystem::create_directories(*outPath, error);
    // create_directories returns false for a folder that already exists, so its return value is no
    // sign of failure. The error code and isFolder decide.
    if (error || !isFolder(*outPath))
        return reportBadInput(context, kImport, badInput("cannot create the folder \"" + *outPath + "\""));
    struct OutFile {
        std::string name;
        std::string fileName;
        std::string text;
        FileAccess access;
    };
    // Every file name and text is prepared before the first write. If a write fails, the files
    // written before it stay in place.
    std::vector<OutFile> outFiles;
    // One set serves collections and environments, so an environment is not given a file name that
    // a collection already has.
    std::set<std::string> taken;
    for (const Collection& collection : workspace->collections)
        outFiles.push_back({ collection.name, unusedFileName(taken, collectionFileName(collection.name)),
            nativeCollectionFile(collection, context.nowMs).text, FileAccess::Default });
    // Environment files hold the values, tokens among them.
    for (const Environment& environment : workspace->environments)
        outFiles.push_back({ environment.name, unusedFileName(taken, environmentFileName(environment.name)),
            nativeEnvironmentFile(environment).text, FileAccess::OwnerOnly });
    for (const OutFile& file : outFiles) {
        const std::string path = (std::filesystem::path(*outPath) / file.fileName).string();
        if (auto written = writeFileAtomically(path, file.text, file.access); !written)
            return reportBadInput(
                context, kImport, badInput("cannot write \"" + path + "\": " + written.error().message));
        context.out << "Wrote \"" << file.name << "\" to " << path << '\n';
    }
    return kExitOk;
}

int runWorkspaceValidate(const Arguments& arguments, CliContext& context)
{
    const std::string& folder = arguments.positionals.front();
    // A path that is not a folder is reported as bad input. A folder with problems still gets its
    // summary, then the problems on the error stream and kExitFailed.
    if (!isFolder(folder))
        return reportBadInput(context, kValidate, badInput("\"" + folder + "\" is not a folder"));
    const LocalFileSystem files;
    const WorkspaceValidation validation = WorkspaceReader(files).validate(folder);
    context.out << "Workspace \"" << validation.workspaceName << "\"\n"
                << "collections (" << validation.collectionCount
                << "): " << quotedList(validation.collectionNames) << "\nenvironments ("
                << validation.environmentCount << "): " << quotedList(validation.environmentNames) << '\n'
                << (validation.valid ? "valid" : "not valid") << '\n';
    for (const std::string& problem : validation.errors)
        context.err << "brindlet-cli " << kValidate << ": " << problem << '\n';
    return validation.valid ? kExitOk : kExitFailed;
}

} // namespace brindlet::cli
