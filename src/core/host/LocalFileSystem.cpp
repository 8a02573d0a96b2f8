/*
 * Carries out the file-system calls on the real disk with POSIX functions. Listing, tree removal
 * and the newest-time scan share forEachEntry, which feeds each name to a visitor, and entryInfo,
 * which looks at that name through the open folder. Whole-file work is left to readWholeFile and
 * writeFileAtomically, with a UTF-8 check added for text. The methods use no stored state; each
 * works from its path alone.
 */
#include "core/host/LocalFileSystem.h"

#include "core/host/FileIo.h"
#include "core/host/OsError.h"
#include "core/host/UniqueFd.h"
#include "core/model/Base64.h"
#include "core/model/Utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace brindlet {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

Result<DirHandle> openDirectory(const std::string& path)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return std::unexpected(osError(errno));
    return DirHandle(dir);
}

// A listing can contain the folder itself and its parent; descending into them would loop or climb
// out of the tree.
bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

/// Calls `visit(name)` for each entry except "." and ".."; stops at the first failure of
/// `visit` or of the listing itself.
template <typename Visit> Result<void> forEachEntry(DIR* dir, Visit&& visit)
{
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end.
        // It must be cleared in each round, since visit may have set it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                return std::unexpected(osError(errno));
            return {};
        }
        if (isDotOrDotDot(entry->d_name))
            continue;
        if (auto visited = visit(entry->d_name); !visited)
            return visited;
    }
}

// A link is described as itself, so S_ISDIR is false for a link to a folder and the tree walks do
// not descend through it.
Result<struct stat> entryInfo(DIR* dir, const char* name)
{
    struct stat info { };
    if (::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::unexpected(osError(errno));
    return info;
}

// Avoids a doubled slash: "/" and "a" give "/a", while "/x" and "a" give "/x/a".
std::string joinPath(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + '/' + std::string(name);
}

// Parent of a path as `create_dir` climbs it: trailing slashes dropped, empty when there is none.
std::string parentOf(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // The parent of "/a" is the root; cutting at 0 would give an empty text, which stands for no
    // parent.
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

bool isDirectory(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Climbs only as far as needed, the way `mkdir -p` does; a folder that appears meanwhile (made
// by someone else) is success.
Result<void> createDirAll(const std::string& path)
{
    if (path.empty())
        return {};
    // With only "/a" present, "/a/b/c" fails here with ENOENT, the recursion makes "/a/b", and the
    // second mkdir makes the folder itself.
    if (::mkdir(path.c_str(), 0777) == 0)
        return {};
    int error = errno;
    if (error == ENOENT) {
        const std::string parent = parentOf(path);
        // The root is its own parent, so the comparison with path ends the climb there.
        if (!parent.empty() && parent != path) {
            if (auto parentMade = createDirAll(parent); !parentMade)
                return parentMade;
            if (::mkdir(path.c_str(), 0777) == 0)
                return {};
            error = errno;
        }
    }
    // The type is checked because mkdir reports EEXIST for a plain file too. The mkdir error was
    // kept in a variable since stat may change errno.
    if (isDirectory(path))
        return {};
    return std::unexpected(osError(error));
}

// Descends by file descriptor with O_NOFOLLOW, so a link swapped in for a folder while we
// remove it can never lead the removal outside the tree.
Result<void> removeTreeAt(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(osError(errno));
    DirHandle dir(::fdopendir(fd));
    if (!dir) {
        // fdopendir takes over the descriptor only on success, so here it must still be closed by
        // hand, after errno is saved.
        const int error = errno;
        ::close(fd);
        return std::unexpected(osError(error));
    }

    // A folder can only be removed once empty, so children go first, and each level keeps its
    // descriptor open meanwhile. The first failure ends the removal; what was already deleted
    // stays deleted.
    auto emptied = forEachEntry(dir.get(), [&](const char* child) -> Result<void> {
        auto info = entryInfo(dir.get(), child);
        if (!info)
            return std::unexpected(info.error());
        if (S_ISDIR(info->st_mode))
            return removeTreeAt(::dirfd(dir.get()), child);
        // Without AT_REMOVEDIR this removes a file or the link itself, not what the link points
        // to.
        if (::unlinkat(::dirfd(dir.get()), child, 0) != 0)
            return std::unexpected(osError(errno));
        return {};
    });
    if (!emptied)
        return emptied;
    dir.reset();
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
        return std::unexpected(osError(errno));
    return {};
}

std::int64_t mtimeMs(const struct stat& info)
{
    // The cast comes before the multiplication, so a narrower time_t cannot overflow it. For
    // example, 2 s and 345,678,901 ns give 2345.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

} // namespace

Result<std::vector<DirEntry>> LocalFileSystem::readDir(const std::string& path) const
{
    auto dir = openDirectory(path);
    if (!dir)
        return std::unexpected(dir.error());

    std::vector<DirEntry> entries;
    auto listed = forEachEntry(dir->get(), [&](const char* name) -> Result<void> {
        auto info = entryInfo(dir->get(), name);
        if (!info)
            return std::unexpected(info.error());
        // The lookup above needs the raw name; only these reported copies are made valid UTF-8.
        entries.push_back({ toValidUtf8(name), toValidUtf8(joinPath(path, name)), S_ISDIR(info->st_mode) });
        return {};
    });
    if (!listed)
        return std::unexpected(listed.error());
    return entries;
}

Result<std::string> LocalFileSystem::readFile(const std::string& path) const
{
    auto bytes = readWholeFile(path);
    if (bytes && !isValidUtf8(*bytes))
        return std::unexpected(invalidUtf8Error());
    return bytes;
}

Result<void> LocalFileSystem::writeFile(const std::string& path, std::string_view contents) const
{
    return writeFileAtomically(path, contents, FileAccess::Default);
}

Result<void> LocalFileSystem::createDir(const std::string& path) const
{
    return createDirAll(path);
}

Result<void> LocalFileSystem::removeDir(const std::string& path) const
{
    struct stat info { };
    // lstat does not follow a final link, so a link to a folder is refused with ENOTDIR instead of
    // having its target emptied.
    if (::lstat(path.c_str(), &info) != 0)
        return std::unexpected(osError(errno));
    if (!S_ISDIR(info.st_mode))
        return std::unexpected(osError(ENOTDIR));
    return removeTreeAt(AT_FDCWD, path.c_str());
}

Result<void> LocalFileSystem::removeFile(const std::string& path) const
{
    if (::unlink(path.c_str()) != 0)
        return std::unexpected(osError(errno));
    return {};
}

bool LocalFileSystem::exists(const std::string& path) const
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

Result<std::int64_t> LocalFileSystem::folderMtime(const std::string& path) const
{
    auto dir = openDirectory(path);
    if (!dir)
        return std::unexpected(dir.error());

    // Starting from 0 gives an empty folder its answer, and times before 1970 never win over it.
    std::int64_t newest = 0;
    auto scanned = forEachEntry(dir->get(), [&](const char* name) -> Result<void> {
        auto info = entryInfo(dir->get(), name);
        if (!info)
            return std::unexpected(info.error());
        newest = std::max(newest, mtimeMs(*info));
        // The sub-folder's own time was counted above as an entry of this folder; the recursive
        // call adds only what lies inside it.
        if (S_ISDIR(info->st_mode)) {
            // A sub-folder that cannot be listed does not spoil the answer for the rest.
            if (auto below = folderMtime(joinPath(path, name)))
                newest = std::max(newest, *below);
        }
        return {};
    });
    if (!scanned)
        return std::unexpected(scanned.error());
    return newest;
}

} // namespace brindlet

namespace brindlet::files {

// Base64 can carry arbitrary bytes as text, so there is no UTF-8 check here, unlike in readFile.
Result<std::string> readBinaryFile(const std::string& path)
{
    auto bytes = readWholeFile(path);
    if (!bytes)
        return std::unexpected(std::move(bytes.error()));
    return base64Encode(*bytes);
}

} // namespace brindlet::files
