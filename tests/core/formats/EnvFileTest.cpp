/*
 * Checks two env text formats, each with its own writer and reader: the panel's, and the
 * workspace's, which takes a whole environment. Maps built by one small helper are written with a
 * fixed time, compared byte for byte with a fixture, then parsed back to show what survives the
 * round trip. Further tests cover hand-written input, recognition of env text, merging, file names
 * and the flagging of credential names. Nothing is shared between tests but the helper and the
 * timestamp.
 */
#include "core/formats/EnvFile.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

// The time is passed into the writers, so the golden comparison does not depend on the clock.
constexpr std::int64_t kGeneratedAt = 1704164645678; // 2024-01-02T03:04:05.678Z

TextMap variables(std::initializer_list<TextMap::Entry> entries)
{
    TextMap map;
    for (const auto& [name, value] : entries)
        map.set(name, value);
    return map;
}

TEST(PanelEnvFile, WritesTheGoldenFileAndReadsItBack)
{
    const TextMap vars = variables({ { "BASE_URL", "https://api.example.com" }, { "GREETING", "hello world" },
        { "PADDED", " x" }, { "WIN_PATH", R"(C:\new\tmp)" }, { "EMPTY", "" }, { "   ", "skipped" },
        { "MULTI", "a\nb\tc\r\"d\"" }, { "HASH", "a#b" } });
    const std::string text = writeEnvText(vars, kGeneratedAt);
    EXPECT_EQ(text, test::readFixture("panel.env"));

    // The entry whose name is three blanks does not survive the round trip, so it is taken out
    // before comparing.
    TextMap expected = vars;
    expected.erase("   ");
    EXPECT_EQ(parseEnvText(text), expected);
}

TEST(PanelEnvFile, KeepsEveryBlankAtTheEdgesOfAValue)
{
    // Form feeds and vertical tabs count here as well as spaces and tabs: a reader that trims a
    // value's edges would lose them unless the writer protects them.
    const TextMap vars
        = variables({ { "FEED", "\fpage\f" }, { "VTAB", "\vline\v" }, { "MIXED", "\f \t\vx\v\t \f" } });
    EXPECT_EQ(parseEnvText(writeEnvText(vars, kGeneratedAt)), vars);
}

TEST(PanelEnvFile, ReadsWhatUsersWrite)
{
    // CRLF, a lone CR and LF each end a line. Escapes are decoded in single-quoted and bare
    // values, yet the backslash-n inside the multi-line OPEN value stays two characters. In
    // ESCAPED the doubled backslash becomes one and the n after it is left alone. The later A
    // wins, and lines without a name or an equals sign are dropped.
    const TextMap read = parseEnvText("# comment\r\n"
                                      "SINGLE='a\\nb'\r\n"
                                      "export NAME=x\r"
                                      "UNQUOTED=a#b \\t c\n"
                                      "OPEN=\"first\n"
                                      "\n"
                                      "# kept \\n\n"
                                      "last\"   \n"
                                      "ESCAPED=\\\\n\n"
                                      "A=1\n"
                                      "A=2\n"
                                      "=no name\n"
                                      "no equals sign\n");
    EXPECT_EQ(read,
        variables({ { "SINGLE", "a\nb" }, { "export NAME", "x" }, { "UNQUOTED", "a#b \t c" },
            { "OPEN", "first\n\n# kept \\n\nlast" }, { "ESCAPED", "\\n" }, { "A", "2" } }));
    // A quote that is never closed loses its variable and the lines after it, while variables read
    // before it stay.
    EXPECT_EQ(parseEnvText("KEPT=1\nLOST=\"never closed\nmore"), variables({ { "KEPT", "1" } }));
}

TEST(PanelEnvFile, RecognisesEnvText)
{
    EXPECT_TRUE(looksLikeEnvText("# header\n_X=1"));
    EXPECT_TRUE(looksLikeEnvText("  name_2 = value"));
    // Comments do not count, and a name may be neither empty nor start with a digit.
    EXPECT_FALSE(looksLikeEnvText("# only comments\n1A=x\n=y\nplain text"));
    EXPECT_FALSE(looksLikeEnvText(""));
}

TEST(PanelEnvFile, MergesWithAndWithoutOverwriting)
{
    const TextMap existing = variables({ { "A", "old" }, { "Z", "z" } });
    const TextMap imported = variables({ { "A", "new" }, { "B", "b" } });
    const EnvMerge kept = mergeEnvVariables(existing, imported, false);
    EXPECT_EQ(kept.variables, variables({ { "A", "old" }, { "Z", "z" }, { "B", "b" } }));
    // B is added and A is skipped because it exists; Z, absent from the import, enters none of the
    // counts.
    EXPECT_EQ(std::tie(kept.added, kept.updated, kept.skipped), std::make_tuple(1, 0, 1));
    const EnvMerge replaced = mergeEnvVariables(existing, imported, true);
    EXPECT_EQ(replaced.variables, variables({ { "A", "new" }, { "Z", "z" }, { "B", "b" } }));
    EXPECT_EQ(std::tie(replaced.added, replaced.updated, replaced.skipped), std::make_tuple(1, 1, 0));
}

TEST(PanelEnvFile, SavesUnderItsFileName)
{
    // The run of two spaces becomes a single hyphen.
    EXPECT_EQ(envFileName("My  Test Env"), "my-test-env.env");
    test::RecordingSaver saver;
    exportEnvFile(variables({ { "A", "1" } }), "", kGeneratedAt, saver);
    ASSERT_EQ(saver.files.size(), 1u);
    EXPECT_EQ(saver.files[0].fileName, ".env");
    EXPECT_EQ(saver.files[0].mediaType, "text/plain");
    EXPECT_TRUE(saver.files[0].text.ends_with("\n\nA=1"));
}

TEST(PanelEnvFile, NamesTheVariablesThatLookLikeCredentials)
{
    // Case is ignored and the result keeps the map's order. The bare name "pass" is not flagged,
    // while DB_PASSWORD is.
    const TextMap all = variables({ { "baseUrl", "https://x" }, { "API_KEY", "1" }, { "monkey", "2" },
        { "ClientSecret", "3" }, { "refresh_token", "4" }, { "DB_PASSWORD", "5" }, { "OAuthUrl", "6" },
        { "credentials", "7" }, { "privateCert", "8" }, { "user", "9" }, { "pass", "10" } });
    // Substrings count, so "monkey" is flagged: a false alarm costs a click, a miss leaks a secret.
    EXPECT_EQ(sensitiveVariableNames(all),
        (std::vector<std::string> { "API_KEY", "monkey", "ClientSecret", "refresh_token", "DB_PASSWORD",
            "OAuthUrl", "credentials", "privateCert" }));
    EXPECT_TRUE(sensitiveVariableNames(variables({ { "host", "secret-value" } })).empty());
}

TEST(WorkspaceEnvFile, WritesTheGoldenFileAndReadsItBack)
{
    Environment environment;
    environment.name = "Staging";
    environment.variables = variables({ { "HOST", "api.example.com" }, { "TABBED", "a\tb\r" },
        { "NBSP", "a\xC2\xA0z" }, { "QUOTED", "say \"hi\"\nbye \\n" }, { "   ", "kept" }, { "EMPTY", "" } });
    const std::string text = writeWorkspaceEnvText(environment, kGeneratedAt);
    EXPECT_EQ(text, test::readFixture("workspace.env"));

    TextMap expected = environment.variables;
    expected.erase("   "); // a blank name is written but cannot be read back
    EXPECT_EQ(parseWorkspaceEnvText(text), expected);
}

TEST(WorkspaceEnvFile, ReadsOnlyQuotedEscapes)
{
    // Backslashes in a bare value stay as written, so the path ends in a literal backslash and n.
    // A lone quote reads as an empty value and does not swallow the next line, unlike in the panel
    // format.
    EXPECT_EQ(parseWorkspaceEnvText("PATH=C:\\new\\n\r\nQ='a\\nb'\nLONE=\"\nA=1\nA=2\n# c\nbad\n"),
        variables({ { "PATH", "C:\\new\\n" }, { "Q", "a\nb" }, { "LONE", "" }, { "A", "2" } }));
}

} // namespace
} // namespace brindlet
