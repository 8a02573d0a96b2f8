/*
 * Checks small text helpers that share no state: UTF-8 byte counts, new ids, Base64 and ISO
 * timestamps. Base64 and timestamps are tested in both directions from one table, followed by
 * texts that the readers must refuse.
 */
#include "core/model/Base64.h"
#include "core/model/Id.h"
#include "core/model/Time.h"
#include "core/model/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace brindlet;

TEST(Utf8ByteLength, CountsBytesOfUtf8AndUnitsOfUtf16)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::size_t bytes;
    };
    // The same text in both encodings must give one count. The mixed row adds up as 1 + 3 + 4 + 2
    // = 10 bytes, though in UTF-16 it has just five units.
    const Case cases[] = {
        { "", u"", 0 },
        { "a", u"a", 1 },
        { "é", u"é", 2 },
        { "€", u"€", 3 },
        { "😀", u"😀", 4 },
        { "a€😀é", u"a€😀é", 10 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ByteLength(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(utf8ByteLength(std::u16string_view(c.utf16)), c.bytes) << c.utf8;
    }
    EXPECT_EQ(utf8ByteLength(std::u16string_view(u"\xDC00")), 3u); // lone low surrogate
    EXPECT_EQ(utf8ByteLength(std::u16string_view(u"\xD800")), 4u); // lone high surrogate
    EXPECT_EQ(utf8ByteLength(std::string_view("\xff\xfe")), 2u); // invalid bytes count as held
}

TEST(NewId, IsALowerCaseVersion4Uuid)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = newId();
        ASSERT_TRUE(id);
        ASSERT_EQ(id->size(), 36u);
        for (std::size_t p = 0; p < id->size(); ++p) {
            const char c = (*id)[p];
            // The dashes split the 32 hex digits into groups of 8, 4, 4, 4 and 12.
            if (p == 8 || p == 13 || p == 18 || p == 23)
                EXPECT_EQ(c, '-') << *id;
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << *id;
        }
        EXPECT_EQ((*id)[14], '4') << *id;
        // The variant bits of a UUID fix the top two bits of this digit to 10, which leaves 8, 9,
        // a or b.
        EXPECT_NE(std::string("89ab").find((*id)[19]), std::string::npos) << *id;
        seen.insert(*id);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(newIdOrThrow().size(), 36u);
}

TEST(Base64, MatchesTheStandardVectors)
{
    // The last row needs its explicit length, since the zero byte inside would otherwise end the
    // string after two bytes. It also produces a slash, one of the two symbols that differ in the
    // URL alphabet.
    const std::pair<std::string, std::string> vectors[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
        { std::string("\xff\xfe\x00\x3e", 4), "//4APg==" },
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(plain), encoded);
        const auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, plain);
    }
}

TEST(Base64, RejectsMalformedText)
{
    // Covers missing, misplaced and excess padding, text after the padding, a space, and the minus
    // sign of the URL alphabet.
    for (const char* bad : { "Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9v!", "Zm 9", "Zm9-", "Z=g=" }) {
        const auto decoded = base64Decode(bad);
        ASSERT_FALSE(decoded) << bad;
        EXPECT_EQ(decoded.error().code, "invalid_base64");
    }
}

TEST(IsoTimestamp, WritesAndReadsUtcMilliseconds)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        { 0, "1970-01-01T00:00:00.000Z" },
        { 1704164645678, "2024-01-02T03:04:05.678Z" },
        { 951782400000, "2000-02-29T00:00:00.000Z" },
        { -1, "1969-12-31T23:59:59.999Z" },
        { 253402300800000, "+010000-01-01T00:00:00.000Z" },
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(isoTimestampUtc(ms), text);
        // The fallback is -42 because -1 is a real result in this table, one millisecond before
        // 1970.
        EXPECT_EQ(parseIsoTimestamp(text).value_or(-42), ms) << text;
    }
    // The offset is subtracted, so 04:04:05 at +01:00 is 03:04:05 UTC, and digits past the
    // milliseconds are cut off, not rounded: .6789 gives 678.
    EXPECT_EQ(parseIsoTimestamp("2024-01-02T04:04:05.6789+01:00").value_or(-42), 1704164645678);
    EXPECT_EQ(parseIsoTimestamp("2024-01-02T03:04:05Z").value_or(-42), 1704164645000);
    // 2023 is no leap year, so its 29 February is refused, as are hour 24, a missing zone and a
    // point without digits.
    for (const char* bad : { "", "2024-01-02", "2023-02-29T00:00:00Z", "2024-01-02T24:00:00Z",
             "2024-01-02T03:04:05", "2024-01-02T03:04:05.Z", "2024-01-02T03:04:05Zjunk" })
        EXPECT_FALSE(parseIsoTimestamp(bad)) << bad;
}
