#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace brindlet {

/// The files of a folder and their total size.
struct FolderUsage {
    std::int64_t bytes = 0;
    int files = 0;
};

/// The folder the state is kept in below the data folder; empty without one.
QString storageFolder(const std::optional<std::string>& dataDir);
/// Adds up the files below `folder`; nothing when it is missing or empty.
std::optional<FolderUsage> measureFolder(const QString& folder);

} // namespace brindlet
