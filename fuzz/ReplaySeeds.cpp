// Replays every harness over its seed corpus and its saved crash inputs, so that an input found
// once by a fuzzing run stays tested in every build, without a clang build.

#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace brindlet::fuzz {
namespace {

namespace fs = std::filesystem;

std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> registered;
    return registered;
}

std::vector<fs::path> inputsOf(const std::string& name)
{
    std::vector<fs::path> inputs;
    for (const char* folder : { "corpus", "crashes" }) {
        const fs::path dir = fs::path(BRINDLET_FUZZ_DIR) / folder / name;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    }
    std::ranges::sort(inputs);
    return inputs;
}

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class ReplaySeeds : public testing::TestWithParam<std::string> { };

TEST_P(ReplaySeeds, EveryInputRunsThrough)
{
    const std::vector<fs::path> inputs = inputsOf(GetParam());
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << GetParam();
    for (const fs::path& input : inputs) {
        // A failing property aborts the program; the last name printed is the input that did it.
        std::fprintf(stderr, "%s\n", input.string().c_str());
        targets().at(GetParam())(contentsOf(input));
    }
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, target] : targets())
        names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Harnesses, ReplaySeeds, testing::ValuesIn(targetNames()),
    [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace

Registration::Registration(const char* name, Target target)
{
    targets().emplace(name, target);
}

} // namespace brindlet::fuzz
