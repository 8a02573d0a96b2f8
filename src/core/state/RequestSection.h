#pragma once

// The request draft: the one request the editor shows and the send pipeline sends.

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
struct LoadRequest {
    static constexpr std::string_view type = "request/loadRequest";
    Request request;
};
struct LoadRequestFromCollection {
    static constexpr std::string_view type = "request/loadRequestFromCollection";
    Request request;
    SourceInfo sourceInfo;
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

} // namespace ops::request

using RequestOperation = std::variant<ops::request::SetMethod, ops::request::SetUrl,
    ops::request::SetUrlAndExtractParams, ops::request::AddHeader, ops::request::UpdateHeader,
    ops::request::RemoveHeader, ops::request::AddQueryParam, ops::request::UpdateQueryParam,
    ops::request::RemoveQueryParam, ops::request::SetBodyType, ops::request::SetJsonBody,
    ops::request::AddFormData, ops::request::UpdateFormData, ops::request::RemoveFormData,
    ops::request::AddUrlEncoded, ops::request::UpdateUrlEncoded, ops::request::RemoveUrlEncoded,
    ops::request::SetRawBody, ops::request::SetBinaryPath, ops::request::SetAuth, ops::request::SetSettings,
    ops::request::UpdateSettings, ops::request::ClearSettings, ops::request::ResetRequest,
    ops::request::LoadRequest, ops::request::LoadRequestFromCollection, ops::request::ClearSourceInfo,
    ops::request::UpdateSourceName, ops::request::SetRequest, ops::request::SetAssertions,
    ops::request::SetCaptures>;

/// Applies one operation to the draft; answers whether anything changed. An index outside its
/// list changes nothing.
bool apply(Request& draft, const RequestOperation& operation, const ApplyContext& context);

/// The URL and query rows a pasted text splits into; `url` keeps the whole text when it holds a
/// placeholder.
struct PastedUrl {
    std::string url;
    std::vector<KeyValueRow> params;
};
PastedUrl splitPastedUrl(std::string_view text);

} // namespace brindlet
