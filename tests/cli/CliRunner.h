#pragma once

#include <string>
#include <vector>

namespace brindlet::test {

/// What one run of the built program gave back.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the built brindlet-cli with `arguments`, feeding `input` on its standard input, and waits
/// for it to end.
CliRun runCliProgram(const std::vector<std::string>& arguments, const std::string& input = {});

} // namespace brindlet::test
