/*
 * Maps a request and its nested records to and from JSON, and supplies the defaults, the method
 * name check and the signing string that go with them. Writers start from an empty object, put the
 * known members in and append `extra` last, where a known member wins over a carried one of the
 * same name. Readers mirror them: one FieldReader is told each known key, and extra() has to come
 * last because it returns whatever was not asked for by then. Rows, body and auth are reached
 * through the same pairs of functions, and an error on the way up gathers the path to the value.
 */
#include "core/model/Request.h"

#include "core/model/Id.h"
#include "core/model/JsonRecord.h"

#include <algorithm>

namespace brindlet {

using json_record::FieldReader;
using json_record::writeExtra;
using json_record::writeOptional;

// Sets all five optional members, so code that falls back on these defaults finds a value in each.
RequestSettings defaultRequestSettings()
{
    RequestSettings settings;
    settings.timeout_ms = 0;
    settings.followRedirects = true;
    settings.maxRedirects = 10;
    settings.autoEncodeUrl = false;
    settings.validateSsl = true;
    return settings;
}

Request makeEmptyRequest()
{
    Request request;
    request.id = newIdOrThrow();
    fillBodyDefaults(request.body);
    // Set explicitly, so a new request is written with an `auth` of type "none", while one read
    // without `auth` stays without it.
    request.auth = AuthConfig {};
    return request;
}

// Tests presence, not content: a `json` text of "" is kept and does not become "{}".
// `binaryUrlEncoded` is left alone, because there an absent value and "" mean different things.
void fillBodyDefaults(RequestBody& body)
{
    if (!body.json)
        body.json = std::string(RequestBody::kDefaultJson);
    if (!body.formData)
        body.formData.emplace();
    if (!body.urlencoded)
        body.urlencoded.emplace();
    if (!body.raw)
        body.raw.emplace();
    if (!body.binaryPath)
        body.binaryPath.emplace();
}

void fillBodyDefaults(Json& body)
{
    // Must come first: `body[key]` below needs an object and would throw on a string or a list.
    if (!body.is_object())
        body = Json::object();
    const auto fill = [&body](const char* key, Json value) {
        // Indexing a missing key inserts null, so the one null test covers both a missing and a
        // null member. A present value of another type, even a wrong one, is kept.
        auto& member = body[key];
        if (member.is_null())
            member = std::move(value);
    };
    fill("json", RequestBody::kDefaultJson);
    fill("formData", Json::array());
    fill("urlencoded", Json::array());
    fill("raw", "");
    fill("binaryPath", "");
}

// Works on its own copy, so the caller's request keeps its link unless it was moved in.
Request withoutSourceInfo(Request request)
{
    request.sourceInfo.reset();
    return request;
}

AuthConfig effectiveAuth(const Request& request)
{
    return request.auth.value_or(AuthConfig {});
}

void to_json(Json& json, const KeyValueRow& row)
{
    json = Json::object();
    json["key"] = row.key;
    json["value"] = row.value;
    json["enabled"] = row.enabled;
    writeExtra(json, row.extra);
}

void from_json(const Json& json, KeyValueRow& row)
{
    // The reader holds a reference to `json` and views of the keys, so both must outlive it;
    // string literals do. An absent `enabled` leaves a fresh row switched on.
    FieldReader read(json);
    read("key", row.key);
    read("value", row.value);
    read("enabled", row.enabled);
    row.extra = read.extra();
}

void to_json(Json& json, const FormDataRow& row)
{
    json = Json::object();
    json["key"] = row.key;
    json["value"] = row.value;
    json["type"] = row.type;
    json["enabled"] = row.enabled;
    // Left out when unset, but a file name of "" counts as set and is written.
    writeOptional(json, "fileName", row.fileName);
    writeExtra(json, row.extra);
}

void from_json(const Json& json, FormDataRow& row)
{
    FieldReader read(json);
    read("key", row.key);
    read("value", row.value);
    read("type", row.type);
    read("enabled", row.enabled);
    read("fileName", row.fileName);
    row.extra = read.extra();
}

// Missing variants stay missing here; defaults come in only through fillBodyDefaults, so writing a
// stored body does not add to it.
void to_json(Json& json, const RequestBody& body)
{
    json = Json::object();
    writeOptional(json, "json", body.json);
    writeOptional(json, "formData", body.formData);
    writeOptional(json, "urlencoded", body.urlencoded);
    writeOptional(json, "raw", body.raw);
    writeOptional(json, "binaryPath", body.binaryPath);
    writeOptional(json, "binaryUrlEncoded", body.binaryUrlEncoded);
    writeExtra(json, body.extra);
}

void from_json(const Json& json, RequestBody& body)
{
    // A null variant empties its optional and its key counts as known, so `{"raw": null}` is
    // written back as `{}`, not carried in `extra`.
    FieldReader read(json);
    read("json", body.json);
    read("formData", body.formData);
    read("urlencoded", body.urlencoded);
    read("raw", body.raw);
    read("binaryPath", body.binaryPath);
    read("binaryUrlEncoded", body.binaryUrlEncoded);
    body.extra = read.extra();
}

void to_json(Json& json, const BasicAuth& auth)
{
    json = Json::object();
    json["username"] = auth.username;
    json["password"] = auth.password;
    writeExtra(json, auth.extra);
}

void from_json(const Json& json, BasicAuth& auth)
{
    FieldReader read(json);
    read("username", auth.username);
    read("password", auth.password);
    auth.extra = read.extra();
}

void to_json(Json& json, const OAuth2& auth)
{
    json = Json::object();
    json["accessToken"] = auth.accessToken;
    json["tokenType"] = auth.tokenType;
    writeExtra(json, auth.extra);
}

void from_json(const Json& json, OAuth2& auth)
{
    FieldReader read(json);
    read("accessToken", auth.accessToken);
    read("tokenType", auth.tokenType);
    auth.extra = read.extra();
}

void to_json(Json& json, const ApiKey& key)
{
    json = Json::object();
    json["key"] = key.key;
    json["value"] = key.value;
    json["in"] = key.in;
    writeExtra(json, key.extra);
}

void from_json(const Json& json, ApiKey& key)
{
    FieldReader read(json);
    read("key", key.key);
    read("value", key.value);
    read("in", key.in);
    key.extra = read.extra();
}

// Region "eu-west-1" with service "s3" gives "aws:amz:eu-west-1:s3", and the region alone
// "aws:amz:eu-west-1". A service alone gives "aws:amz::s3": the empty region keeps its place, so
// the service is not taken for one.
std::string awsSigV4Provider(const AwsSigV4& auth)
{
    std::string provider = "aws:amz";
    if (!auth.region.empty() || !auth.service.empty())
        provider += ":" + auth.region + (auth.service.empty() ? "" : ":" + auth.service);
    return provider;
}

void to_json(Json& json, const AwsSigV4& auth)
{
    json = Json::object();
    json["accessKey"] = auth.accessKey;
    json["secretKey"] = auth.secretKey;
    json["region"] = auth.region;
    json["service"] = auth.service;
    // Written only when it has text. The reader leaves the field "" when the key is absent, so
    // nothing is lost by omitting it.
    if (!auth.sessionToken.empty())
        json["sessionToken"] = auth.sessionToken;
    writeExtra(json, auth.extra);
}

void from_json(const Json& json, AwsSigV4& auth)
{
    FieldReader read(json);
    read("accessKey", auth.accessKey);
    read("secretKey", auth.secretKey);
    read("region", auth.region);
    read("service", auth.service);
    read("sessionToken", auth.sessionToken);
    auth.extra = read.extra();
}

// Writes each scheme that holds a value, whatever `type` says, so the settings of schemes not in
// use survive saving.
void to_json(Json& json, const AuthConfig& auth)
{
    json = Json::object();
    json["type"] = auth.type;
    writeOptional(json, "basicAuthMode", auth.basicAuthMode);
    writeOptional(json, "basicAuth", auth.basicAuth);
    writeOptional(json, "basicAuthToken", auth.basicAuthToken);
    writeOptional(json, "bearerToken", auth.bearerToken);
    writeOptional(json, "oauth2", auth.oauth2);
    writeOptional(json, "apiKeyEnabled", auth.apiKeyEnabled);
    writeOptional(json, "apiKey", auth.apiKey);
    writeOptional(json, "digestAuth", auth.digestAuth);
    writeOptional(json, "ntlmAuth", auth.ntlmAuth);
    writeOptional(json, "awsSigV4", auth.awsSigV4);
    writeExtra(json, auth.extra);
}

void from_json(const Json& json, AuthConfig& auth)
{
    // A boxed scheme is read through a temporary std::optional, so null empties the box just as it
    // empties a plain optional. A bad value inside is reported with its path, such as
    // "basicAuth.username".
    FieldReader read(json);
    read("type", auth.type);
    read("basicAuthMode", auth.basicAuthMode);
    read("basicAuth", auth.basicAuth);
    read("basicAuthToken", auth.basicAuthToken);
    read("bearerToken", auth.bearerToken);
    read("oauth2", auth.oauth2);
    read("apiKeyEnabled", auth.apiKeyEnabled);
    read("apiKey", auth.apiKey);
    read("digestAuth", auth.digestAuth);
    read("ntlmAuth", auth.ntlmAuth);
    read("awsSigV4", auth.awsSigV4);
    auth.extra = read.extra();
}

void to_json(Json& json, const RequestSettings& settings)
{
    json = Json::object();
    // Presence decides here, not the value: a timeout of 0 or a `followRedirects` of false is
    // still written, and only unset members are left for the global defaults.
    writeOptional(json, "timeout_ms", settings.timeout_ms);
    writeOptional(json, "followRedirects", settings.followRedirects);
    writeOptional(json, "maxRedirects", settings.maxRedirects);
    writeOptional(json, "autoEncodeUrl", settings.autoEncodeUrl);
    writeOptional(json, "validateSsl", settings.validateSsl);
    writeExtra(json, settings.extra);
}

void from_json(const Json& json, RequestSettings& settings)
{
    FieldReader read(json);
    read("timeout_ms", settings.timeout_ms);
    read("followRedirects", settings.followRedirects);
    read("maxRedirects", settings.maxRedirects);
    read("autoEncodeUrl", settings.autoEncodeUrl);
    read("validateSsl", settings.validateSsl);
    settings.extra = read.extra();
}

void to_json(Json& json, const SourceInfo& info)
{
    json = Json::object();
    json["collectionId"] = info.collectionId;
    json["requestId"] = info.requestId;
    json["requestName"] = info.requestName;
    writeExtra(json, info.extra);
}

void from_json(const Json& json, SourceInfo& info)
{
    FieldReader read(json);
    read("collectionId", info.collectionId);
    read("requestId", info.requestId);
    read("requestName", info.requestName);
    info.extra = read.extra();
}

// "M-SEARCH" passes; "GET /" fails at the space, and the empty string fails outright. The explicit
// ranges do not depend on the locale, and bytes outside ASCII match none of them.
bool isHttpMethodName(std::string_view method)
{
    constexpr std::string_view kTokenMarks = "!#$%&'*+-.^_`|~";
    return !method.empty() && std::ranges::all_of(method, [&](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || kTokenMarks.find(c) != std::string_view::npos;
    });
}

// The marks are spelled out again here, so a change to kTokenMarks needs the same change in this
// text.
std::string notAMethodMessage(std::string_view method)
{
    return "\"" + std::string(method)
        + "\" is not an HTTP method name (letters, digits and !#$%&'*+-.^_`|~ only)";
}

void to_json(Json& json, const Request& request)
{
    json = Json::object();
    json["id"] = request.id;
    json["method"] = request.method;
    json["url"] = request.url;
    // Empty lists are written as `[]`, so the keys from `id` to `body` are present in each written
    // request.
    json["headers"] = request.headers;
    json["params"] = request.params;
    json["bodyType"] = request.bodyType;
    json["body"] = request.body;
    writeOptional(json, "auth", request.auth);
    writeOptional(json, "settings", request.settings);
    writeOptional(json, "sourceInfo", request.sourceInfo);
    writeOptional(json, "assertions", request.assertions);
    writeOptional(json, "captures", request.captures);
    writeOptional(json, "unconvertedScript", request.unconvertedScript);
    writeExtra(json, request.extra);
}

// Fills the request in place, so a throw midway leaves it partly read; recordFromJson drops its
// record in that case. The method check looks at the field after the read, so an absent `method`
// keeps "GET" and passes. A null `body` is skipped: the field keeps its value and the key still
// counts as known, which keeps the null out of `extra`.
void from_json(const Json& json, Request& request)
{
    FieldReader read(json);
    read("id", request.id);
    read("method", request.method);
    // An empty method is sent as GET, as it always was; anything else must be a token.
    if (!request.method.empty() && !isHttpMethodName(request.method))
        throw RecordError("method", notAMethodMessage(request.method));
    read("url", request.url);
    read("headers", request.headers);
    read("params", request.params);
    read("bodyType", request.bodyType);
    // A null body is a missing one: every member takes its default when the request is loaded.
    if (const auto body = json.find("body"); body != json.end() && body->is_null())
        read.skip("body");
    else
        read("body", request.body);
    // From here on the members are optional: absent ones keep what the field held, and null
    // empties it.
    read("auth", request.auth);
    read("settings", request.settings);
    read("sourceInfo", request.sourceInfo);
    read("assertions", request.assertions);
    read("captures", request.captures);
    read("unconvertedScript", request.unconvertedScript);
    request.extra = read.extra();
}

} // namespace brindlet
