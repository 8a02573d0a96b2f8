#pragma once

#include "core/host/LocalFileSystem.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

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
    explicit RecordingFileSystem(const FileSystem& disk)
        : m_disk(disk)
    {
    }

    std::vector<std::string>& writes() const { return m_writes; }

    Result<std::vector<DirEntry>> readDir(const std::string& path) const override
    {
        return m_disk.readDir(path);
    }
    Result<std::string> readFile(const std::string& path) const override { return m_disk.readFile(path); }
    Result<void> writeFile(const std::string& path, std::string_view contents) const override
    {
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

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Every file below `root` by its relative path, with each ISO time stamp replaced by "<time>".
inline std::map<std::string, std::string> readTree(const std::filesystem::path& root)
{
    static const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        tree[relative]
            = entry.is_directory() ? "<dir>" : std::regex_replace(readText(entry.path()), stamp, "<time>");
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
