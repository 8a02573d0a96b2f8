#include "core/model/UrlText.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

using Rows = std::vector<KeyValueRow>;

TEST(UrlText, TypedQueryBecomesRowsAsTypedAndReadsBackTheSame)
{
    struct Case {
        const char* typed;
        std::string url;
        Rows rows;
    };
    const Case cases[] = {
        { "https://a.test/p?x=1&y=2", "https://a.test/p", { row("x", "1"), row("y", "2") } },
        // Escapes stay as typed, so a send puts the typed bytes on the wire.
        { "https://a.test/p?q=a%20b&r=%zz", "https://a.test/p", { row("q", "a%20b"), row("r", "%zz") } },
        { "https://a.test/p?flag&=orphan&&two==eq", "https://a.test/p",
            { row("flag", ""), row("two", "=eq") } },
        // Delimiters inside placeholders do not split.
        { "{{base}}/x?id={{a&b=c}}&{{k?}}=v", "{{base}}/x", { row("id", "{{a&b=c}}"), row("{{k?}}", "v") } },
        { "{{base?}}/x", "{{base?}}/x", {} },
        // The fragment stays with the URL, the query goes to the rows.
        { "https://a.test/p?x=1#top?not=query", "https://a.test/p#top?not=query", { row("x", "1") } },
        { "https://a.test/p#frag?x=1", "https://a.test/p#frag?x=1", {} },
        { "https://a.test/p?", "https://a.test/p", {} },
    };
    for (const Case& c : cases) {
        const UrlWithRows split = splitUrlText(c.typed, {});
        EXPECT_EQ(split.url, c.url) << c.typed;
        EXPECT_EQ(split.params, c.rows) << c.typed;
        EXPECT_EQ(splitUrlText(urlText(split.url, split.params), split.params), split) << c.typed;
    }
}

TEST(UrlText, RowsWriteTheQueryBeforeTheFragmentSkippingDisabledAndKeyless)
{
    const Rows rows { row("a", "1"), row("off", "x", false), row("", "v"), row("b", "{{b}}") };
    EXPECT_EQ(urlText("https://a.test/p", rows), "https://a.test/p?a=1&b={{b}}");
    EXPECT_EQ(urlText("https://a.test/p?k=0#f", rows), "https://a.test/p?k=0&a=1&b={{b}}#f");
    EXPECT_EQ(urlText("{{base}}", {}), "{{base}}");
}

TEST(UrlText, TypingRewritesTheShownRowsInPlaceAndKeepsTheOthers)
{
    const Rows rows { row("off", "x", false), row("a", "1"), row("", "keyless"), row("b", "2") };
    // One more character in a value edits that row, not a new one.
    EXPECT_EQ(splitUrlText("http://h?a=1&b=23", rows).params,
        (Rows { row("off", "x", false), row("a", "1"), row("", "keyless"), row("b", "23") }));
    // Pieces beyond the shown rows are appended; shown rows beyond the pieces go.
    EXPECT_EQ(splitUrlText("http://h?a=1&b=2&c=3", rows).params,
        (Rows { row("off", "x", false), row("a", "1"), row("", "keyless"), row("b", "2"), row("c", "3") }));
    EXPECT_EQ(splitUrlText("http://h?z=9", rows).params,
        (Rows { row("off", "x", false), row("z", "9"), row("", "keyless") }));
    EXPECT_EQ(splitUrlText("http://h", rows).params, (Rows { row("off", "x", false), row("", "keyless") }));
    // A row keeps what the URL does not show of it.
    Rows described { row("a", "1") };
    described[0].extra = Json { { "description", "page" } };
    EXPECT_EQ(splitUrlText("http://h?a=2", described).params[0].extra, described[0].extra);
}

} // namespace
} // namespace brindlet
