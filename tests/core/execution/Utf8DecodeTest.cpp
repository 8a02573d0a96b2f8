/*
 * Runs decodeUtf8Lossy over pairs of raw bytes and expected text, covering valid, malformed and
 * cut-off sequences and the byte order mark.
 */
#include "core/execution/Utf8Decode.h"

#include <gtest/gtest.h>

using brindlet::decodeUtf8Lossy;

TEST(Utf8Decode, ReplacesEachMaximalInvalidSubpartAndDropsALeadingBom)
{
    // U+FFFD, the replacement character, in UTF-8. How many appear matters: \xE2\x82 is a valid
    // start cut short and gives one, while in \xC0\xAF neither byte can begin a sequence, so each
    // gives its own.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        { "", "" },
        { "plain ascii text longer than eight bytes", "plain ascii text longer than eight bytes" },
        { "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\xC3\xBC" },
        { "\xEF\xBB\xBFhello", "hello" },
        { "a\xEF\xBB\xBF", "a\xEF\xBB\xBF" }, // only a leading mark goes
        { "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF" }, // and only one
        { "caf\xE9", "caf" + fffd }, // ISO-8859-1 stays undecoded
        { "\xFF\xFE", fffd + fffd },
        { "\xC0\xAF", fffd + fffd }, // overlong
        { "\xED\xA0\x80", fffd + fffd + fffd }, // surrogate
        { "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd }, // past U+10FFFF
        { "\xE2\x82", fffd }, // truncated at the end
        { "\xE2\x82x", fffd + "x" }, // truncated in the middle
        { "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!" },
        { "\xEF\xBB\xBF\x80ok", fffd + "ok" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeUtf8Lossy(c.bytes), c.text) << testing::PrintToString(c.bytes);
}
