#include "core/state/RequestSection.h"

#include "core/state/Overloaded.h"
#include "core/url/PercentEncoding.h"

namespace brindlet {

using namespace ops::request;

namespace {

// A piece that does not decode is kept as typed: a paste must never fail.
std::string decodeOrKeep(std::string_view text)
{
    auto decoded = decodeUriComponent(text);
    return decoded ? std::move(*decoded) : std::string(text);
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
    fillBodyDefaults(body);
    return body;
}

Request loaded(Request request, std::optional<SourceInfo> sourceInfo)
{
    fillBodyDefaults(request.body);
    request.sourceInfo = std::move(sourceInfo);
    return request;
}

template <typename T> void setIfPresent(T& target, const std::optional<T>& value)
{
    if (value)
        target = *value;
}

template <typename T> void setIfPresent(std::optional<T>& target, const std::optional<T>& value)
{
    if (value)
        target = value;
}

void mergeSettings(std::optional<RequestSettings>& target, const RequestSettings& given)
{
    RequestSettings& settings = target ? *target : target.emplace();
    setIfPresent(settings.timeout_ms, given.timeout_ms);
    setIfPresent(settings.followRedirects, given.followRedirects);
    setIfPresent(settings.maxRedirects, given.maxRedirects);
    setIfPresent(settings.autoEncodeUrl, given.autoEncodeUrl);
    setIfPresent(settings.validateSsl, given.validateSsl);
}

} // namespace

bool apply(Request& draft, const RequestOperation& operation, const ApplyContext&)
{
    return std::visit(
        Overloaded {
            [&](const SetMethod& op) {
                draft.method = op.method;
                return true;
            },
            [&](const SetUrl& op) {
                draft.url = op.url;
                return true;
            },
            [&](const SetUrlAndExtractParams& op) {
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
            [&](const SetBodyType& op) {
                draft.bodyType = op.bodyType;
                return true;
            },
            [&](const SetJsonBody& op) {
                draft.body.json = op.json;
                return true;
            },
            [&](const AddFormData& op) {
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
                    draft.body.urlencoded ? *draft.body.urlencoded : draft.body.urlencoded.emplace(),
                    op.param);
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
            [&](const LoadRequest& op) {
                draft = loaded(op.request, std::nullopt);
                return true;
            },
            [&](const LoadRequestFromCollection& op) {
                draft = loaded(op.request, op.sourceInfo);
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
                const RequestPatch& patch = op.patch;
                setIfPresent(draft.id, patch.id);
                setIfPresent(draft.method, patch.method);
                setIfPresent(draft.url, patch.url);
                setIfPresent(draft.headers, patch.headers);
                setIfPresent(draft.params, patch.params);
                setIfPresent(draft.bodyType, patch.bodyType);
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
                draft.assertions = op.assertions.empty() ? std::nullopt : std::optional(op.assertions);
                return true;
            },
            [&](const SetCaptures& op) {
                draft.captures = op.captures.empty() ? std::nullopt : std::optional(op.captures);
                return true;
            },
        },
        operation);
}

RequestPatch RequestPatch::from(const Request& request)
{
    return { request.id, request.method, request.url, request.headers, request.params, request.bodyType,
        request.body, request.auth, request.settings, request.sourceInfo, request.assertions,
        request.captures };
}

PastedUrl splitPastedUrl(std::string_view text)
{
    if (text.find("{{") != std::string_view::npos && text.find("}}") != std::string_view::npos)
        return { std::string(text), {} };
    text = text.substr(0, text.find('#'));
    const std::size_t question = text.find('?');
    if (question == std::string_view::npos)
        return { std::string(text), {} };

    PastedUrl result { std::string(text.substr(0, question)), {} };
    std::string_view query = text.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view {} : query.substr(amp + 1);
        if (piece.empty())
            continue;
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
