#include "core/model/Utf8.h"

#include <gtest/gtest.h>

using namespace brindlet;

TEST(Utf8Validation, ValidatesAndReplacesEachMaximalIllFormedSubsequence)
{
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string lossy; // equal to `bytes` exactly when they are valid
    };
    const Case cases[] = {
        { "", "" },
        { "plain ascii", "plain ascii" },
        { "\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80" },
        { "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" }, // U+10FFFF, the last code point
        { "a\xFF"
          "b",
            "a" + r + "b" }, // never a lead byte
        { "\xC0\xAF", r + r }, // overlong "/"
        { "\xE0\x80\xAF", r + r + r }, // overlong three-byte form
        { "\xED\xA0\x80", r + r + r }, // UTF-16 surrogate
        { "\xF4\x90\x80\x80", r + r + r + r }, // above U+10FFFF
        { "\xE2\x9C", r }, // truncated at the end: one error
        { "\xE2\x9C"
          "x",
            r + "x" }, // truncated in the middle
        { "\xF0\x9F\x98"
          "\xC3\xA9",
            r + "\xC3\xA9" },
        { "\x80\x80", r + r }, // stray continuation bytes
        // Around and across runs of eight ASCII bytes, which are checked a word at a time.
        { "abcdefg\xC3\xA9hijklmnop", "abcdefg\xC3\xA9hijklmnop" },
        { "abcdefgh\xFFijklmnop", "abcdefgh" + r + "ijklmnop" },
        { "abcdefghijklmno\xE2\x9C", "abcdefghijklmno" + r },
        { "abcdefghijklmnopqrstuvw\xED\xA0\x80", "abcdefghijklmnopqrstuvw" + r + r + r },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toValidUtf8(c.bytes), c.lossy) << c.lossy;
        EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.lossy) << c.lossy;
    }
}
