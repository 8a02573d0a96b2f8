/*
 * Turns a workspace folder on disk into collections and environments that commands can use, with
 * readable errors for the user. readWorkspaceFolder loads the whole folder into one result;
 * takeWorkspaceCollection then moves a single collection out of it, while findEnvironmentNamed
 * points at an environment without taking it. Both lookups go through findNamed, so they share one
 * rule for matching names.
 */
#include "cli/WorkspaceInput.h"

#include "cli/CommandIo.h"
#include "core/formats/TextUtil.h"
#include "core/host/LocalFileSystem.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace brindlet::cli {
namespace {

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

template <typename Record> std::string quotedNames(const std::vector<Record>& records)
{
    std::string names;
    for (const Record& record : records)
        names += (names.empty() ? "\"" : ", \"") + record.name + "\"";
    return names;
}

// Gives the first match, or end() when there is none. The iterator points into `records`, so it is
// valid only while that container stays unchanged.
template <typename Records> auto findNamed(Records& records, std::string_view name)
{
    const std::string wanted = toLowerAscii(name);
    return std::ranges::find_if(
        records, [&](const auto& record) { return toLowerAscii(record.name) == wanted; });
}

} // namespace

bool isFolder(const std::string& path)
{
    // The error_code overload turns a failed lookup into false instead of an exception.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

Result<WorkspaceImportResult> readWorkspaceFolder(
    CliContext& context, std::string_view verb, const std::string& path)
{
    if (!isFolder(path))
        return std::unexpected(badInput("\"" + path + "\" is not a folder"));
    const LocalFileSystem files;
    WorkspaceLogLines log;
    WorkspaceImportResult workspace = WorkspaceReader(files, log.sink()).import(path);
    // A failed import returns before the log lines are reported, so the user sees just the error.
    // After a success each line goes out as a warning, whatever its level.
    if (!workspace.success)
        return std::unexpected(badInput("cannot read the workspace folder \"" + path
            + "\": " + workspace.error.value_or("unknown error")));
    for (const auto& [level, line] : log.lines)
        reportWarning(context, verb, line);
    for (const std::string& warning : workspace.warnings)
        reportWarning(context, verb, warning);
    return workspace;
}

Result<Collection> takeWorkspaceCollection(
    WorkspaceImportResult& workspace, const std::optional<std::string>& name)
{
    auto& collections = workspace.collections;
    const std::string where = "workspace \"" + workspace.workspaceName + "\"";
    if (collections.empty())
        return std::unexpected(badInput(where + " holds no collections"));
    if (!name) {
        // The collection is moved out and its emptied slot stays in the vector, so the caller must
        // not read that entry of `workspace` afterwards.
        if (collections.size() == 1)
            return std::move(collections.front());
        return std::unexpected(badInput(where + " holds " + std::to_string(collections.size())
            + " collections; pick one with --collection: " + quotedNames(collections)));
    }
    const auto found = findNamed(collections, *name);
    if (found == collections.end())
        return std::unexpected(badInput("no collection named \"" + *name + "\" in " + where
            + "; its collections: " + quotedNames(collections)));
    return std::move(*found);
}

// Returns null when no name matches. The pointer leads into `environments` and is no longer valid
// once that vector grows or goes away.
const Environment* findEnvironmentNamed(const std::vector<Environment>& environments, std::string_view name)
{
    const auto found = findNamed(environments, name);
    return found == environments.end() ? nullptr : &*found;
}

} // namespace brindlet::cli
