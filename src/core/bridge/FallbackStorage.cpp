/*
 * Keeps stored values in one file per key, with a map in memory that overrides the files. An entry
 * in the map wins over the file, and an entry without a value hides a file that could not be
 * deleted. A successful write or removal drops the entry, so the file speaks for the key again.
 */
#include "core/bridge/FallbackStorage.h"

#include "core/bridge/StorageFiles.h"
#include "core/host/FileIo.h"
#include "core/host/FileSystemCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brindlet {
namespace {

bool exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

FallbackStorage::FallbackStorage(const std::optional<std::string>& dataDir)
{
    if (dataDir)
        m_folder = *dataDir + "/storage-fallback";
}

std::optional<std::string> FallbackStorage::fileOf(const std::string& key) const
{
    // A key that could name another place stays in memory.
    if (!m_folder || !storage_files::isPlainFileStem(key))
        return std::nullopt;
    return storage_files::fileOf(*m_folder, key);
}

Result<std::optional<std::string>> FallbackStorage::get(const std::string& key) const
{
    if (const auto kept = m_memory.find(key); kept != m_memory.end())
        return kept->second;
    const auto file = fileOf(key);
    if (!file || !exists(*file))
        return std::nullopt;
    auto text = files::readFile(*file);
    if (!text) {
        text.error().message.insert(0, "Failed to read the fallback copy of stored data: ");
        return std::unexpected(std::move(text.error()));
    }
    return std::optional(std::move(*text));
}

void FallbackStorage::set(const std::string& key, std::string value)
{
    if (const auto file = fileOf(key)) {
        if (files::createDir(*m_folder) && writeFileAtomically(*file, value, FileAccess::OwnerOnly)) {
            // The memory entry must go once the file holds the new value, or get would keep
            // answering with the older one.
            m_memory.erase(key);
            return;
        }
    }
    m_memory.insert_or_assign(key, std::move(value));
}

void FallbackStorage::remove(const std::string& key)
{
    const auto file = fileOf(key);
    // A key that has no file, or whose file is already gone (ENOENT), needs no entry to hide it.
    if (!file || ::unlink(file->c_str()) == 0 || errno == ENOENT)
        m_memory.erase(key);
    else
        m_memory.insert_or_assign(key, std::nullopt);
}

Result<void> FallbackStorage::move(const std::string& from, const std::string& to)
{
    auto value = get(from);
    if (!value)
        return std::unexpected(std::move(value.error()));
    // set comes before remove, so the value is not dropped before its copy is kept. With nothing
    // under `from`, `to` is left as it is.
    if (*value) {
        set(to, std::move(**value));
        remove(from);
    }
    return {};
}

} // namespace brindlet
