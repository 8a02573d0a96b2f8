#pragma once

#include "core/host/FileSystem.h"

namespace brindlet {

/// The real disk through the POSIX calls. Writes go to a temporary file beside the target that
/// is flushed to disk and renamed over it.
class LocalFileSystem final : public FileSystem {
public:
    Result<std::vector<DirEntry>> readDir(const std::string& path) const override;
    Result<std::string> readFile(const std::string& path) const override;
    Result<void> writeFile(const std::string& path, std::string_view contents) const override;
    Result<void> createDir(const std::string& path) const override;
    Result<void> removeDir(const std::string& path) const override;
    Result<void> removeFile(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    Result<std::int64_t> folderMtime(const std::string& path) const override;
};

} // namespace brindlet

namespace brindlet::files {

/// The whole file's bytes in standard Base64 with padding, as form-data file parts are read.
Result<std::string> readBinaryFile(const std::string& path);

} // namespace brindlet::files
