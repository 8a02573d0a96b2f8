/*
 * Keeps a file tree in one sorted map from normalized path to node, so that everything below a
 * folder is one run of neighbouring keys. The public methods take the mutex and the private
 * helpers rely on it being held, because the mutex is not recursive. Lookups go through find,
 * which applies planted failures and checks the parents before it hands out a node. Changes
 * advance a shared counter that stands in for the time and then stamp the parent folder. The root
 * has no entry in the map and is handled apart.
 */
#include "core/host/MemoryFileSystem.h"

#include "core/host/OsError.h"
#include "core/model/Utf8.h"

#include <cerrno>

namespace brindlet {
namespace {

// "/a//b/" → "/a/b": the form every path is stored under.
std::string normalized(std::string_view path)
{
    std::string result;
    for (const char c : path) {
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    // The size check keeps "/" itself from being cut down to an empty path.
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// "/a/b" gives "/a" and "/a" gives "/". The root and a name without a slash give an empty string,
// which ends a walk towards the root.
std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/")
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string childPath(const std::string& folder, std::string_view name)
{
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// The direct children of `folder` are the keys "<folder>/<name>" with no further "/".
template <typename Tree, typename Visit>
void forEachChild(Tree& tree, const std::string& folder, Visit&& visit)
{
    // The closing slash keeps siblings out: with "/a/" as the prefix, "/ab" does not match. For
    // the root the prefix is already "/".
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // Keys that share a prefix are adjacent in the sorted map, so the walk can stop at the first
    // one that does not match. Deeper keys are visited too and skipped: below "/a", the key
    // "/a/b/c" leaves "b/c", which still holds a slash.
    for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.starts_with(prefix); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        if (!rest.empty() && rest.find('/') == std::string_view::npos)
            visit(rest, it->second);
    }
}

} // namespace

std::optional<Error> MemoryFileSystem::plantedFailure(const std::string& path) const
{
    if (const auto found = m_failures.find(path); found != m_failures.end())
        return found->second;
    return std::nullopt;
}

// The pointer leads into the map, or to the static root, so use it only under the lock and not
// after its node is erased. A planted failure is looked up for this exact path, before the root is
// answered, so one can be planted on "/" as well.
Result<const MemoryFileSystem::Node*> MemoryFileSystem::find(const std::string& path) const
{
    static const Node root { true, {}, 0, 0 };
    if (auto failure = plantedFailure(path))
        return std::unexpected(std::move(*failure));
    if (path == "/")
        return &root;
    // A file on the way makes the path "not a directory", as the kernel answers.
    for (std::string parent = parentOf(path); !parent.empty() && parent != "/"; parent = parentOf(parent)) {
        const auto found = m_tree.find(parent);
        if (found == m_tree.end())
            return std::unexpected(osError(ENOENT));
        if (!found->second.isDir)
            return std::unexpected(osError(ENOTDIR));
    }
    const auto found = m_tree.find(path);
    if (found == m_tree.end())
        return std::unexpected(osError(ENOENT));
    return &found->second;
}

// Does not advance the clock: the caller does that first, so a changed entry and its folder get
// the same time. Children of the root find no entry here and nothing is stamped.
void MemoryFileSystem::touchParent(const std::string& path) const
{
    if (const auto parent = m_tree.find(parentOf(path)); parent != m_tree.end())
        parent->second.mtimeMs = m_clock;
}

Result<std::vector<DirEntry>> MemoryFileSystem::readDir(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    const std::string folder = normalized(path);
    auto node = find(folder);
    if (!node)
        return std::unexpected(node.error());
    if (!(*node)->isDir)
        return std::unexpected(osError(ENOTDIR));
    std::vector<DirEntry> entries;
    forEachChild(m_tree, folder, [&](std::string_view name, const Node& child) {
        entries.push_back({ std::string(name), childPath(folder, name), child.isDir });
    });
    return entries;
}

Result<std::string> MemoryFileSystem::readFile(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    auto node = find(normalized(path));
    if (!node)
        return std::unexpected(node.error());
    if ((*node)->isDir)
        return std::unexpected(osError(EISDIR));
    if (!isValidUtf8((*node)->contents))
        return std::unexpected(invalidUtf8Error());
    return (*node)->contents;
}

Result<void> MemoryFileSystem::writeFile(const std::string& path, std::string_view contents) const
{
    const std::lock_guard lock(m_mutex);
    const std::string file = normalized(path);
    // The parent is looked up rather than the file, since a missing file is no error here while a
    // missing folder is.
    auto parent = find(parentOf(file));
    if (!parent)
        return std::unexpected(parent.error());
    if (!(*parent)->isDir)
        return std::unexpected(osError(ENOTDIR));
    if (auto failure = plantedFailure(file))
        return std::unexpected(std::move(*failure));
    // This inserts an empty file when the path is new, so it comes after the checks that can
    // refuse the write. A node that is a folder was there before, and refusing it leaves the tree
    // as it was.
    Node& node = m_tree[file];
    if (node.isDir)
        return std::unexpected(osError(EISDIR));
    node.contents = std::string(contents);
    node.mtimeMs = ++m_clock;
    ++node.writes;
    // The rename that puts a new file in place changes its folder too.
    touchParent(file);
    return {};
}

// Makes missing parents first by calling itself, with the lock already held. On an empty tree
// "/a/b/c" makes "/a" at 1, "/a/b" at 2 and "/a/b/c" at 3; stamping the parents then leaves "/a"
// at 2 and "/a/b" at 3. If a later step fails, the parents made so far stay.
Result<void> MemoryFileSystem::createDirLocked(const std::string& path) const
{
    if (path.empty() || path == "/")
        return {};
    if (auto failure = plantedFailure(path))
        return std::unexpected(std::move(*failure));
    // An existing folder counts as success and keeps its time; a file in its place is an error.
    if (const auto found = m_tree.find(path); found != m_tree.end()) {
        if (found->second.isDir)
            return {};
        return std::unexpected(osError(EEXIST));
    }
    const std::string parent = parentOf(path);
    if (const auto above = m_tree.find(parent); above == m_tree.end()) {
        if (auto parentMade = createDirLocked(parent); !parentMade)
            return parentMade;
    } else if (!above->second.isDir) {
        return std::unexpected(osError(ENOTDIR));
    }
    m_tree[path] = Node { true, {}, ++m_clock, 0 };
    touchParent(path);
    return {};
}

Result<void> MemoryFileSystem::createDir(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    return createDirLocked(normalized(path));
}

Result<void> MemoryFileSystem::removeDir(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    const std::string folder = normalized(path);
    auto node = find(folder);
    if (!node)
        return std::unexpected(node.error());
    if (!(*node)->isDir || folder == "/")
        return std::unexpected(osError(ENOTDIR));
    const std::string prefix = folder + "/";
    // erase returns the next iterator, which keeps the loop valid while it removes the whole
    // subtree. The node found above must not be used once the folder is erased.
    for (auto it = m_tree.lower_bound(prefix); it != m_tree.end() && it->first.starts_with(prefix);)
        it = m_tree.erase(it);
    m_tree.erase(folder);
    ++m_clock;
    touchParent(folder);
    return {};
}

Result<void> MemoryFileSystem::removeFile(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    const std::string file = normalized(path);
    auto node = find(file);
    if (!node)
        return std::unexpected(node.error());
    if ((*node)->isDir)
        return std::unexpected(osError(EISDIR));
    m_tree.erase(file);
    ++m_clock;
    touchParent(file);
    return {};
}

// A planted failure makes this answer false, even when the path is in the tree.
bool MemoryFileSystem::exists(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    return find(normalized(path)).has_value();
}

Result<std::int64_t> MemoryFileSystem::folderMtime(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    const std::string folder = normalized(path);
    auto node = find(folder);
    if (!node)
        return std::unexpected(node.error());
    if (!(*node)->isDir)
        return std::unexpected(osError(ENOTDIR));
    // The newest time at any depth below the folder; an empty folder gives 0.
    std::int64_t newest = 0;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (auto it = m_tree.lower_bound(prefix); it != m_tree.end() && it->first.starts_with(prefix); ++it)
        newest = std::max(newest, it->second.mtimeMs);
    return newest;
}

std::map<std::string, MemoryFileSystem::Node> MemoryFileSystem::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    // Built from a range because the result's map type has a different comparator from the tree's.
    return { m_tree.begin(), m_tree.end() };
}

void MemoryFileSystem::failOn(const std::string& path, Error error)
{
    const std::lock_guard lock(m_mutex);
    // Normalized like the paths of the calls, or the lookup would miss it. A second failure for
    // the same path replaces the first.
    m_failures.insert_or_assign(normalized(path), std::move(error));
}

} // namespace brindlet
