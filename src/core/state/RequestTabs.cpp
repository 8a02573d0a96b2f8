/*
 * Creates, compares, reads and writes the request tabs of the application state. Reading accepts a
 * tab list or a single stored draft; both ways end with at least one tab and an active id that
 * names a tab in the list. Drafts get their body defaults when a tab is created or read, so change
 * detection compares bodies in the same form.
 */
#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/state/RequestSection.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace brindlet {

namespace {

// Where the draft came from does not make it differ from what was saved.
auto content(const Request& request)
{
    // The tuple holds references, so comparing copies nothing, but the request must outlive it. A
    // field missing from this list never counts as a change.
    return std::tie(request.id, request.method, request.url, request.headers, request.params,
        request.bodyType, request.body, request.auth, request.settings, request.extra);
}

bool isEmptyRequest(const Request& draft)
{
    static const Request empty = [] {
        Request request = makeEmptyRequest();
        request.id.clear();
        return request;
    }();
    // The id takes no part, so a draft counts as empty whatever its id.
    return std::tie(draft.method, draft.url, draft.headers, draft.params, draft.bodyType, draft.body,
               draft.auth, draft.settings, draft.extra)
        == std::tie(empty.method, empty.url, empty.headers, empty.params, empty.bodyType, empty.body,
            empty.auth, empty.settings, empty.extra);
}

RequestTab tabOf(Request draft)
{
    fillBodyDefaults(draft.body);
    return { newIdOrThrow(), std::move(draft), std::nullopt };
}

} // namespace

void from_json(const Json& json, RequestTab& tab)
{
    json_record::FieldReader read(json);
    read("id", tab.id);
    read("draft", tab.draft);
    read("saved", tab.saved);
    // Filling only one side would make an unedited tab look changed.
    fillBodyDefaults(tab.draft.body);
    if (tab.saved)
        fillBodyDefaults(tab.saved->body);
}

void to_json(Json& json, const RequestTab& tab)
{
    json = Json::object();
    json["id"] = tab.id;
    json["draft"] = tab.draft;
    json_record::writeOptional(json, "saved", tab.saved);
}

bool RequestTab::changed() const
{
    if (saved)
        return content(draft) != content(*saved);
    // A tab never saved is measured against an empty request: typing a URL makes it changed,
    // deleting it again makes it unchanged.
    return !isEmptyRequest(draft);
}

RequestState::RequestState()
{
    tabs.push_back(tabOf(makeEmptyRequest()));
    activeTabId = tabs.front().id;
}

const RequestTab& RequestState::activeTab() const
{
    // Dereferenced unchecked, so whoever alters the tabs must keep the active id naming one of
    // them.
    return *findTab(activeTabId);
}

const RequestTab* RequestState::findTab(std::string_view tabId) const
{
    const auto it = std::ranges::find(tabs, tabId, &RequestTab::id);
    return it == tabs.end() ? nullptr : &*it;
}

void to_json(Json& json, const RequestState& state)
{
    json = Json::object();
    json["tabs"] = state.tabs;
    json["activeTabId"] = state.activeTabId;
}

void from_json(const Json& json, RequestState& state)
{
    if (!json.contains("tabs")) {
        // A single stored draft.
        Request draft;
        from_json(json, draft);
        state.tabs = { tabOf(std::move(draft)) };
        state.activeTabId = state.tabs.front().id;
        return;
    }
    json_record::FieldReader read(json);
    // Reading into locals leaves the state as it was if something throws on the way.
    std::vector<RequestTab> tabs;
    read("tabs", tabs);
    std::string activeTabId;
    read("activeTabId", activeTabId);
    // A hand-edited file may repeat or leave out ids; every tab stays, under an id of its own.
    std::set<std::string> seen;
    for (RequestTab& tab : tabs) {
        // With ids "a", "a" and "", the first tab keeps "a" and the other two get new ids.
        if (tab.id.empty() || !seen.insert(tab.id).second)
            tab.id = newIdOrThrow();
    }
    if (tabs.empty())
        tabs.push_back(tabOf(makeEmptyRequest()));
    // Runs after the id repair, so the fallback takes an id that is final.
    if (std::ranges::find(tabs, activeTabId, &RequestTab::id) == tabs.end())
        activeTabId = tabs.front().id;
    state.tabs = std::move(tabs);
    state.activeTabId = std::move(activeTabId);
}

} // namespace brindlet
