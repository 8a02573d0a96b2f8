/*
 * Applies operations to the open request tabs. An operation on the whole state is visited by
 * apply, which handles tab operations itself and passes the rest to the visitor for the active
 * tab's draft; that same visitor also serves a draft on its own. Opening and closing go through
 * openTab and closeWhere, which keep two rules the other code depends on: there is at least one
 * tab, and `activeTabId` names one of them. Each handler answers whether something changed, though
 * plain setters answer true even for an equal value. Pasted URLs are split at the end of the file.
 */
#include "core/state/RequestSection.h"

#include "core/model/Id.h"
#include "core/model/UrlText.h"
#include "core/state/Overloaded.h"
#include "core/url/PercentEncoding.h"

#include <algorithm>
#include <functional>

namespace brindlet {

using namespace ops::request;

namespace {

// A piece that does not decode is kept as typed: a paste must never fail.
std::string decodeOrKeep(std::string_view text)
{
    auto decoded = decodeUriComponent(text);
    return decoded ? std::move(*decoded) : std::string(text);
}

// `to` is the index the row has afterwards. With rows a b c d, moving 0 to 2 rotates the first
// three left by one and gives b c a d; moving 2 to 0 rotates them right and gives c a b d. An
// index equal to the size is already out of range.
template <typename Row> bool moveRow(std::vector<Row>& rows, std::size_t from, std::size_t to)
{
    if (from >= rows.size() || to >= rows.size() || from == to)
        return false;
    if (from < to)
        std::rotate(rows.begin() + from, rows.begin() + from + 1, rows.begin() + to + 1);
    else
        std::rotate(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    return true;
}

template <typename Row> bool replaceAt(std::vector<Row>& rows, std::size_t index, const Row& row)
{
    if (index >= rows.size())
        return false;
    rows[index] = row;
    return true;
}

template <typename Row> bool removeAt(std::vector<Row>& rows, std::size_t index)
{
    if (index >= rows.size())
        return false;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// The row is switched on whatever its own `enabled` said.
template <typename Row> bool appendEnabled(std::vector<Row>& rows, Row row)
{
    row.enabled = true;
    rows.push_back(std::move(row));
    return true;
}

// Each body member comes from `given` when present, else from `fallback`.
RequestBody mergeBody(const RequestBody& given, const RequestBody& fallback)
{
    RequestBody body = given;
    if (!body.json)
        body.json = fallback.json;
    if (!body.formData)
        body.formData = fallback.formData;
    if (!body.urlencoded)
        body.urlencoded = fallback.urlencoded;
    if (!body.raw)
        body.raw = fallback.raw;
    if (!body.binaryPath)
        body.binaryPath = fallback.binaryPath;
    // Runs after the merge: anything it filled in earlier would count as present and hide the
    // fallback's member.
    fillBodyDefaults(body);
    return body;
}

// Any link the request brought along is overwritten by the one given, so passing none detaches it
// from a saved item.
Request loaded(Request request, OptionalBox<SourceInfo> sourceInfo)
{
    fillBodyDefaults(request.body);
    request.sourceInfo = std::move(sourceInfo);
    return request;
}

template <typename T> std::optional<T> unboxed(const OptionalBox<T>& box)
{
    return box ? std::optional<T>(*box) : std::nullopt;
}

// An absent value means "keep", so this cannot be used to clear a target.
template <typename Target, typename T> void setIfPresent(Target& target, const std::optional<T>& value)
{
    if (value)
        target = *value;
}

void mergeSettings(std::optional<RequestSettings>& target, const RequestSettings& given)
{
    // A draft without settings gets an empty set first, so it has settings afterwards even when
    // `given` holds none.
    RequestSettings& settings = target ? *target : target.emplace();
    setIfPresent(settings.timeout_ms, given.timeout_ms);
    setIfPresent(settings.followRedirects, given.followRedirects);
    setIfPresent(settings.maxRedirects, given.maxRedirects);
    setIfPresent(settings.autoEncodeUrl, given.autoEncodeUrl);
    setIfPresent(settings.validateSsl, given.validateSsl);
}

// The handlers of the draft operations, one per operation.
auto draftVisitor(Request& draft)
{
    return Overloaded {
        [&](const SetMethod& op) {
            draft.method = op.method;
            return true;
        },
        [&](const SetUrl& op) {
            draft.url = op.url;
            return true;
        },
        [&](const SetUrlText& op) {
            UrlWithRows typed = splitUrlText(op.text, draft.params);
            // Compared before assigning, so typing that leads to the same URL and rows is reported
            // as no change.
            if (typed.url == draft.url && typed.params == draft.params)
                return false;
            draft.url = std::move(typed.url);
            draft.params = std::move(typed.params);
            return true;
        },
        [&](const SetUrlAndExtractParams& op) {
            // The extracted rows go after the ones already there and replace none: with a row a=1,
            // pasting host/x?b=2 leaves the URL host/x and the rows a=1, b=2.
            PastedUrl pasted = splitPastedUrl(op.url);
            draft.url = std::move(pasted.url);
            draft.params.insert(draft.params.end(), std::make_move_iterator(pasted.params.begin()),
                std::make_move_iterator(pasted.params.end()));
            return true;
        },
        [&](const AddHeader& op) { return appendEnabled(draft.headers, op.header); },
        [&](const UpdateHeader& op) { return replaceAt(draft.headers, op.index, op.header); },
        [&](const RemoveHeader& op) { return removeAt(draft.headers, op.index); },
        [&](const AddQueryParam& op) { return appendEnabled(draft.params, op.param); },
        [&](const UpdateQueryParam& op) { return replaceAt(draft.params, op.index, op.param); },
        [&](const RemoveQueryParam& op) { return removeAt(draft.params, op.index); },
        [&](const MoveQueryParam& op) { return moveRow(draft.params, op.from, op.to); },
        [&](const SetBodyType& op) {
            draft.bodyType = op.bodyType;
            return true;
        },
        [&](const SetJsonBody& op) {
            draft.body.json = op.json;
            return true;
        },
        [&](const AddFormData& op) {
            // Adding creates the list when the draft has none; updating or removing a row then
            // changes nothing instead. The urlencoded rows work the same way.
            return appendEnabled(
                draft.body.formData ? *draft.body.formData : draft.body.formData.emplace(), op.data);
        },
        [&](const UpdateFormData& op) {
            return draft.body.formData && replaceAt(*draft.body.formData, op.index, op.data);
        },
        [&](const RemoveFormData& op) {
            return draft.body.formData && removeAt(*draft.body.formData, op.index);
        },
        [&](const AddUrlEncoded& op) {
            return appendEnabled(
                draft.body.urlencoded ? *draft.body.urlencoded : draft.body.urlencoded.emplace(), op.param);
        },
        [&](const UpdateUrlEncoded& op) {
            return draft.body.urlencoded && replaceAt(*draft.body.urlencoded, op.index, op.param);
        },
        [&](const RemoveUrlEncoded& op) {
            return draft.body.urlencoded && removeAt(*draft.body.urlencoded, op.index);
        },
        [&](const SetRawBody& op) {
            draft.body.raw = op.raw;
            return true;
        },
        [&](const SetBinaryPath& op) {
            draft.body.binaryPath = op.path;
            return true;
        },
        [&](const SetAuth& op) {
            draft.auth = op.auth;
            return true;
        },
        [&](const SetSettings& op) {
            draft.settings = op.settings;
            return true;
        },
        [&](const UpdateSettings& op) {
            mergeSettings(draft.settings, op.settings);
            return true;
        },
        [&](const ClearSettings&) { return std::exchange(draft.settings, std::nullopt).has_value(); },
        [&](const ResetRequest&) {
            draft = makeEmptyRequest();
            return true;
        },
        [&](const ClearSourceInfo&) { return std::exchange(draft.sourceInfo, std::nullopt).has_value(); },
        [&](const UpdateSourceName& op) {
            if (!draft.sourceInfo)
                return false;
            draft.sourceInfo->requestName = op.name;
            return true;
        },
        [&](const SetRequest& op) {
            // Starts from the draft and overwrites only what the patch holds, so a patch cannot
            // remove a member. It answers true even for an empty patch.
            const RequestPatch& patch = op.patch;
            setIfPresent(draft.id, patch.id);
            setIfPresent(draft.method, patch.method);
            setIfPresent(draft.url, patch.url);
            setIfPresent(draft.headers, patch.headers);
            setIfPresent(draft.params, patch.params);
            setIfPresent(draft.bodyType, patch.bodyType);
            // The old draft body is the fallback, and the merged body is built as a separate value
            // before it replaces that one.
            if (patch.body)
                draft.body = mergeBody(*patch.body, draft.body);
            setIfPresent(draft.auth, patch.auth);
            setIfPresent(draft.settings, patch.settings);
            setIfPresent(draft.sourceInfo, patch.sourceInfo);
            if (patch.assertions)
                draft.assertions = patch.assertions;
            if (patch.captures)
                draft.captures = patch.captures;
            return true;
        },
        [&](const SetAssertions& op) {
            // An empty list is stored as no member at all, so the two forms do not count as
            // different when drafts are compared.
            draft.assertions = op.assertions.empty() ? std::nullopt : std::optional(op.assertions);
            return true;
        },
        [&](const SetCaptures& op) {
            draft.captures = op.captures.empty() ? std::nullopt : std::optional(op.captures);
            return true;
        },
        [&](const ReplaceDraft& op) {
            // Link and id are taken from the current draft before the comparison. A replacement
            // that differs only in those is therefore no change.
            Request replacement = loaded(op.request, draft.sourceInfo);
            replacement.id = draft.id;
            if (replacement == draft)
                return false;
            draft = std::move(replacement);
            return true;
        },
    };
}

// The tab gets an id of its own, separate from the id of its draft. Without `saved` it counts as a
// request never saved.
RequestTab newTab(Request draft, std::optional<Request> saved = std::nullopt)
{
    return { newIdOrThrow(), std::move(draft), std::move(saved) };
}

// The pointer goes into the tab list, so it is invalid once tabs are inserted or removed. Null
// when no tab has the id.
RequestTab* findTab(RequestState& state, std::string_view tabId)
{
    const auto it = std::ranges::find(state.tabs, tabId, &RequestTab::id);
    return it == state.tabs.end() ? nullptr : &*it;
}

// Dereferences without a check, relying on `activeTabId` naming an open tab.
RequestTab& activeTab(RequestState& state)
{
    return *findTab(state, state.activeTabId);
}

bool isUntouchedNew(const RequestTab& tab)
{
    return !tab.saved && !tab.draft.sourceInfo && !tab.changed();
}

// Puts `tab` after the active one and activates it; an untouched new request in front is
// replaced rather than left behind.
bool openTab(RequestState& state, RequestTab tab)
{
    // The active tab is looked up before `activeTabId` changes, and the new id is copied before
    // the tab is moved into the list.
    const auto active = std::ranges::find(state.tabs, state.activeTabId, &RequestTab::id);
    state.activeTabId = tab.id;
    if (isUntouchedNew(*active)) {
        *active = std::move(tab);
        return true;
    }
    state.tabs.insert(active + 1, std::move(tab));
    return true;
}

// `closes` is asked twice about a tab that is to close or stay, first to see whether there is
// anything to do and then to sort the tabs, so it must give the same answer both times.
bool closeWhere(RequestState& state, const std::function<bool(const RequestTab&)>& closes)
{
    if (std::ranges::none_of(state.tabs, closes))
        return false;
    const auto activeIndex = static_cast<std::size_t>(
        std::ranges::find(state.tabs, state.activeTabId, &RequestTab::id) - state.tabs.begin());
    std::vector<RequestTab> kept;
    // The active tab stays active; else the first kept after it, else the last kept before it.
    std::optional<std::size_t> activeKept;
    std::optional<std::size_t> lastBefore;
    // With tabs A B C D and B active, closing B and C keeps A and D and activates D, the first one
    // after. With C active, closing C and D keeps A and B, and only then is B, the last one
    // before, taken.
    for (std::size_t i = 0; i < state.tabs.size(); ++i) {
        if (closes(state.tabs[i]))
            continue;
        if (i == activeIndex || (i > activeIndex && !activeKept))
            activeKept = kept.size();
        else if (i < activeIndex)
            lastBefore = kept.size();
        kept.push_back(std::move(state.tabs[i]));
    }
    // Keeps the list from becoming empty. Neither index was set in that case, so the fallback 0
    // below activates this new tab.
    if (kept.empty())
        kept.push_back(newTab(makeEmptyRequest()));
    state.tabs = std::move(kept);
    state.activeTabId = state.tabs[activeKept.value_or(lastBefore.value_or(0))].id;
    return true;
}

// Visits each tab linked to the item. With a new location it only updates the link; without one it
// detaches changed tabs and closes unchanged ones.
bool followItem(RequestState& state, const FollowItem& op)
{
    bool changed = false;
    std::vector<std::string> orphaned;
    for (RequestTab& tab : state.tabs) {
        OptionalBox<SourceInfo>& source = tab.draft.sourceInfo;
        if (!source || source->requestId != op.requestId)
            continue;
        if (op.sourceInfo) {
            changed = changed || *source != *op.sourceInfo;
            source = op.sourceInfo;
            continue;
        }
        changed = true;
        // Asked before `saved` is reset, because the answer depends on it. Dropping both link and
        // saved state makes the tab a new request that keeps its edits.
        if (tab.changed()) {
            source.reset();
            tab.saved.reset();
        } else {
            // Ids are collected and the tabs closed after the loop, since closing rebuilds the
            // list being walked.
            orphaned.push_back(tab.id);
        }
    }
    if (!orphaned.empty())
        closeWhere(state,
            [&](const RequestTab& tab) { return std::ranges::find(orphaned, tab.id) != orphaned.end(); });
    return changed;
}

} // namespace

bool apply(Request& draft, const DraftOperation& operation, const ApplyContext&)
{
    return std::visit(draftVisitor(draft), operation);
}

bool apply(RequestState& state, const RequestOperation& operation, const ApplyContext&)
{
    // Handlers naming a type win over the generic one at the end, which takes the remaining draft
    // operations. An operation that neither visitor handles does not compile.
    return std::visit(
        Overloaded {
            [&](const LoadRequest& op) { return openTab(state, newTab(loaded(op.request, std::nullopt))); },
            [&](const LoadRequestFromCollection& op) {
                // Both ids must match. A tab already open keeps its draft, edits included, and the
                // request in the operation is ignored; it is a change only if another tab was
                // active.
                for (const RequestTab& tab : state.tabs) {
                    const OptionalBox<SourceInfo>& source = tab.draft.sourceInfo;
                    if (source && source->collectionId == op.sourceInfo.collectionId
                        && source->requestId == op.sourceInfo.requestId)
                        return std::exchange(state.activeTabId, tab.id) != tab.id;
                }
                Request draft = loaded(op.request, op.sourceInfo);
                // Copied before the draft is moved into the tab. Draft and saved state start out
                // equal except for the link, which only the draft carries.
                std::optional<Request> saved = withoutSourceInfo(draft);
                return openTab(state, newTab(std::move(draft), std::move(saved)));
            },
            [&](const NewTab&) {
                // Goes to the end of the list and, unlike openTab, leaves an untouched new request
                // where it is.
                RequestTab tab = newTab(makeEmptyRequest());
                state.activeTabId = tab.id;
                state.tabs.push_back(std::move(tab));
                return true;
            },
            [&](const CloseTab& op) {
                return closeWhere(state, [&](const RequestTab& tab) { return tab.id == op.tabId; });
            },
            [&](const CloseOtherTabs& op) {
                // Without this check an unknown id would match no tab and close all of them. The
                // named tab is activated first so that closeWhere keeps it active.
                if (!findTab(state, op.tabId))
                    return false;
                state.activeTabId = op.tabId;
                return closeWhere(state, [&](const RequestTab& tab) { return tab.id != op.tabId; });
            },
            [&](const CloseAllTabs&) { return closeWhere(state, [](const RequestTab&) { return true; }); },
            [&](const DuplicateTab& op) {
                const RequestTab* original = findTab(state, op.tabId);
                if (!original)
                    return false;
                // The copy gets new ids for both draft and tab and has no saved state. Its place
                // is worked out from `original` before the insert, which may move the tabs and
                // leave that pointer dangling.
                Request copy = withoutSourceInfo(original->draft);
                copy.id = newIdOrThrow();
                const auto at = state.tabs.begin() + (original - state.tabs.data()) + 1;
                state.activeTabId = state.tabs.insert(at, newTab(std::move(copy)))->id;
                return true;
            },
            [&](const MoveTab& op) {
                const auto from = std::ranges::find(state.tabs, op.tabId, &RequestTab::id);
                if (from == state.tabs.end())
                    return false;
                // With 3 tabs an index of 9 becomes 2. The subtraction cannot wrap, since a tab
                // was found and the list is not empty. The active tab needs no update because it
                // is known by id, not by position.
                const auto to = state.tabs.begin()
                    + static_cast<std::ptrdiff_t>(std::min(op.index, state.tabs.size() - 1));
                if (from == to)
                    return false;
                if (from < to)
                    std::rotate(from, from + 1, to + 1);
                else
                    std::rotate(to, from, from + 1);
                return true;
            },
            [&](const ActivateTab& op) {
                // An unknown id stops at the first test, so `activeTabId` is left alone;
                // activating the active tab is no change.
                return findTab(state, op.tabId) && std::exchange(state.activeTabId, op.tabId) != op.tabId;
            },
            [&](const MarkTabSaved& op) {
                RequestTab* tab = findTab(state, op.tabId);
                if (!tab)
                    return false;
                // The link is stored in the draft, and the saved state is then taken from that
                // draft without it, so later edits are measured from this point.
                tab->draft.sourceInfo = op.sourceInfo;
                tab->saved = withoutSourceInfo(tab->draft);
                return true;
            },
            [&](const FollowItem& op) { return followItem(state, op); },
            // Without its item the tab has nothing saved to differ from.
            [&](const ResetRequest& op) {
                // The saved state is dropped here because the draft's own handler cannot reach it.
                // The draft part is then left to that handler, whose answer is returned.
                RequestTab& tab = activeTab(state);
                tab.saved.reset();
                return draftVisitor(tab.draft)(op);
            },
            [&](const ClearSourceInfo& op) {
                RequestTab& tab = activeTab(state);
                tab.saved.reset();
                return draftVisitor(tab.draft)(op);
            },
            [&](const auto& op) { return draftVisitor(activeTab(state).draft)(op); },
        },
        operation);
}

RequestPatch RequestPatch::from(const Request& request)
{
    // Filled by position, so the order must follow the members of RequestPatch; a member added
    // there needs its place here too.
    return { request.id, request.method, request.url, request.headers, request.params, request.bodyType,
        request.body, unboxed(request.auth), request.settings, unboxed(request.sourceInfo),
        request.assertions, request.captures };
}

PastedUrl splitPastedUrl(std::string_view text)
{
    // Both marks anywhere in the text are enough: host/x?id={{id}} stays whole and yields no rows,
    // so the placeholder is neither split nor decoded.
    if (text.find("{{") != std::string_view::npos && text.find("}}") != std::string_view::npos)
        return { std::string(text), {} };
    // The fragment is cut off before the search for the question mark, so one inside the fragment
    // does not start a query. Without a # the whole text is kept.
    text = text.substr(0, text.find('#'));
    const std::size_t question = text.find('?');
    if (question == std::string_view::npos)
        return { std::string(text), {} };

    PastedUrl result { std::string(text.substr(0, question)), {} };
    std::string_view query = text.substr(question + 1);
    // For a=1&&b&=2 this gives the rows a=1 and b with an empty value: the empty piece between the
    // two & is skipped, and =2 is dropped for lack of a key.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // The last piece needs its own case: npos + 1 wraps to 0, so the substring would be the
        // whole query again and the loop would not end.
        query = amp == std::string_view::npos ? std::string_view {} : query.substr(amp + 1);
        if (piece.empty())
            continue;
        // Only the first = separates, so t=a=b is the key t with the value a=b. The split comes
        // before decoding, so an encoded = or & stays part of its text.
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            result.params.push_back({ decodeOrKeep(piece), "", true, {} });
            continue;
        }
        std::string key = decodeOrKeep(piece.substr(0, equals));
        if (!key.empty())
            result.params.push_back({ std::move(key), decodeOrKeep(piece.substr(equals + 1)), true, {} });
    }
    return result;
}

} // namespace brindlet
