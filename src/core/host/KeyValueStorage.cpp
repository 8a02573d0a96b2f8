/*
 * Keeps text values in files, with the disk work done on a worker thread. The public calls only
 * queue a closure that owns its strings and callback; the worker later runs read, write or move
 * and hands the outcome to the callback. All three get their paths from fileOf, which refuses
 * unfit keys and makes the storage folder on demand. Since calls run in order, a read queued after
 * a write of the same key comes after that write on disk too.
 */
#include "core/host/KeyValueStorage.h"

#include "core/host/FileIo.h"
#include "core/host/LocalFileSystem.h"
#include "core/host/OsError.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace brindlet {
namespace {

constexpr std::string_view kReadFailure = "Failed to read stored data: ";
constexpr std::string_view kWriteFailure = "Failed to write stored data: ";
constexpr std::string_view kMoveFailure = "Failed to move stored data: ";

Error withPrefix(std::string_view prefix, Error cause)
{
    cause.message.insert(0, prefix);
    return cause;
}

// The key becomes a file name as it is, so anything that could make it name another place
// (a separator, a parent step, a NUL that cuts the name short) is refused.
bool isPlainFileStem(std::string_view key)
{
    // Dots matter only when they are the whole key: "a.b" passes, ".." does not, and "../x" fails
    // on its slash.
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos
        && key.find('\0') == std::string_view::npos;
}

Error invalidKey(std::string_view failurePrefix, std::string_view key)
{
    return Error::make(
        "invalid_key", std::string(failurePrefix) + "invalid key \"" + std::string(key) + "\"");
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

void KeyValueStorage::getItem(std::string key, ReadDone done)
{
    // The parameters end with this function, so the closure takes them over for its later run.
    m_worker.run([this, key = std::move(key), done = std::move(done)] { done(read(key)); });
}

void KeyValueStorage::setItem(std::string key, std::string value, WriteDone done)
{
    m_worker.run([this, key = std::move(key), value = std::move(value), done = std::move(done)] {
        done(write(key, value));
    });
}

void KeyValueStorage::moveItem(std::string from, std::string to, WriteDone done)
{
    m_worker.run(
        [this, from = std::move(from), to = std::move(to), done = std::move(done)] { done(move(from, to)); });
}

Result<std::string> KeyValueStorage::fileOf(std::string_view key, std::string_view failurePrefix) const
{
    // The key is checked first, so a bad one is reported even without a data folder and does not
    // create the storage folder.
    if (!isPlainFileStem(key))
        return std::unexpected(invalidKey(failurePrefix, key));
    if (!m_dataDir)
        return std::unexpected(Error::make("no_data_dir", "Failed to get app data directory"));
    const std::string folder = *m_dataDir + "/storage";
    // The folder is made on first use, so even a read creates it when it is missing.
    if (!canStat(folder) && !LocalFileSystem().createDir(folder))
        return std::unexpected(Error::make("storage_dir", "Failed to create storage directory"));
    return folder + '/' + std::string(key) + ".json";
}

// A key that has no file gives a success holding an empty optional, not an error.
Result<std::optional<std::string>> KeyValueStorage::read(std::string_view key) const
{
    auto file = fileOf(key, kReadFailure);
    if (!file)
        return std::unexpected(file.error());
    if (!canStat(*file))
        return std::nullopt;
    auto text = LocalFileSystem().readFile(*file);
    if (!text)
        return std::unexpected(withPrefix(kReadFailure, text.error()));
    return std::optional<std::string>(std::move(*text));
}

Result<void> KeyValueStorage::write(std::string_view key, std::string_view value) const
{
    auto file = fileOf(key, kWriteFailure);
    if (!file)
        return std::unexpected(file.error());
    if (auto written = writeFileAtomically(*file, value, FileAccess::OwnerOnly); !written)
        return std::unexpected(withPrefix(kWriteFailure, std::move(written.error())));
    return {};
}

// A rename keeps the bytes whatever they are, so a value that is not valid text survives too.
Result<void> KeyValueStorage::move(std::string_view from, std::string_view to) const
{
    // Both keys are checked before the storage folder is made for either.
    for (const std::string_view key : { from, to }) {
        if (!isPlainFileStem(key))
            return std::unexpected(invalidKey(kMoveFailure, key));
    }
    auto fromFile = fileOf(from, kMoveFailure);
    if (!fromFile)
        return std::unexpected(fromFile.error());
    auto toFile = fileOf(to, kMoveFailure);
    if (!toFile)
        return std::unexpected(toFile.error());
    // ENOENT is taken as nothing being stored under `from`: the move then succeeds and `to` keeps
    // its value. When the rename works, it replaces a value already stored under `to`.
    if (std::rename(fromFile->c_str(), toFile->c_str()) == 0 || errno == ENOENT)
        return {};
    return std::unexpected(withPrefix(kMoveFailure, osError(errno)));
}

} // namespace brindlet
