#pragma once

// The editable request and the records it is made of. Member names are the JSON keys of the
// user's files. `extra` holds members a file brought that these records do not know; they are
// written back after the known members so nothing a file holds is lost (null when there are none).

#include "core/model/Checks.h"
#include "core/model/Json.h"
#include "core/model/OptionalBox.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// One row of headers, query parameters or URL-encoded body fields.
struct KeyValueRow {
    std::string key;
    std::string value;
    bool enabled = true;
    Json extra;

    bool operator==(const KeyValueRow&) const = default;
};

/// One field of a multipart form-data body; `type` is "text" or "file".
struct FormDataRow {
    std::string key;
    std::string value;
    std::string type = "text";
    bool enabled = true;
    std::optional<std::string> fileName;
    Json extra;

    bool operator==(const FormDataRow&) const = default;
};

/// Every body variant at once, so switching the body type loses nothing. A member may be
/// missing in a stored request; `fillBodyDefaults` gives each missing member its default.
struct RequestBody {
    static constexpr std::string_view kDefaultJson = "{}";

    std::optional<std::string> json;
    std::optional<std::vector<FormDataRow>> formData;
    std::optional<std::vector<KeyValueRow>> urlencoded;
    std::optional<std::string> raw;
    std::optional<std::string> binaryPath;
    /// Set when the file's bytes go out percent-encoded as form data, as curl's
    /// `--data-urlencode name@file` sends them: the field's name, or "" for the bytes alone.
    std::optional<std::string> binaryUrlEncoded;
    Json extra;

    bool operator==(const RequestBody&) const = default;
};

/// `basicAuth`, `digestAuth` and `ntlmAuth` of an `AuthConfig`. An NTLM user of a Windows
/// domain is written "DOMAIN\user".
struct BasicAuth {
    std::string username;
    std::string password;
    Json extra;

    bool operator==(const BasicAuth&) const = default;
};

/// `oauth2` of an `AuthConfig`; `tokenType` is "Bearer" or "MAC".
struct OAuth2 {
    std::string accessToken;
    std::string tokenType = "Bearer";
    Json extra;

    bool operator==(const OAuth2&) const = default;
};

/// `apiKey` of an `AuthConfig`; `in` is "header" or "query".
struct ApiKey {
    std::string key = "X-API-Key";
    std::string value;
    std::string in = "header";
    Json extra;

    bool operator==(const ApiKey&) const = default;
};

/// `awsSigV4` of an `AuthConfig`: the keys and the scope each request is signed for;
/// `sessionToken` only for temporary credentials.
struct AwsSigV4 {
    std::string accessKey;
    std::string secretKey;
    std::string region;
    std::string service;
    std::string sessionToken;
    Json extra;

    bool operator==(const AwsSigV4&) const = default;
};

/// The provider string curl signs with, "aws:amz:<region>:<service>"; without a region and
/// service AWS reads both from the host name, so they are left out.
std::string awsSigV4Provider(const AwsSigV4& auth);

/// Authentication of one request. `type` is "none", "basic", "bearer", "oauth2", "apikey",
/// "digest", "ntlm" or "awsv4";
/// the members of the other schemes stay when the type changes. An absent member reads as its
/// default (basicAuthMode "credentials", empty texts, apiKeyEnabled false, `ApiKey{}`).
/// The records of the schemes are boxed: most requests use one scheme or none, and imports give
/// every request an `AuthConfig`.
struct AuthConfig {
    std::string type = "none";
    std::optional<std::string> basicAuthMode;
    OptionalBox<BasicAuth> basicAuth;
    std::optional<std::string> basicAuthToken;
    std::optional<std::string> bearerToken;
    OptionalBox<OAuth2> oauth2;
    std::optional<bool> apiKeyEnabled;
    OptionalBox<ApiKey> apiKey;
    OptionalBox<BasicAuth> digestAuth;
    OptionalBox<BasicAuth> ntlmAuth;
    OptionalBox<AwsSigV4> awsSigV4;
    Json extra;

    bool operator==(const AuthConfig&) const = default;
};

/// Per-request transport settings; an absent member falls back to the global defaults.
struct RequestSettings {
    std::optional<std::int64_t> timeout_ms;
    std::optional<bool> followRedirects;
    std::optional<int> maxRedirects;
    std::optional<bool> autoEncodeUrl;
    std::optional<bool> validateSsl;
    Json extra;

    bool operator==(const RequestSettings&) const = default;
};

/// The global defaults of the transport settings, every member set.
RequestSettings defaultRequestSettings();

/// Links the request draft to the collection item it was opened from. `requestId` is the id of
/// the `RequestItem`, not of the inner request.
struct SourceInfo {
    std::string collectionId;
    std::string requestId;
    std::string requestName;
    Json extra;

    bool operator==(const SourceInfo&) const = default;
};

/// Whether `method` is an HTTP method name: a token of letters, digits and !#$%&'*+-.^_`|~.
bool isHttpMethodName(std::string_view method);

/// The message for a method that is not an HTTP method name.
std::string notAMethodMessage(std::string_view method);

/// The editable request. `bodyType` is "none", "json", "form-data", "x-www-form-urlencoded",
/// "raw" or "binary". A request without `auth` counts as `{type: "none"}` and stays without it.
/// `id` is "" when read from a record without one; the members the program always writes
/// (id to body) are written even when a hand-made file left them out.
struct Request {
    std::string id;
    std::string method = "GET";
    std::string url;
    std::vector<KeyValueRow> headers;
    std::vector<KeyValueRow> params;
    std::string bodyType = "none";
    RequestBody body;
    /// Boxed, as `sourceInfo`: most stored requests have neither.
    OptionalBox<AuthConfig> auth;
    std::optional<RequestSettings> settings;
    OptionalBox<SourceInfo> sourceInfo;
    /// Checks run on every response; absent in requests that never had any.
    std::optional<std::vector<Assertion>> assertions;
    /// Variables set from every successful response.
    std::optional<std::vector<Capture>> captures;
    /// Lines of an imported test script that did not become assertions or captures, kept so
    /// the user can rewrite them by hand.
    std::optional<std::string> unconvertedScript;
    Json extra;

    bool operator==(const Request&) const = default;
};

/// A new request with every default and a new identifier. Throws only when the system has no
/// secure random source (see `newIdOrThrow`).
Request makeEmptyRequest();

/// Gives each missing member of a body its default.
void fillBodyDefaults(RequestBody& body);
/// The same on a JSON body: members missing or null take their defaults; a non-object becomes
/// the default body.
void fillBodyDefaults(Json& body);

/// The request as it is stored in a collection item or a saved request: without `sourceInfo`.
Request withoutSourceInfo(Request request);

/// The authentication a request uses: its `auth`, or `{type: "none"}` without one.
AuthConfig effectiveAuth(const Request& request);

void to_json(Json& json, const KeyValueRow& row);
void from_json(const Json& json, KeyValueRow& row);
void to_json(Json& json, const FormDataRow& row);
void from_json(const Json& json, FormDataRow& row);
void to_json(Json& json, const RequestBody& body);
void from_json(const Json& json, RequestBody& body);
void to_json(Json& json, const BasicAuth& auth);
void from_json(const Json& json, BasicAuth& auth);
void to_json(Json& json, const OAuth2& auth);
void from_json(const Json& json, OAuth2& auth);
void to_json(Json& json, const ApiKey& key);
void from_json(const Json& json, ApiKey& key);
void to_json(Json& json, const AwsSigV4& auth);
void from_json(const Json& json, AwsSigV4& auth);
void to_json(Json& json, const AuthConfig& auth);
void from_json(const Json& json, AuthConfig& auth);
void to_json(Json& json, const RequestSettings& settings);
void from_json(const Json& json, RequestSettings& settings);
void to_json(Json& json, const SourceInfo& info);
void from_json(const Json& json, SourceInfo& info);
void to_json(Json& json, const Request& request);
void from_json(const Json& json, Request& request);

} // namespace brindlet
