#pragma once

#include <filesystem>
#include <string>

namespace brindlet::test {

/// A fresh folder under the system's temporary folder, removed with everything inside it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// The absolute path of `relative` inside the folder, as a "/"-joined text.
    std::string file(const std::string& relative) const { return (m_path / relative).string(); }

private:
    std::filesystem::path m_path;
};

} // namespace brindlet::test
