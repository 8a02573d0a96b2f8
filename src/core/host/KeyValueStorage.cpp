#include "core/host/KeyValueStorage.h"

#include "core/host/FileIo.h"
#include "core/host/FileSystemCommands.h"
#include "core/host/OsError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brindlet {
namespace {

constexpr std::string_view kReadFailure = "Failed to read stored data: ";
constexpr std::string_view kWriteFailure = "Failed to write stored data: ";
constexpr std::string_view kRemoveFailure = "Failed to remove stored data: ";

Error withPrefix(std::string_view prefix, Error cause)
{
    cause.message.insert(0, prefix);
    return cause;
}

// The key becomes a file name as it is, so anything that could make it name another place
// (a separator, a parent step, a NUL that cuts the name short) is refused.
bool isPlainFileStem(std::string_view key)
{
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos
        && key.find('\0') == std::string_view::npos;
}

bool canStat(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

KeyValueStorage::KeyValueStorage(std::optional<std::string> dataDir)
    : m_dataDir(std::move(dataDir))
{
}

Result<std::string> KeyValueStorage::fileOf(std::string_view key, std::string_view failurePrefix) const
{
    if (!isPlainFileStem(key))
        return std::unexpected(Error::make(
            "invalid_key", std::string(failurePrefix) + "invalid key \"" + std::string(key) + "\""));
    if (!m_dataDir)
        return std::unexpected(Error::make("no_data_dir", "Failed to get app data directory"));
    const std::string folder = *m_dataDir + "/storage";
    if (!canStat(folder) && !files::createDir(folder))
        return std::unexpected(Error::make("storage_dir", "Failed to create storage directory"));
    return folder + '/' + std::string(key) + ".json";
}

Result<std::optional<std::string>> KeyValueStorage::get(std::string_view key) const
{
    auto file = fileOf(key, kReadFailure);
    if (!file)
        return std::unexpected(file.error());
    if (!canStat(*file))
        return std::nullopt;
    auto text = files::readFile(*file);
    if (!text)
        return std::unexpected(withPrefix(kReadFailure, text.error()));
    return std::optional<std::string>(std::move(*text));
}

Result<void> KeyValueStorage::set(std::string_view key, std::string_view value) const
{
    auto file = fileOf(key, kWriteFailure);
    if (!file)
        return std::unexpected(file.error());
    if (auto written = writeFileAtomically(*file, value, FileAccess::OwnerOnly); !written)
        return std::unexpected(withPrefix(kWriteFailure, std::move(written.error())));
    return {};
}

Result<void> KeyValueStorage::remove(std::string_view key) const
{
    auto file = fileOf(key, kRemoveFailure);
    if (!file)
        return std::unexpected(file.error());
    if (!canStat(*file))
        return {};
    if (::unlink(file->c_str()) != 0)
        return std::unexpected(withPrefix(kRemoveFailure, osError(errno)));
    return {};
}

} // namespace brindlet
