#pragma once

#include "core/model/Error.h"

#include <map>
#include <optional>
#include <string>

namespace brindlet {

/// Where a storage call goes when the host's store fails it: files "<key>.json" in the folder
/// "storage-fallback" of the data folder, written atomically and readable by the owner only,
/// and memory for keys whose file cannot be written. Writing and removing never fail, so a
/// change the host refused is never lost while the program runs. Not thread-safe: one thread
/// uses it.
class FallbackStorage {
public:
    /// Without a data folder every value lives in memory.
    explicit FallbackStorage(const std::optional<std::string>& dataDir);

    /// The value kept for `key`, or nothing; fails only when a kept file cannot be read.
    Result<std::optional<std::string>> get(const std::string& key) const;
    void set(const std::string& key, std::string value);
    void remove(const std::string& key);
    /// Keeps the value of `from` under `to` and forgets `from`; fails only when it cannot be read.
    Result<void> move(const std::string& from, const std::string& to);

private:
    std::optional<std::string> fileOf(const std::string& key) const;

    std::optional<std::string> m_folder;
    // Newer than the key's file: the file could not be written (or removed, held as nothing).
    std::map<std::string, std::optional<std::string>> m_memory;
};

} // namespace brindlet
