/*
 * Checks the operations that edit one request draft. Each test builds a draft or a whole
 * RequestState, passes operations to apply, which changes its first argument in place, and
 * compares the result member by member. The boolean from apply matters as much as the new content:
 * an index out of range, a move to the same place or a text that gives the same draft must answer
 * false. Much of the file pins down which operations replace content, which merge it, and what
 * happens to the link to a saved item.
 */
#include "core/state/RequestSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace ops::request;

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

// The fixed id lets a test tell whether an operation kept the draft's identity or took over the
// one it was given.
Request emptyDraft()
{
    Request draft;
    draft.id = "draft";
    fillBodyDefaults(draft.body);
    return draft;
}

struct PasteCase {
    std::string text;
    std::string url;
    std::vector<KeyValueRow> rows;
};

TEST(RequestSection, PastedUrlSplitsIntoUrlAndRows)
{
    // The fragment is cut at the first '#', so "?z=2" and "#only?x=1" give no rows. A part without
    // '=' becomes a row with an empty value, while one with an empty name is dropped. Only the
    // first '=' separates, so "a=b=c" gives "b=c". Decoding comes after splitting, which is why
    // "%3D=%26" is one row of "=" and "&", and '+' stays a plus. A text with a variable in its
    // path is left whole.
    const std::vector<PasteCase> cases = {
        { "https://a.test/p?x=1&y=%20b&flag#frag?z=2", "https://a.test/p",
            { row("x", "1"), row("y", " b"), row("flag", "") } },
        { "https://a.test/{{path}}?x=1#f", "https://a.test/{{path}}?x=1#f", {} },
        { "https://a.test/p#only?x=1", "https://a.test/p", {} },
        { "https://a.test/p", "https://a.test/p", {} },
        { "https://a.test/p?=skipped&a=b=c", "https://a.test/p", { row("a", "b=c") } },
        { "https://a.test/p?a=1&&b=2&", "https://a.test/p", { row("a", "1"), row("b", "2") } },
        { "https://a.test/p?q=a+b&%3D=%26", "https://a.test/p", { row("q", "a+b"), row("=", "&") } },
        // Malformed escapes and bytes that are not UTF-8 are kept as typed.
        { "https://a.test/p?bad=%zz&half=%E2%82&ok=%E2%82%AC", "https://a.test/p",
            { row("bad", "%zz"), row("half", "%E2%82"), row("ok", "\xE2\x82\xAC") } },
        { "https://a.test/p?", "https://a.test/p", {} },
    };
    for (const PasteCase& c : cases) {
        const PastedUrl pasted = splitPastedUrl(c.text);
        EXPECT_EQ(pasted.url, c.url) << c.text;
        EXPECT_EQ(pasted.params, c.rows) << c.text;
    }
}

TEST(RequestSection, PasteAppendsAfterExistingRowsWithoutMerging)
{
    // The disabled "x" row shares its name with the pasted one, so a merge or an overwrite would
    // show as a single row.
    Request draft = emptyDraft();
    draft.params = { row("x", "0", false) };
    EXPECT_TRUE(apply(draft, SetUrlAndExtractParams { "http://h/?x=1" }, {}));
    EXPECT_EQ(draft.url, "http://h/");
    EXPECT_EQ(draft.params, (std::vector { row("x", "0", false), row("x", "1") }));
}

TEST(RequestSection, AddedRowsAreAlwaysEnabledAndUpdatesTakeTheRowAsGiven)
{
    // Each row goes in with enabled false on purpose: adding must switch it on, whereas the update
    // further down must leave the false alone.
    Request draft = emptyDraft();
    apply(draft, AddHeader { row("A", "1", false) }, {});
    apply(draft, AddQueryParam { row("q", "1", false) }, {});
    apply(draft, AddUrlEncoded { row("f", "1", false) }, {});
    apply(draft, AddFormData { { "k", "v", "text", false, std::nullopt, {} } }, {});
    EXPECT_TRUE(draft.headers[0].enabled);
    EXPECT_TRUE(draft.params[0].enabled);
    EXPECT_TRUE((*draft.body.urlencoded)[0].enabled);
    EXPECT_TRUE((*draft.body.formData)[0].enabled);

    apply(draft, UpdateHeader { 0, row("B", "2", false) }, {});
    EXPECT_EQ(draft.headers[0], row("B", "2", false));
    EXPECT_FALSE(apply(draft, RemoveHeader { 5 }, {}));
    // One parameter exists here, so index 1 is just past the end and must be refused, not treated
    // as an append.
    EXPECT_FALSE(apply(draft, UpdateQueryParam { 1, row("z", "") }, {}));
    EXPECT_TRUE(apply(draft, RemoveQueryParam { 0 }, {}));
    EXPECT_TRUE(draft.params.empty());
}

TEST(RequestSection, UpdateSettingsCreatesOnlyTheGivenMembers)
{
    Request draft = emptyDraft();
    RequestSettings timeout;
    timeout.timeout_ms = 5000;
    apply(draft, UpdateSettings { timeout }, {});
    ASSERT_TRUE(draft.settings);
    EXPECT_EQ(draft.settings->timeout_ms, 5000);
    EXPECT_FALSE(draft.settings->followRedirects);

    // This second update leaves timeout_ms unset, and an unset member means "leave as it is", so
    // the 5000 from the first update has to survive.
    RequestSettings redirects;
    redirects.followRedirects = true;
    apply(draft, UpdateSettings { redirects }, {});
    EXPECT_EQ(draft.settings->timeout_ms, 5000);
    EXPECT_EQ(draft.settings->followRedirects, true);

    apply(draft, ClearSettings {}, {});
    EXPECT_FALSE(draft.settings);
}

TEST(RequestSection, LoadFillsMissingBodyMembersAndDropsTheLink)
{
    RequestState state;
    // Gives the state a linked tab first, so that the missing sourceInfo at the end comes from
    // LoadRequest and not from a state that never had a link.
    apply(state, LoadRequestFromCollection { emptyDraft(), SourceInfo { "c", "i", "Item", {} } }, {});

    Request given;
    given.id = "given";
    given.body = RequestBody {};
    given.body.json = R"({"a":1})";
    apply(state, LoadRequest { given }, {});

    const Request& draft = state.draft();
    EXPECT_EQ(draft.id, "given");
    EXPECT_EQ(draft.body.json, R"({"a":1})");
    EXPECT_EQ(draft.body.formData, std::vector<FormDataRow> {});
    EXPECT_EQ(draft.body.urlencoded, std::vector<KeyValueRow> {});
    EXPECT_EQ(draft.body.raw, "");
    EXPECT_EQ(draft.body.binaryPath, "");
    EXPECT_FALSE(draft.sourceInfo);
    EXPECT_FALSE(draft.auth) << "a request without auth leaves the draft without it";
}

TEST(RequestSection, SetRequestKeepsTheLinkAndMergesTheBody)
{
    RequestState state;
    Request stored = emptyDraft();
    // Neither the raw text nor the form row appears in the imported request, so both must come
    // through the patch untouched.
    stored.body.raw = "old raw";
    stored.body.urlencoded = std::vector { row("u", "1") };
    apply(state, LoadRequestFromCollection { stored, SourceInfo { "c", "i", "Item", {} } }, {});

    Request imported;
    imported.id = "imported";
    imported.method = "POST";
    imported.url = "https://x.test";
    imported.body.json = "[]";
    apply(state, SetRequest { RequestPatch::from(imported) }, {});

    const Request& draft = state.draft();
    ASSERT_TRUE(draft.sourceInfo);
    EXPECT_EQ(draft.sourceInfo->requestName, "Item");
    EXPECT_EQ(draft.method, "POST");
    EXPECT_EQ(draft.body.json, "[]");
    EXPECT_EQ(draft.body.raw, "old raw");
    EXPECT_EQ(draft.body.urlencoded, std::vector { row("u", "1") });

    apply(state, UpdateSourceName { "Renamed" }, {});
    EXPECT_EQ(state.draft().sourceInfo->requestName, "Renamed");
    apply(state, ResetRequest {}, {});
    EXPECT_FALSE(state.draft().sourceInfo);
    EXPECT_FALSE(state.activeTab().saved) << "an emptied tab has no saved item to differ from";
    EXPECT_NE(state.draft().id, "imported");
    // Renaming the source needs a link to rename; after the reset there is none, so the operation
    // reports no change.
    EXPECT_FALSE(apply(state, UpdateSourceName { "x" }, {}));
}

TEST(RequestSection, UrlTextKeepsUrlAndRowsInStepAndMovesRows)
{
    Request draft = emptyDraft();
    EXPECT_TRUE(apply(draft, SetUrlText { "http://h/p?a=1&b={{b}}" }, {}));
    EXPECT_EQ(draft.url, "http://h/p");
    EXPECT_EQ(draft.params, (std::vector { row("a", "1"), row("b", "{{b}}") }));
    // The trailing '&' adds only an empty part, so URL and rows come out as they already are and
    // the answer is false. Appending, as SetUrlAndExtractParams does, would have doubled the rows
    // here.
    EXPECT_FALSE(apply(draft, SetUrlText { "http://h/p?a=1&b={{b}}&" }, {}));

    EXPECT_TRUE(apply(draft, MoveQueryParam { 1, 0 }, {}));
    EXPECT_EQ(draft.params, (std::vector { row("b", "{{b}}"), row("a", "1") }));
    // The target index must name an existing row: with two rows, 2 is refused and not clamped to
    // the end, unlike MoveTab.
    EXPECT_FALSE(apply(draft, MoveQueryParam { 0, 2 }, {}));
    EXPECT_FALSE(apply(draft, MoveQueryParam { 1, 1 }, {}));
}

TEST(RequestSection, ReplaceDraftKeepsTheTabsIdAndItsSavedItem)
{
    Request draft = emptyDraft();
    draft.sourceInfo = SourceInfo { "c1", "r1", "Orders", {} };
    // The pasted request has no auth, so this member shows that ReplaceDraft clears what the new
    // draft lacks instead of merging.
    draft.auth = AuthConfig {};
    Request pasted;
    pasted.id = "from-curl";
    pasted.method = "POST";
    pasted.url = "https://api.test/orders";
    pasted.body.json = "{\"a\":1}";
    const Request before = draft;

    EXPECT_TRUE(apply(draft, ReplaceDraft { pasted }, {}));
    EXPECT_EQ(draft.id, "draft");
    EXPECT_EQ(draft.sourceInfo, before.sourceInfo);
    EXPECT_EQ(draft.method, "POST");
    EXPECT_FALSE(draft.auth.has_value());
    EXPECT_EQ(draft.body.json, pasted.body.json);
    EXPECT_EQ(draft.body.raw, std::optional<std::string>(""));

    // Putting the old draft back restores it whole, absent members included.
    EXPECT_TRUE(apply(draft, ReplaceDraft { before }, {}));
    EXPECT_EQ(draft, before);
}

} // namespace
} // namespace brindlet
