/*
 * Supplies workspace tests with sample data and with ways to write and inspect files on a disk.
 * The builder functions turn a few strings into model objects, which nest by passing the nodes
 * made by one into the next. Single files go through put and textOf on whichever FileSystem is
 * passed in, and readTree uses textOf to flatten a whole folder into one comparable map.
 * RecordingFileSystem wraps another disk, forwards its calls and keeps a list of the paths
 * written.
 */
#pragma once

#include "core/host/LocalFileSystem.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet::test {

/// The real disk.
inline const FileSystem& realFiles()
{
    static const LocalFileSystem files;
    return files;
}

/// Another disk with every file write noted, in order, by its path.
class RecordingFileSystem final : public FileSystem {
public:
    // The disk is kept by reference, so it must outlive this object.
    explicit RecordingFileSystem(const FileSystem& disk)
        : m_disk(disk)
    {
    }

    // Hands out the live list even from a const object, so a test can clear it between two writes.
    std::vector<std::string>& writes() const { return m_writes; }

    Result<std::vector<DirEntry>> readDir(const std::string& path) const override
    {
        return m_disk.readDir(path);
    }
    Result<std::string> readFile(const std::string& path) const override { return m_disk.readFile(path); }
    Result<void> writeFile(const std::string& path, std::string_view contents) const override
    {
        // The path is noted before the write is forwarded, so a write that fails is listed too.
        m_writes.push_back(path);
        return m_disk.writeFile(path, contents);
    }
    Result<void> createDir(const std::string& path) const override { return m_disk.createDir(path); }
    Result<void> removeDir(const std::string& path) const override { return m_disk.removeDir(path); }
    Result<void> removeFile(const std::string& path) const override { return m_disk.removeFile(path); }
    bool exists(const std::string& path) const override { return m_disk.exists(path); }
    Result<std::int64_t> folderMtime(const std::string& path) const override
    {
        return m_disk.folderMtime(path);
    }

private:
    const FileSystem& m_disk;
    mutable std::vector<std::string> m_writes;
};

/// Writes `text` at the absolute `path`, making the folders above it.
inline void put(const FileSystem& files, const std::string& path, std::string_view text)
{
    // For "/a/b.txt" this creates "/a". A failed ASSERT returns from put only; the calling test is
    // marked failed but runs on.
    ASSERT_TRUE(files.createDir(path.substr(0, path.rfind('/')))) << path;
    ASSERT_TRUE(files.writeFile(path, text)) << path;
}

/// The text of the file at `path`; empty when it cannot be read (the comparison shows it).
inline std::string textOf(const FileSystem& files, const std::string& path)
{
    return files.readFile(path).value_or("");
}

/// Every entry below `root` by its path relative to it: a folder as "<dir>", a file as its
/// text with each ISO time stamp replaced by "<time>".
inline std::map<std::string, std::string> readTree(const FileSystem& files, const std::string& root)
{
    static const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    std::map<std::string, std::string> tree;
    std::vector<std::string> pending { root };
    // Folders still to be read wait on a stack, so depth needs no recursion. A folder that cannot
    // be read adds no entries.
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        for (const DirEntry& entry : files.readDir(folder).value_or(std::vector<DirEntry> {})) {
            // The extra 1 skips the slash: with root "/w", the entry "/w/a/b" becomes "a/b". The
            // root must therefore come without a trailing slash.
            const std::string relative = entry.path.substr(root.size() + 1);
            if (entry.is_dir) {
                tree[relative] = "<dir>";
                pending.push_back(entry.path);
            } else {
                tree[relative] = std::regex_replace(textOf(files, entry.path), stamp, "<time>");
            }
        }
    }
    return tree;
}

inline Request makeRequest(std::string id, std::string method, std::string url)
{
    Request request;
    request.id = std::move(id);
    request.method = std::move(method);
    request.url = std::move(url);
    return request;
}

inline CollectionNode requestNode(std::string id, std::string name, std::string url = "https://example.com")
{
    // The inner request's id is derived from the url, so nodes sharing the default url also share
    // it; only the outer id tells them apart.
    return CollectionNode { RequestItem {
        std::move(id), std::move(name), makeRequest("r-" + url, "GET", url), {} } };
}

inline CollectionNode folderNode(std::string id, std::string name, std::vector<CollectionNode> items)
{
    return CollectionNode { Folder {
        std::move(id), std::move(name), std::nullopt, {}, std::move(items), {} } };
}

inline Collection makeCollection(std::string id, std::string name, std::vector<CollectionNode> items)
{
    return Collection { std::move(id), std::move(name), std::nullopt, {}, std::move(items), {} };
}

inline Environment makeEnvironment(std::string id, std::string name, TextMap variables = {})
{
    return Environment { std::move(id), std::move(name), std::move(variables), {} };
}

} // namespace brindlet::test
