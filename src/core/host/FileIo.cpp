/*
 * Reads and replaces whole files through POSIX descriptors, blocking until done. Both entry points
 * open through openFile, whose UniqueFd owns the descriptor from then on. A replacement goes
 * through a sibling temporary file in a fixed order: write all bytes, flush, close, rename; only
 * the rename touches the target's name.
 */
#include "core/host/FileIo.h"

#include "core/host/OsError.h"
#include "core/host/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace brindlet {
namespace {

Result<UniqueFd> openFile(const std::string& path, int flags, mode_t mode = 0)
{
    for (;;) {
        // O_CLOEXEC keeps the descriptor out of programs this process starts.
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0)
            return UniqueFd(fd);
        if (errno != EINTR)
            return std::unexpected(osError(errno));
    }
}

Result<void> writeAll(int fd, std::string_view bytes)
{
    // One write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // other 6.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(osError(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    auto file = openFile(path, O_RDONLY);
    if (!file)
        return std::unexpected(file.error());

    std::string bytes;
    struct stat info { };
    // The size is only a hint for reserving memory; the loop below reads to the end, so a file
    // that reports 0 or grows meanwhile is still read on.
    if (::fstat(file->get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));

    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(file->get(), buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(osError(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

Result<void> writeFileAtomically(const std::string& path, std::string_view contents, FileAccess access)
{
    const std::string temporary = path + ".tmp";
    const bool ownerOnly = access == FileAccess::OwnerOnly;
    auto file = openFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, ownerOnly ? 0600 : 0666);
    if (!file)
        return std::unexpected(file.error());
    // A temporary file left behind by an interrupted write keeps its old mode when reopened.
    if (ownerOnly && ::fchmod(file->get(), 0600) != 0)
        return std::unexpected(osError(errno));
    if (auto written = writeAll(file->get(), contents); !written)
        return written;
    if (::fsync(file->get()) != 0)
        return std::unexpected(osError(errno));
    // Closing can report a delayed write error, so the rename waits for its success.
    if (const int closeError = file->close(); closeError != 0)
        return std::unexpected(osError(closeError));
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved first because unlink may overwrite errno.
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(osError(renameError));
    }
    return {};
}

} // namespace brindlet
