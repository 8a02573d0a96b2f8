#include "core/state/TextMembers.h"
#include "core/model/Json.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace std::string_literals;

using Members = std::vector<std::pair<std::string, std::string>>;

// Every object of texts the fast reader takes, it reads as the general reader does, and each
// value's stored form is the JSON string that reads back as its text.
TEST(TextMembers, ReadsObjectsOfTextsAsTheGeneralReaderDoes)
{
    const std::vector<std::pair<std::string, Members>> cases {
        { "{}", {} },
        { " {\n\t\"a\" : \"x\" ,\r\n\"b\":\"\" } ", { { "a", "x" }, { "b", "" } } },
        { R"({"e":"q\"b\\s\/n\n\t\b\f\r"})", { { "e", "q\"b\\s/n\n\t\b\f\r" } } },
        { R"({"u":"\u00e9\u20AC\ud83d\ude00\u0000"})", { { "u", "\u00e9\u20ac\U0001F600"s + '\0' } } },
        { "{\"raw\":\"\xc3\xa9 \xe2\x82\xac\"}", { { "raw", "\xc3\xa9 \xe2\x82\xac" } } },
        { R"({"nested":"{\"k\":[1,2]}"})", { { "nested", R"({"k":[1,2]})" } } },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<TextMembers> fast = readTextMembers(text);
        ASSERT_TRUE(fast.has_value());
        Members fastMembers;
        for (const TextMember& member : *fast) {
            fastMembers.emplace_back(member.name, member.text);
            EXPECT_EQ(member.stored.front(), '"');
            const Result<Json> stored = parseJson(member.stored);
            ASSERT_TRUE(stored.has_value()) << member.stored;
            EXPECT_EQ(stored->get<std::string>(), member.text);
        }
        EXPECT_EQ(fastMembers, expected);
        const Result<Json> general = parseJson(text);
        ASSERT_TRUE(general.has_value());
        Members generalMembers;
        for (const auto& [name, value] : general->items())
            generalMembers.emplace_back(name, value.get<std::string>());
        EXPECT_EQ(generalMembers, expected);
    }
}

// Anything else is declined, so the general reader gives its message (or its reading).
TEST(TextMembers, DeclinesWhatIsNotAPlainObjectOfTexts)
{
    for (const std::string& text : {
             ""s,
             "[]"s,
             R"({"a":1})"s,
             R"({"a":"x",})"s,
             R"({"a":"x"} x)"s,
             R"({"a":"x")"s,
             R"({"a":"x)"s,
             R"({"a" "x"})"s,
             R"({"a":"x","a":"y"})"s, // a repeated name: the general reader decides which value wins
             R"({"a":"\x"})"s,
             R"({"a":"\u12"})"s,
             R"({"a":"\udc00"})"s, // a lone low surrogate
             R"({"a":"\ud83d"})"s, // a high surrogate alone
             R"({"a":"\ud83d\u0041"})"s,
             R"({"a":"\ud83d \ude00"})"s,
             "{\"a\":\"\xff\"}"s, // not UTF-8
             "{\"a\":\"\xed\xa0\x80\"}"s, // an encoded surrogate
             "{\"a\":\"line\nbreak\"}"s, // a raw control character
             "{\"a\":\"\x01\"}"s,
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readTextMembers(text).has_value());
    }
}

} // namespace
} // namespace brindlet
