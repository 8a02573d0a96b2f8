/*
 * Creates a uniquely named folder with mkdtemp, which fills in the X's of the pattern in place,
 * and deletes it recursively on destruction, ignoring errors because a destructor must not throw.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace brindlet::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brindlet-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace brindlet::test
