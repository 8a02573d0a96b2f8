/*
 * Checks how command text pasted from different shells becomes a list of words. Each table case
 * goes through splitShellWords without a dialect being passed, so the quoting rules have to come
 * from the text itself; one further test pins the marks that decide this. The script tests cover
 * splitShellScript, which cuts a longer text into blocks at blank lines outside quotes and carries
 * on after a command that cannot be parsed.
 */
#include "core/formats/ShellWords.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Words = std::vector<std::string>;

struct WordsCase {
    // Used as the last part of the test's name by the generators below, so it must be unique
    // within its group and hold only letters, digits and underscores.
    const char* name;
    std::string text;
    Words words;
};

class ShellWordsSplits : public testing::TestWithParam<WordsCase> { };

TEST_P(ShellWordsSplits, AsTheShellWould)
{
    const auto& c = GetParam();
    auto words = splitShellWords(c.text);
    // Stops the case here on failure, because reading *words from an error result would be
    // undefined.
    ASSERT_TRUE(words.has_value()) << words.error().message;
    EXPECT_EQ(*words, c.words);
}

INSTANTIATE_TEST_SUITE_P(Posix, ShellWordsSplits,
    testing::Values(WordsCase { "plain", "curl -s https://a.test/x", { "curl", "-s", "https://a.test/x" } },
        WordsCase { "singleQuotesKeepEverything", "curl -d '{\"a\":  \"b\\n\"}'",
            { "curl", "-d", "{\"a\":  \"b\\n\"}" } },
        WordsCase {
            "doubleQuotesEscapeOnlyFour", R"(curl -d "a\"b\\c\$d\ne`")", { "curl", "-d", "a\"b\\c$d\\ne`" } },
        WordsCase { "backslashOutsideQuotes", R"(curl a\ b \'c)", { "curl", "a b", "'c" } },
        WordsCase { "continuation", "curl \\\n  -H 'a: b' \\\r\n  https://a.test",
            { "curl", "-H", "a: b", "https://a.test" } },
        WordsCase { "ansiC", R"(curl --data-raw $'{"n":"O\'Brien\\n","t":"\t\x41\u00e9"}')",
            { "curl", "--data-raw", "{\"n\":\"O'Brien\\n\",\"t\":\"\tA\xC3\xA9\"}" } },
        WordsCase { "ansiCLineBreak", R"(curl -d $'a\nb')", { "curl", "-d", "a\nb" } },
        WordsCase { "gluedQuotes", R"(curl -H'X: '"y z")", { "curl", "-HX: y z" } },
        WordsCase { "emptyQuoted", "curl -d '' x", { "curl", "-d", "", "x" } },
        WordsCase { "multiLineBodyKeepsWhiteSpace", "curl -d '{\n  \"a\":   1\n}' u",
            { "curl", "-d", "{\n  \"a\":   1\n}", "u" } },
        WordsCase { "commentAtWordStart", "curl u # the rest\n", { "curl", "u" } },
        WordsCase { "hashInsideWord", "curl http://a.test/#top", { "curl", "http://a.test/#top" } },
        WordsCase { "pipeEndsTheCommand", "curl -s u | jq '.items'", { "curl", "-s", "u" } },
        WordsCase { "skipsLeadingComments", "\n# list users\n\ncurl u", { "curl", "u" } },
        WordsCase { "lostContinuation", "curl https://a.test\n  -H 'a: b'\n  -d x",
            { "curl", "https://a.test", "-H", "a: b", "-d", "x" } }),
    [](const auto& info) { return info.param.name; });

// Two layers are undone in turn. Dropping the carets turns ^"^{^\^"a^\^" into "{\"a\", and the
// quote rules then give {"a". Backslashes count only in front of a quote: three and a quote give
// one backslash and a quote, two and a quote give one backslash and close the word, and the one in
// c:\dir stays.
INSTANTIATE_TEST_SUITE_P(Cmd, ShellWordsSplits,
    testing::Values(
        // DevTools "Copy as cURL (cmd)": carets escape everything and quotes are ^".
        WordsCase { "devTools",
            "curl ^\"https://a.test/x?q=1^&r=^%^20^\" ^\n  -H ^\"accept: */*^\" ^\n"
            "  --data-raw ^\"^{^\\^\"a^\\^\":^\\^\"b c^\\^\"^}^\"",
            { "curl", "https://a.test/x?q=1&r=%20", "-H", "accept: */*", "--data-raw", "{\"a\":\"b c\"}" } },
        WordsCase { "devToolsLineBreakInBody", "curl ^\"u^\" ^\n  --data-raw ^\"a^\n\nb^\"",
            { "curl", "u", "--data-raw", "a\nb" } },
        WordsCase { "plainQuotes", R"(curl.exe -X POST "https://a.test" -d "{\"a\":\"50%%\"}")",
            { "curl.exe", "-X", "POST", "https://a.test", "-d", "{\"a\":\"50%\"}" } },
        WordsCase { "backslashesBeforeQuote", R"(curl.exe -d "a\\\"b" -d "c:\dir\\")",
            { "curl.exe", "-d", "a\\\"b", "-d", "c:\\dir\\" } },
        WordsCase {
            "doubledQuoteInside", R"(curl.exe -d "say ""hi""")", { "curl.exe", "-d", "say \"hi\"" } }),
    [](const auto& info) { return info.param.name; });

// The backtick is the escape character in double quotes, so `" is a quote, `` is one backtick and
// `n is a line break. Single quotes know no escapes except '' for one quote.
INSTANTIATE_TEST_SUITE_P(PowerShell, ShellWordsSplits,
    testing::Values(
        WordsCase { "backtickContinuation", "curl.exe -X POST `\n  \"https://a.test\" `\n  -H \"a: `$b\"",
            { "curl.exe", "-X", "POST", "https://a.test", "-H", "a: $b" } },
        WordsCase { "escapes", "curl.exe -d \"`\"q`\" ``x`` `n\" -d 'it''s'",
            { "curl.exe", "-d", "\"q\" `x` \n", "-d", "it's" } }),
    [](const auto& info) { return info.param.name; });

TEST(ShellWords, DetectsTheDialect)
{
    EXPECT_EQ(detectShellDialect("curl 'u' \\\n -v"), ShellDialect::Posix);
    EXPECT_EQ(detectShellDialect("curl ^\"u^\""), ShellDialect::Cmd);
    // The program name curl.exe occurs with both Windows dialects, so the mark before the line
    // break has to decide.
    EXPECT_EQ(detectShellDialect("curl.exe \"u\" ^\n -v"), ShellDialect::Cmd);
    EXPECT_EQ(detectShellDialect("curl.exe \"u\" `\n -v"), ShellDialect::PowerShell);
    // No line is continued here; the backtick before the dollar sign is the only mark.
    EXPECT_EQ(detectShellDialect("curl.exe -H \"a: `$x\" \"u\""), ShellDialect::PowerShell);
    EXPECT_EQ(detectShellDialect("curl -H 'a: b' u"), ShellDialect::Posix);
}

TEST(ShellWords, RefusesAnUnclosedQuote)
{
    EXPECT_FALSE(splitShellWords("curl -d 'abc").has_value());
    EXPECT_FALSE(splitShellWords("curl -d \"abc").has_value());
    EXPECT_FALSE(splitShellWords("curl -d $'abc").has_value());
    // A text with no words at all is an error too, not an empty list.
    EXPECT_FALSE(splitShellWords("   \n# only a comment\n").has_value());
}

// The match is exact, so "curl.exe" would not be accepted.
bool isCurl(std::string_view word)
{
    return word == "curl";
}

TEST(ShellScript, NumbersBlocksAndKeepsTheCommentAbove)
{
    // Blocks are counted from 1, including those without a command: the shebang block is 1, the
    // user list 2, the prose 3, the pair of commands 4 and the last one 5. The apostrophe in
    // "doesn't" opens a quote, which must not swallow the blocks after it.
    const auto commands
        = splitShellScript("#!/bin/bash\n# Demo\n\n# List users\ncurl -X GET \\\n  'https://a.test/users'\n\n"
                           "Some prose that doesn't close its quote\n\n"
                           "curl 'https://a.test/b'\ncurl 'https://a.test/c' -d 'x\n\n"
                           "curl 'https://a.test/d'",
            isCurl);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].words, (Words { "curl", "-X", "GET", "https://a.test/users" }));
    // "Demo" stands in an earlier block, so it is not taken as this command's comment.
    EXPECT_EQ(commands[0].comment, "List users");
    EXPECT_EQ(commands[0].block, 2);
    EXPECT_EQ(commands[1].words, (Words { "curl", "https://a.test/b" }));
    EXPECT_EQ(commands[1].block, 4);
    EXPECT_EQ(commands[1].comment, "");
    // Shares block 4 with the command before it, which keeps its words although this one fails.
    EXPECT_TRUE(commands[2].error.has_value());
    EXPECT_EQ(commands[3].words, (Words { "curl", "https://a.test/d" }));
    EXPECT_EQ(commands[3].block, 5);
}

TEST(ShellScript, BlankLinesInsideQuotesDoNotSplit)
{
    // The first blank line lies between quotes that close later, so it is part of the body; only
    // the second one separates commands.
    const auto commands = splitShellScript("curl -d 'a\n\nb' u\n\ncurl v", isCurl);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].words, (Words { "curl", "-d", "a\n\nb", "u" }));
    EXPECT_EQ(commands[1].words, (Words { "curl", "v" }));
}

TEST(ShellScript, AnUnclosedQuoteHidesOnlyItsOwnBlock)
{
    // Here the quote never closes, so the blank line counts as a boundary again and the second
    // command is still found.
    const auto commands = splitShellScript("curl -d 'oops u\n-H x\n\ncurl v", isCurl);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_TRUE(commands[0].error.has_value());
    EXPECT_EQ(commands[1].words, (Words { "curl", "v" }));
}

} // namespace
} // namespace brindlet
