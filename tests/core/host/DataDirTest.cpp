/*
 * Checks which data folder is chosen from the environment: the override first, then the platform's
 * folder, then none. Each case supplies its own variables through a lookup function, so the real
 * environment plays no part.
 */
#include "core/host/DataDir.h"

#include <gtest/gtest.h>

#include <map>

using namespace brindlet;

TEST(DataDir, OverrideThenPlatformFolderThenNothing)
{
    using Env = std::map<std::string, std::string, std::less<>>;
    struct Case {
        Env env;
        std::optional<std::string> dataDir;
    };
#ifdef __APPLE__
    const Case cases[] = {
        { { { "BRINDLET_DATA_DIR", "/tmp/b" }, { "HOME", "/Users/u" } }, "/tmp/b" },
        { { { "HOME", "/Users/u" } }, "/Users/u/Library/Application Support/dev.brindlet.Brindlet" },
        { {}, std::nullopt },
    };
#else
    // An empty variable counts as unset and a relative XDG_DATA_HOME is ignored, so both fall
    // through to the next choice. The override is used as it stands, without the application's
    // folder name added.
    const Case cases[] = {
        { { { "BRINDLET_DATA_DIR", "/tmp/b" }, { "XDG_DATA_HOME", "/x" }, { "HOME", "/home/u" } }, "/tmp/b" },
        { { { "BRINDLET_DATA_DIR", "" }, { "XDG_DATA_HOME", "/x" } }, "/x/dev.brindlet.Brindlet" },
        { { { "XDG_DATA_HOME", "relative" }, { "HOME", "/home/u" } },
            "/home/u/.local/share/dev.brindlet.Brindlet" },
        { { { "XDG_DATA_HOME", "" }, { "HOME", "/home/u" } }, "/home/u/.local/share/dev.brindlet.Brindlet" },
        { { { "HOME", "" } }, std::nullopt },
        { {}, std::nullopt },
    };
#endif
    for (const auto& c : cases) {
        // Keeps an absent variable (nullopt) apart from one set to an empty text, which the cases
        // rely on.
        const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(resolveDataDir(lookup), c.dataDir);
    }
}
