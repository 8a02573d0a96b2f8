#pragma once

#include "core/model/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// Text values under text keys, one file "<key>.json" per key in the folder "storage" of the
/// application data folder. Values are kept as given: no header, no added line feed.
class KeyValueStorage {
public:
    /// Without a data folder every operation fails with "Failed to get app data directory".
    explicit KeyValueStorage(std::optional<std::string> dataDir);

    /// The stored text, or nothing when the key has no file.
    Result<std::optional<std::string>> get(std::string_view key) const;
    /// Replaces the value atomically in a file only its owner can read: it holds tokens and passwords.
    Result<void> set(std::string_view key, std::string_view value) const;
    /// Forgets the key; a key without a file is success.
    Result<void> remove(std::string_view key) const;

private:
    Result<std::string> fileOf(std::string_view key, std::string_view failurePrefix) const;

    std::optional<std::string> m_dataDir;
};

} // namespace brindlet
