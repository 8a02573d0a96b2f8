#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace brindlet {

/// The text of a document under tests/fixtures/importers.
inline std::string readImporterFixture(const std::string& name)
{
    std::ifstream file(std::string(BRINDLET_FIXTURES_DIR) + "/importers/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace brindlet
