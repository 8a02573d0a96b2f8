/*
 * Dispatches a command name with JSON arguments to the function that does the work and turns the
 * outcome into JSON. invoke looks the name up in kCommands and hands the entry two short-lived
 * helpers: Services for the storage and launcher, Arguments for the call's values. Each entry ends
 * in withText, which reads one text argument, runs the command and lets toJson convert the result.
 * Argument errors return before the command runs.
 */
#include "core/host/HostCommands.h"

#include "core/host/FileSystemCommands.h"
#include "core/model/Json.h"

#include <array>

namespace brindlet {
namespace {

/// Reads the named text arguments of one command call.
class Arguments {
public:
    Arguments(std::string_view command, const Json& args)
        : m_command(command)
        , m_args(args)
    {
    }

    Result<std::string> text(std::string_view name) const
    {
        // Arguments that are not an object take the same way out as a missing name, and so does an
        // explicit null.
        const auto found = m_args.is_object() ? m_args.find(name) : m_args.end();
        if (found == m_args.end() || found->is_null())
            return std::unexpected(Error::make("invalid_argument",
                "Command " + std::string(m_command) + " is missing the argument \"" + std::string(name)
                    + "\""));
        // For example, read_dir called with {"path": 5} is told that it needs "path" as text, not
        // number.
        if (!found->is_string())
            return std::unexpected(Error::make("invalid_argument",
                "Command " + std::string(m_command) + " needs the argument \"" + std::string(name)
                    + "\" as text, not " + found->type_name()));
        return found->get<std::string>();
    }

private:
    std::string_view m_command;
    const Json& m_args;
};

struct Services {
    const KeyValueStorage& storage;
    const ProgramLauncher& launcher;
};

// Gives the commands one return type: an error passes through, a success without a value becomes
// null, and other values are converted by the JSON library.
template <typename T> Result<Json> toJson(Result<T> result)
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    // The choice must be made at compile time, since a Result<void> has no value to move and the
    // other branch would not compile for it.
    if constexpr (std::is_void_v<T>)
        return Json();
    else
        return Json(std::move(*result));
}

// Runs `command` with one text argument once it has been read.
template <typename Command>
Result<Json> withText(const Arguments& args, std::string_view name, Command&& command)
{
    auto value = args.text(name);
    if (!value)
        return std::unexpected(std::move(value.error()));
    return toJson(command(*value));
}

struct CommandEntry {
    std::string_view name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need from
    // the host arrives in Services.
    Result<Json> (*run)(const Services&, const Arguments&);
};

// invoke takes the first entry with exactly the given name, so names must be unique; a second
// entry of the same name would never run.
constexpr std::array kCommands = {
    CommandEntry { "read_dir",
        [](const Services&, const Arguments& args) { return withText(args, "path", files::readDir); } },
    CommandEntry { "read_file",
        [](const Services&, const Arguments& args) { return withText(args, "path", files::readFile); } },
    CommandEntry { "read_binary_file",
        [](const Services&, const Arguments& args) {
            return withText(args, "path", files::readBinaryFile);
        } },
    CommandEntry { "write_file",
        [](const Services&, const Arguments& args) -> Result<Json> {
            // The contents are read before the path, so a call lacking both reports the contents;
            // the write starts only when both are texts.
            auto contents = args.text("contents");
            if (!contents)
                return std::unexpected(std::move(contents.error()));
            return withText(
                args, "path", [&](const std::string& path) { return files::writeFile(path, *contents); });
        } },
    CommandEntry { "create_dir",
        [](const Services&, const Arguments& args) { return withText(args, "path", files::createDir); } },
    CommandEntry { "remove_dir",
        [](const Services&, const Arguments& args) { return withText(args, "path", files::removeDir); } },
    CommandEntry { "remove_file",
        [](const Services&, const Arguments& args) { return withText(args, "path", files::removeFile); } },
    CommandEntry { "path_exists",
        [](const Services&, const Arguments& args) {
            // pathExists answers a plain bool while toJson takes a Result, so the lambda's return
            // type wraps it as a success.
            return withText(args, "path",
                [](const std::string& path) -> Result<bool> { return files::pathExists(path); });
        } },
    CommandEntry { "open_folder",
        [](const Services& services, const Arguments& args) {
            return withText(args, "path",
                [&](const std::string& path) { return files::openFolder(path, services.launcher); });
        } },
    CommandEntry { "get_folder_mtime",
        [](const Services&, const Arguments& args) {
            return withText(args, "path", files::getFolderMtime);
        } },
    CommandEntry { "get_stored_data",
        [](const Services& services, const Arguments& args) {
            return withText(args, "key", [&](const std::string& key) -> Result<Json> {
                auto value = services.storage.get(key);
                if (!value)
                    return std::unexpected(std::move(value.error()));
                // A key without a value answers null, while a stored empty text answers an empty
                // text, so callers can tell the two apart.
                return *value ? Json(std::move(**value)) : Json();
            });
        } },
    CommandEntry { "set_stored_data",
        [](const Services& services, const Arguments& args) -> Result<Json> {
            auto value = args.text("value");
            if (!value)
                return std::unexpected(std::move(value.error()));
            return withText(
                args, "key", [&](const std::string& key) { return services.storage.set(key, *value); });
        } },
    CommandEntry { "remove_stored_data",
        [](const Services& services, const Arguments& args) {
            return withText(
                args, "key", [&](const std::string& key) { return services.storage.remove(key); });
        } },
};

} // namespace

HostCommands::HostCommands(std::optional<std::string> dataDir, ProgramLauncher launcher)
    : m_storage(std::move(dataDir))
    , m_launcher(std::move(launcher))
{
}

Result<Json> HostCommands::invoke(std::string_view name, const Json& args) const
{
    for (const CommandEntry& command : kCommands) {
        // Both helpers are temporaries that refer to the members and to args; they last until run
        // returns, so a command must not keep them.
        if (command.name == name)
            return command.run(Services { m_storage, m_launcher }, Arguments(name, args));
    }
    return std::unexpected(Error::make("unknown_command", "Unknown command \"" + std::string(name) + "\""));
}

} // namespace brindlet
