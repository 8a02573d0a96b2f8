/*
 * Offers file operations by sending named commands with JSON arguments to the CommandRunner it was
 * given. Every command passes through call, and a runner error goes back to the caller unchanged.
 * Methods that need a value check the answer's JSON type before reading it and report
 * "invalid_answer" when it does not fit. No state is kept between calls besides the runner.
 */
#include "core/workspace/WorkspaceFiles.h"

namespace brindlet {
namespace {

// For a command that succeeded but whose answer has the wrong shape, as distinct from an error of
// the command itself.
Error unexpectedAnswer(std::string_view command, std::string_view wanted)
{
    return Error::make("invalid_answer",
        "Command " + std::string(command) + " answered something other than " + std::string(wanted));
}

} // namespace

WorkspaceFiles::WorkspaceFiles(CommandRunner run)
    : m_run(std::move(run))
{
}

Result<Json> WorkspaceFiles::call(std::string_view name, Json args) const
{
    return m_run(name, args);
}

Result<void> WorkspaceFiles::callVoid(std::string_view name, Json args) const
{
    // Only success or failure counts here; whatever value the command answers is dropped
    // unchecked.
    auto answer = call(name, std::move(args));
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    return {};
}

Result<bool> WorkspaceFiles::pathExists(const std::string& path) const
{
    auto answer = call("path_exists", { { "path", path } });
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    if (!answer->is_boolean())
        return std::unexpected(unexpectedAnswer("path_exists", "a boolean"));
    return answer->get<bool>();
}

Result<void> WorkspaceFiles::ensureFolder(const std::string& path) const
{
    const auto exists = pathExists(path);
    // Only a definite yes ends here. If the check itself fails, creation is still tried, and the
    // caller sees that command's error, not the one from the check.
    if (exists && *exists)
        return {};
    return callVoid("create_dir", { { "path", path } });
}

Result<void> WorkspaceFiles::writeFile(const std::string& path, std::string_view contents) const
{
    return callVoid("write_file", { { "path", path }, { "contents", contents } });
}

Result<void> WorkspaceFiles::writeJson(const std::string& path, const Json& value) const
{
    // The value becomes text first, so JSON files are written by the same command as others.
    return writeFile(path, writeJsonFile(value));
}

Result<std::string> WorkspaceFiles::readFile(const std::string& path) const
{
    auto answer = call("read_file", { { "path", path } });
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    if (!answer->is_string())
        return std::unexpected(unexpectedAnswer("read_file", "a text"));
    return answer->get<std::string>();
}

Result<Json> WorkspaceFiles::readJson(const std::string& path) const
{
    const auto text = readFile(path);
    // A failed read is returned as it is, so a parse error means the file was read but is not
    // valid JSON.
    if (!text)
        return std::unexpected(text.error());
    return parseJson(*text);
}

Result<std::vector<DirEntry>> WorkspaceFiles::readDir(const std::string& path) const
{
    auto answer = call("read_dir", { { "path", path } });
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    if (!answer->is_array())
        return std::unexpected(unexpectedAnswer("read_dir", "a list"));
    std::vector<DirEntry> entries;
    entries.reserve(answer->size());
    // One malformed entry fails the whole listing, so callers never get a partial list that looks
    // complete.
    for (const Json& item : *answer) {
        const auto name = item.find("name");
        const auto entryPath = item.find("path");
        const auto isDir = item.find("is_dir");
        // Each iterator is compared with end() before its type is tested, since a missing field
        // must not be dereferenced. Fields other than these three are ignored.
        if (!item.is_object() || name == item.end() || !name->is_string() || entryPath == item.end()
            || !entryPath->is_string() || isDir == item.end() || !isDir->is_boolean())
            return std::unexpected(unexpectedAnswer("read_dir", "a list of entries"));
        entries.push_back({ name->get<std::string>(), entryPath->get<std::string>(), isDir->get<bool>() });
    }
    return entries;
}

Result<void> WorkspaceFiles::removeDir(const std::string& path) const
{
    return callVoid("remove_dir", { { "path", path } });
}

Result<void> WorkspaceFiles::removeFile(const std::string& path) const
{
    return callVoid("remove_file", { { "path", path } });
}

Result<std::int64_t> WorkspaceFiles::folderMtime(const std::string& path) const
{
    auto answer = call("get_folder_mtime", { { "path", path } });
    if (!answer)
        return std::unexpected(std::move(answer.error()));
    // A number stored as a fraction is refused instead of being cut to a whole one.
    if (!answer->is_number_integer())
        return std::unexpected(unexpectedAnswer("get_folder_mtime", "a whole number"));
    return answer->get<std::int64_t>();
}

} // namespace brindlet
