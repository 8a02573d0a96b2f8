#pragma once

#include "core/host/FileSystem.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace brindlet {

/// A disk in memory for tests and benchmarks: the same answers and error texts as the real one
/// for the same tree, a modification time that ticks once per change, and failures that can be
/// planted on a path. Paths are absolute; "/" always exists. Thread-safe.
class MemoryFileSystem final : public FileSystem {
public:
    /// One file or folder as it stands.
    struct Node {
        bool isDir = false;
        std::string contents;
        std::int64_t mtimeMs = 0;
        /// How many times the file was written; a test counts rewrites with it.
        int writes = 0;

        bool operator==(const Node&) const = default;
    };

    Result<std::vector<DirEntry>> readDir(const std::string& path) const override;
    Result<std::string> readFile(const std::string& path) const override;
    Result<void> writeFile(const std::string& path, std::string_view contents) const override;
    Result<void> createDir(const std::string& path) const override;
    Result<void> removeDir(const std::string& path) const override;
    Result<void> removeFile(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    Result<std::int64_t> folderMtime(const std::string& path) const override;

    /// Every file and folder below "/" by its path, for comparing before and after.
    std::map<std::string, Node> snapshot() const;
    /// Every call that names `path` itself fails with `error` from now on.
    void failOn(const std::string& path, Error error);

private:
    using Tree = std::map<std::string, Node, std::less<>>;

    std::optional<Error> plantedFailure(const std::string& path) const;
    Result<const Node*> find(const std::string& path) const;
    Result<void> createDirLocked(const std::string& path) const;
    void touchParent(const std::string& path) const;

    mutable std::mutex m_mutex;
    mutable Tree m_tree;
    mutable std::int64_t m_clock = 0;
    std::map<std::string, Error> m_failures;
};

} // namespace brindlet
