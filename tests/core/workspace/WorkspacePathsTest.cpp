/*
 * Checks the functions that turn display names into file names, join path segments and pick the
 * last segment. They work on text alone, so no disk is involved.
 */
#include "core/workspace/WorkspacePaths.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

TEST(WorkspacePaths, SlugifiesDisplayNames)
{
    // An ampersand turns into "and" without hyphens around it, other punctuation is dropped, and
    // runs of spaces and hyphens shrink to one: "a - ! - b" gives "a-b". The names "." and ".."
    // have a meaning in paths and become "unnamed", while "..." may stay.
    const std::pair<std::string, std::string> cases[] = {
        { "Users & Roles (Beta)!", "users-and-roles-beta" },
        { "A&B", "aandb" },
        { " - -- ", "unnamed" },
        { "???", "unnamed" },
        { "", "unnamed" },
        { ".", "unnamed" },
        { "..", "unnamed" },
        { "...", "..." },
        { "a ! b", "a-b" },
        { "a - ! - b", "a-b" },
        { "--lead and trail--", "lead-and-trail" },
        { "tab\tand\nnewline", "tab-and-newline" },
        { "No\u00a0Break\u3000Ideographic", "no-break-ideographic" },
        { "Ünïcödé Ñame", "ünïcödé-ñame" },
        { "Ωμέγα", "ωμέγα" },
        { "v1.2_beta~x", "v1.2_beta~x" },
        { "path/to\\file:name", "pathtofilename" },
        { "#@!$%^*()+=[]{}|;\"'<>,?", "unnamed" },
    };
    for (const auto& [name, slug] : cases) {
        EXPECT_EQ(slugifyName(name), slug) << name;
        // A slug has to survive a second pass unchanged.
        EXPECT_EQ(slugifyName(slugifyName(name)), slugifyName(name)) << "idempotent: " << name;
    }
}

TEST(WorkspacePaths, JoinsSegmentsWithSingleSlashes)
{
    EXPECT_EQ(joinPath("/tmp/ws/", { "/collections/", "api" }), "/tmp/ws/collections/api");
    // Segments that are empty or made of slashes vanish without leaving a double slash.
    EXPECT_EQ(joinPath("/tmp/ws", { "", "//", "a.json" }), "/tmp/ws/a.json");
    EXPECT_EQ(joinPath("relative", {}), "relative");
    // The root keeps its slash so that the result stays absolute.
    EXPECT_EQ(joinPath("/", { "collections" }), "/collections");
    EXPECT_EQ(joinPath("", { "a", "b" }), "a/b");
}

TEST(WorkspacePaths, NamesTheLastSegment)
{
    EXPECT_EQ(lastPathSegment("/home/me/My Workspace/"), "My Workspace");
    EXPECT_EQ(lastPathSegment("folder"), "folder");
    // The root has no segment to name.
    EXPECT_EQ(lastPathSegment("/"), "");
}

} // namespace
} // namespace brindlet
