#pragma once

// The open request tabs: each holds a draft, and the active one is what the editor shows and
// the send pipeline sends.

#include "core/model/Request.h"
#include "core/state/ApplyContext.h"

#include <cstddef>
#include <string_view>
#include <variant>

namespace brindlet {

/// Some members of a `Request`, for `setRequest`: a member left empty keeps the draft's value.
struct RequestPatch {
    std::optional<std::string> id;
    std::optional<std::string> method;
    std::optional<std::string> url;
    std::optional<std::vector<KeyValueRow>> headers;
    std::optional<std::vector<KeyValueRow>> params;
    std::optional<std::string> bodyType;
    /// Each body member that is present replaces the draft's; the others keep theirs.
    std::optional<RequestBody> body;
    std::optional<AuthConfig> auth;
    std::optional<RequestSettings> settings;
    std::optional<SourceInfo> sourceInfo;
    std::optional<std::vector<Assertion>> assertions;
    std::optional<std::vector<Capture>> captures;

    /// Every member of `request`; its absent optional members (auth, settings, sourceInfo) stay
    /// absent in the patch, so the draft keeps its own.
    static RequestPatch from(const Request& request);
};

namespace ops::request {

struct SetMethod {
    static constexpr std::string_view type = "request/setMethod";
    std::string method;
};
struct SetUrl {
    static constexpr std::string_view type = "request/setUrl";
    std::string url;
};
/// The URL field's text: its query becomes the enabled parameter rows (see `splitUrlText`).
struct SetUrlText {
    static constexpr std::string_view type = "request/setUrlText";
    std::string text;
};
struct SetUrlAndExtractParams {
    static constexpr std::string_view type = "request/setUrlAndExtractParams";
    std::string url;
};
struct AddHeader {
    static constexpr std::string_view type = "request/addHeader";
    KeyValueRow header;
};
struct UpdateHeader {
    static constexpr std::string_view type = "request/updateHeader";
    std::size_t index;
    KeyValueRow header;
};
struct RemoveHeader {
    static constexpr std::string_view type = "request/removeHeader";
    std::size_t index;
};
struct AddQueryParam {
    static constexpr std::string_view type = "request/addQueryParam";
    KeyValueRow param;
};
struct UpdateQueryParam {
    static constexpr std::string_view type = "request/updateQueryParam";
    std::size_t index;
    KeyValueRow param;
};
struct RemoveQueryParam {
    static constexpr std::string_view type = "request/removeQueryParam";
    std::size_t index;
};
/// Moves the row at `from` to `to`; either out of range changes nothing.
struct MoveQueryParam {
    static constexpr std::string_view type = "request/moveQueryParam";
    std::size_t from;
    std::size_t to;
};
struct SetBodyType {
    static constexpr std::string_view type = "request/setBodyType";
    std::string bodyType;
};
struct SetJsonBody {
    static constexpr std::string_view type = "request/setJsonBody";
    std::string json;
};
struct AddFormData {
    static constexpr std::string_view type = "request/addFormData";
    FormDataRow data;
};
struct UpdateFormData {
    static constexpr std::string_view type = "request/updateFormData";
    std::size_t index;
    FormDataRow data;
};
struct RemoveFormData {
    static constexpr std::string_view type = "request/removeFormData";
    std::size_t index;
};
struct AddUrlEncoded {
    static constexpr std::string_view type = "request/addUrlEncoded";
    KeyValueRow param;
};
struct UpdateUrlEncoded {
    static constexpr std::string_view type = "request/updateUrlEncoded";
    std::size_t index;
    KeyValueRow param;
};
struct RemoveUrlEncoded {
    static constexpr std::string_view type = "request/removeUrlEncoded";
    std::size_t index;
};
struct SetRawBody {
    static constexpr std::string_view type = "request/setRawBody";
    std::string raw;
};
struct SetBinaryPath {
    static constexpr std::string_view type = "request/setBinaryPath";
    std::string path;
};
struct SetAuth {
    static constexpr std::string_view type = "request/setAuth";
    AuthConfig auth;
};
struct SetSettings {
    static constexpr std::string_view type = "request/setSettings";
    RequestSettings settings;
};
/// Sets the members present in `settings`, keeping the others.
struct UpdateSettings {
    static constexpr std::string_view type = "request/updateSettings";
    RequestSettings settings;
};
struct ClearSettings {
    static constexpr std::string_view type = "request/clearSettings";
};
struct ResetRequest {
    static constexpr std::string_view type = "request/resetRequest";
};
struct ClearSourceInfo {
    static constexpr std::string_view type = "request/clearSourceInfo";
};
struct UpdateSourceName {
    static constexpr std::string_view type = "request/updateSourceName";
    std::string name;
};
struct SetRequest {
    static constexpr std::string_view type = "request/setRequest";
    RequestPatch patch;
};
/// Replaces the draft's assertions; none leaves the draft without the member.
struct SetAssertions {
    static constexpr std::string_view type = "request/setAssertions";
    std::vector<Assertion> assertions;
};
/// Replaces the draft's captures; none leaves the draft without the member.
struct SetCaptures {
    static constexpr std::string_view type = "request/setCaptures";
    std::vector<Capture> captures;
};
/// The draft becomes `request` whole, keeping its own id and its link to a saved item: a
/// pasted cURL command, and putting back what the paste replaced.
struct ReplaceDraft {
    static constexpr std::string_view type = "request/replaceDraft";
    Request request;
};

/// Opens a request that belongs to no saved item in a new tab (the active tab when it is an
/// untouched new request).
struct LoadRequest {
    static constexpr std::string_view type = "request/loadRequest";
    Request request;
};
/// Brings the tab of the saved item forward, or opens the item in a new tab.
struct LoadRequestFromCollection {
    static constexpr std::string_view type = "request/loadRequestFromCollection";
    Request request;
    SourceInfo sourceInfo;
};
/// Opens an empty request in a new tab after the others.
struct NewTab {
    static constexpr std::string_view type = "request/newTab";
};
/// Closing the last tab leaves one empty new request: the editor always has a draft.
struct CloseTab {
    static constexpr std::string_view type = "request/closeTab";
    std::string tabId;
};
struct CloseOtherTabs {
    static constexpr std::string_view type = "request/closeOtherTabs";
    std::string tabId;
};
struct CloseAllTabs {
    static constexpr std::string_view type = "request/closeAllTabs";
};
/// A copy of the tab's draft, tied to no saved item, right after it.
struct DuplicateTab {
    static constexpr std::string_view type = "request/duplicateTab";
    std::string tabId;
};
/// Moves the tab to `index` (held to the end of the list).
struct MoveTab {
    static constexpr std::string_view type = "request/moveTab";
    std::string tabId;
    std::size_t index = 0;
};
struct ActivateTab {
    static constexpr std::string_view type = "request/activateTab";
    std::string tabId;
};
/// The tab's draft was just saved as the item `sourceInfo` names: it becomes the saved state.
struct MarkTabSaved {
    static constexpr std::string_view type = "request/markTabSaved";
    std::string tabId;
    SourceInfo sourceInfo;
};
/// The saved item `requestId` now lives where `sourceInfo` says (renamed or moved), or was
/// deleted (none): its unchanged tabs close, its changed ones become unsaved new requests.
struct FollowItem {
    static constexpr std::string_view type = "request/followItem";
    std::string requestId;
    std::optional<SourceInfo> sourceInfo;
};

} // namespace ops::request

/// The operations that change one draft, applied to the active tab.
using DraftOperation = std::variant<ops::request::SetMethod, ops::request::SetUrl,
    ops::request::SetUrlAndExtractParams, ops::request::AddHeader, ops::request::UpdateHeader,
    ops::request::RemoveHeader, ops::request::AddQueryParam, ops::request::UpdateQueryParam,
    ops::request::RemoveQueryParam, ops::request::SetBodyType, ops::request::SetJsonBody,
    ops::request::AddFormData, ops::request::UpdateFormData, ops::request::RemoveFormData,
    ops::request::AddUrlEncoded, ops::request::UpdateUrlEncoded, ops::request::RemoveUrlEncoded,
    ops::request::SetRawBody, ops::request::SetBinaryPath, ops::request::SetAuth, ops::request::SetSettings,
    ops::request::UpdateSettings, ops::request::ClearSettings, ops::request::ResetRequest,
    ops::request::ClearSourceInfo, ops::request::UpdateSourceName, ops::request::SetRequest,
    ops::request::SetAssertions, ops::request::SetCaptures, ops::request::SetUrlText,
    ops::request::ReplaceDraft, ops::request::MoveQueryParam>;

using RequestOperation = std::variant<ops::request::SetMethod, ops::request::SetUrl,
    ops::request::SetUrlAndExtractParams, ops::request::AddHeader, ops::request::UpdateHeader,
    ops::request::RemoveHeader, ops::request::AddQueryParam, ops::request::UpdateQueryParam,
    ops::request::RemoveQueryParam, ops::request::SetBodyType, ops::request::SetJsonBody,
    ops::request::AddFormData, ops::request::UpdateFormData, ops::request::RemoveFormData,
    ops::request::AddUrlEncoded, ops::request::UpdateUrlEncoded, ops::request::RemoveUrlEncoded,
    ops::request::SetRawBody, ops::request::SetBinaryPath, ops::request::SetAuth, ops::request::SetSettings,
    ops::request::UpdateSettings, ops::request::ClearSettings, ops::request::ResetRequest,
    ops::request::ClearSourceInfo, ops::request::UpdateSourceName, ops::request::SetRequest,
    ops::request::SetAssertions, ops::request::SetCaptures, ops::request::SetUrlText,
    ops::request::ReplaceDraft, ops::request::MoveQueryParam, ops::request::LoadRequest,
    ops::request::LoadRequestFromCollection, ops::request::NewTab, ops::request::CloseTab,
    ops::request::CloseOtherTabs, ops::request::CloseAllTabs, ops::request::DuplicateTab,
    ops::request::MoveTab, ops::request::ActivateTab, ops::request::MarkTabSaved, ops::request::FollowItem>;

/// True for the operations of one draft (the first alternatives of `RequestOperation`, in the
/// order of `DraftOperation`): they change the active tab's draft and nothing else.
constexpr bool isDraftOperation(const RequestOperation& operation)
{
    return operation.index() < std::variant_size_v<DraftOperation>;
}

/// One open request.
struct RequestTab {
    std::string id;
    Request draft;
    /// The saved item as it was opened or last saved; none for a request never saved. The item
    /// itself is named by the draft's `sourceInfo`.
    std::optional<Request> saved;

    /// Whether closing would lose work: the draft differs from its saved item, or, for a new
    /// request, from an empty one.
    bool changed() const;

    bool operator==(const RequestTab&) const = default;
};

/// The `request` section: the open tabs in their order and the active one. There is always at
/// least one tab and `activeTabId` names one of them.
struct RequestState {
    RequestState();

    std::vector<RequestTab> tabs;
    std::string activeTabId;

    const RequestTab& activeTab() const;
    /// The active tab's draft: what the editor shows and Send sends.
    const Request& draft() const { return activeTab().draft; }
    const RequestTab* findTab(std::string_view tabId) const;

    bool operator==(const RequestState&) const = default;
};

/// Applies one operation to the draft; answers whether anything changed. An index outside its
/// list changes nothing.
bool apply(Request& draft, const DraftOperation& operation, const ApplyContext& context);

/// Applies one operation to the tabs or the active draft; answers whether anything changed. An
/// operation naming a tab that is not open changes nothing.
bool apply(RequestState& state, const RequestOperation& operation, const ApplyContext& context);

/// The stored form is `{"tabs":[{"id","draft","saved"?}],"activeTabId"}`; a stored single draft
/// (a `Request` object) reads back as one tab.
void to_json(Json& json, const RequestTab& tab);
void from_json(const Json& json, RequestTab& tab);
void to_json(Json& json, const RequestState& state);
void from_json(const Json& json, RequestState& state);

/// The URL and query rows a pasted text splits into; `url` keeps the whole text when it holds a
/// placeholder.
struct PastedUrl {
    std::string url;
    std::vector<KeyValueRow> params;
};
PastedUrl splitPastedUrl(std::string_view text);

} // namespace brindlet
