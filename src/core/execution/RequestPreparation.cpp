/*
 * Turns a request as composed into what the transport sends, together with the record history
 * keeps of it. prepareSend is the gate: it refuses an empty URL and unresolved variables, resolves
 * the draft, checks the resolved URL and then calls buildSendOptions. That function fills headers,
 * authentication, parameters, settings and body in turn, and copies the finished headers,
 * parameters and body text into the history part. Back in prepareSend, method, URL and the
 * composed request are taken from the draft, so history shows those with their placeholders.
 */
#include "core/execution/RequestPreparation.h"

#include "core/execution/Validation.h"
#include "core/model/Base64.h"
#include "core/model/Environment.h"
#include "core/model/Request.h"
#include "core/state/UiSection.h"
#include "core/url/UrlSearchParams.h"

namespace brindlet {

namespace {

constexpr std::string_view kAuthorization = "Authorization";
constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

bool hasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// Folds the ASCII letters alone and compares other bytes exactly, which keeps the result
// independent of the locale. That is enough for header names.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A Content-Type the user typed wins, in whatever case it was written, so this has to run after
// the typed headers are in the map.
void setDefaultContentType(TextMap& headers, std::string_view type)
{
    for (const auto& [name, value] : headers) {
        if (equalsNoCase(name, "content-type"))
            return;
    }
    headers.set(kContentType, std::string(type));
}

std::string basicCredentials(const BasicAuth& credentials)
{
    // From the UTF-8 bytes, as the editor always has, so any character can be sent.
    return "Basic " + base64Encode(credentials.username + ":" + credentials.password);
}

// The "Authorization" value of the request's scheme. The runner encodes Basic credentials even
// when both are empty; the editor only when both are given.
std::optional<std::string> authorization(const AuthConfig& auth, bool emptyCredentialsCount)
{
    if (auth.type == "basic") {
        // In this mode the stored token is already encoded and goes out as it stands; encoding it
        // again would change the credentials.
        if (auth.basicAuthMode == "encoded") {
            if (hasText(auth.basicAuthToken))
                return "Basic " + *auth.basicAuthToken;
            // With the flag off, a missing token ends the matter here. With it on, control falls
            // through to the user name and password below.
            if (!emptyCredentialsCount)
                return std::nullopt;
        }
        if (!auth.basicAuth)
            return std::nullopt;
        // With the flag off, user "ann" and an empty password give no header at all; with it on,
        // the same pair is encoded as "ann:".
        if (emptyCredentialsCount || (!auth.basicAuth->username.empty() && !auth.basicAuth->password.empty()))
            return basicCredentials(*auth.basicAuth);
        return std::nullopt;
    }
    if (auth.type == "bearer" && hasText(auth.bearerToken))
        return "Bearer " + *auth.bearerToken;
    if (auth.type == "oauth2" && auth.oauth2 && !auth.oauth2->accessToken.empty()) {
        // An empty token type falls back to "Bearer", so access token "abc" gives "Bearer abc"; a
        // stored type such as "MAC" gives "MAC abc".
        const std::string& type = auth.oauth2->tokenType;
        return (type.empty() ? std::string("Bearer") : type) + " " + auth.oauth2->accessToken;
    }
    return std::nullopt;
}

// The API key to send, if any: the independent key when switched on, and the key of a request
// whose scheme is "apikey" (only imports make those; sending them without their key would fail).
const ApiKey* apiKeyToSend(const AuthConfig& auth)
{
    // A key without a name or without a value counts as no key. The pointer returned otherwise
    // leads into `auth`, so the caller must keep that object alive while using it.
    if (!auth.apiKey || auth.apiKey->key.empty() || auth.apiKey->value.empty())
        return nullptr;
    return auth.apiKeyEnabled.value_or(false) || auth.type == "apikey" ? &*auth.apiKey : nullptr;
}

// The schemes the transport carries out itself; without a user name nothing is sent, as with
// the other schemes' empty credentials.
std::optional<TransportAuth> transportAuth(const AuthConfig& auth)
{
    // Shared by Digest and NTLM. The user name decides; an empty password is passed on as it is.
    const auto withCredentials = [](TransportAuth::Scheme scheme, const OptionalBox<BasicAuth>& credentials) {
        std::optional<TransportAuth> out;
        if (credentials && !credentials->username.empty())
            out = TransportAuth { scheme, credentials->username, credentials->password, {} };
        return out;
    };
    if (auth.type == "digest")
        return withCredentials(TransportAuth::Scheme::Digest, auth.digestAuth);
    if (auth.type == "ntlm")
        return withCredentials(TransportAuth::Scheme::Ntlm, auth.ntlmAuth);
    if (auth.type != "awsv4" || !auth.awsSigV4 || auth.awsSigV4->accessKey.empty())
        return std::nullopt;
    // TransportAuth has no place for a session token, so buildSendOptions sends that one as a
    // header of its own.
    const AwsSigV4& aws = *auth.awsSigV4;
    return TransportAuth { TransportAuth::Scheme::AwsSigV4, aws.accessKey, aws.secretKey,
        awsSigV4Provider(aws) };
}

// Rows are appended in their order and repeated keys are kept, as form encoding allows: two rows
// "id" with 1 and 2 give "id=1&id=2".
std::string encodeFormRows(const std::vector<KeyValueRow>& rows)
{
    UrlSearchParams params;
    for (const KeyValueRow& row : rows) {
        if (row.enabled && !row.key.empty())
            params.append(row.key, row.value);
    }
    return params.toString();
}

std::vector<FormDataRow> sentFormRows(const std::vector<FormDataRow>& rows)
{
    std::vector<FormDataRow> sent;
    for (const FormDataRow& row : rows) {
        if (row.enabled && !row.key.empty())
            sent.push_back(row);
    }
    return sent;
}

// How history shows a form-data body: text fields as key=value, files by name.
std::string formSummary(const std::vector<FormDataRow>& rows)
{
    // Readable text, not an encoding: values are put in unescaped. A text row "name" with "Ann"
    // and a file row "pic" with "a.png" give "name=Ann&pic=[file: a.png]".
    std::string summary;
    for (const FormDataRow& row : rows) {
        if (!summary.empty())
            summary += '&';
        summary += row.key;
        if (row.type == "file") {
            const std::string name = row.fileName.value_or("");
            summary += "=[file: " + (name.empty() ? std::string("unknown") : name) + "]";
        } else {
            summary += "=" + row.value;
        }
    }
    return summary;
}

} // namespace

// Expects a request whose variables are already resolved and does no checks of its own;
// prepareSend does them before calling. The order of the steps matters, because the history copy
// at the end takes whatever the earlier steps have put into the headers and parameters.
PreparedSend buildSendOptions(const Request& resolved, const UiState& ui)
{
    PreparedSend prepared;
    SendOptions& options = prepared.options;
    options.method = resolved.method;
    options.url = resolved.url;

    for (const KeyValueRow& row : resolved.headers) {
        if (row.enabled && !row.key.empty())
            options.headers.set(row.key, row.value);
    }
    // Held by value until the end of the function, since apiKeyToSend hands back a pointer into
    // it.
    const AuthConfig auth = effectiveAuth(resolved);
    if (auto value = authorization(auth, false))
        options.headers.set(kAuthorization, std::move(*value));
    options.transportAuth = transportAuth(auth);
    // A transportAuth present under "awsv4" means transportAuth() found awsSigV4 set, which the
    // dereference relies on.
    if (options.transportAuth && auth.type == "awsv4" && !auth.awsSigV4->sessionToken.empty())
        options.headers.set("X-Amz-Security-Token", auth.awsSigV4->sessionToken);
    const ApiKey* apiKey = apiKeyToSend(auth);
    if (apiKey && apiKey->in == "header")
        options.headers.set(apiKey->key, apiKey->value);

    // The list is created even when no row qualifies, so the options carry an empty list and not
    // an absent one. The reference is used again below to fill the history part.
    auto& params = options.params.emplace();
    for (const KeyValueRow& row : resolved.params) {
        if (row.enabled && !row.key.empty())
            params.emplace_back(row.key, row.value);
    }
    // Comes after the typed rows, so the key is the last parameter both in what is sent and in
    // history.
    if (apiKey && apiKey->in == "query")
        params.emplace_back(apiKey->key, apiKey->value);

    const EffectiveRequestSettings settings = effectiveRequestSettings(resolved.settings, ui);
    options.timeout_ms = settings.timeout_ms;
    options.followRedirects = settings.followRedirects;
    options.maxRedirects = settings.maxRedirects;
    options.autoEncodeUrl = settings.autoEncodeUrl;
    options.validateSsl = settings.validateSsl;

    const std::string& method = resolved.method;
    const RequestBody& body = resolved.body;
    // When this fails, every body member stays unset. The same test in prepareSend decides whether
    // placeholders in the body count, so the two must agree.
    if (resolved.bodyType != "none" && methodCarriesBody(method)) {
        if (resolved.bodyType == "json") {
            // A JSON body that was never filled in is sent as an empty text, not as no body.
            options.body = body.json.value_or("");
            setDefaultContentType(options.headers, "application/json");
        } else if (resolved.bodyType == "raw") {
            // Raw text gets no default Content-Type, as nothing here tells what the text is.
            options.body = body.raw.value_or("");
        } else if (resolved.bodyType == "x-www-form-urlencoded") {
            options.body = encodeFormRows(body.urlencoded.value_or(std::vector<KeyValueRow> {}));
            setDefaultContentType(options.headers, kFormContentType);
        } else if (resolved.bodyType == "form-data") {
            // The summary is made from the filtered rows, so history lists just the fields that
            // are sent.
            options.formData = sentFormRows(body.formData.value_or(std::vector<FormDataRow> {}));
            prepared.sent.body = formSummary(*options.formData);
        } else if (resolved.bodyType == "binary") {
            options.binaryPath = body.binaryPath.value_or("");
            options.binaryUrlEncoded = body.binaryUrlEncoded;
        }
        // Covers JSON, raw and URL-encoded bodies. Form-data leaves options.body unset and so
        // keeps its summary; a binary body leaves no text in history.
        if (options.body)
            prepared.sent.body = options.body;
    }

    prepared.sent.headers = options.headers;
    // Starting from an array makes a send without parameters appear as an empty list and not as
    // null.
    prepared.sent.params = Json::array();
    for (const auto& [key, value] : params)
        prepared.sent.params.push_back({ { "key", key }, { "value", value } });
    return prepared;
}

Result<PreparedSend> prepareSend(const Request& draft, const VariableScope& scope, const UiState& ui)
{
    if (draft.url.empty())
        return std::unexpected(Error::make(std::string(kMissingUrl), "Please enter a URL"));
    // A method that carries no body sends none: placeholders in a body kept with it do not stop
    // the send.
    std::optional<Request> bodiless;
    // The copy serves the variable check alone and is made just for methods without a body. The
    // full draft is resolved below, and buildSendOptions leaves the body out by the same rule.
    if (!methodCarriesBody(draft.method)) {
        bodiless = draft;
        bodiless->bodyType = "none";
    }
    const std::vector<UnresolvedVariable> unresolved
        = listUnresolvedVariables(bodiless ? *bodiless : draft, scope);
    if (!unresolved.empty()) {
        std::string message = "Unresolved environment variables: " + describeUnresolved(unresolved) + ". ";
        if (scope.environment)
            message += "Not defined in \"" + scope.environment->name + "\" environment.";
        else
            message += "No environment selected. Please select an environment or define these variables.";
        return std::unexpected(Error::make(std::string(kUnresolvedVariables), std::move(message)));
    }
    Result<Request> resolved = resolveRequest(draft, scope);
    if (!resolved)
        return std::unexpected(resolved.error());
    // The URL that goes out is checked, so a variable cannot lead a send somewhere the typed
    // URL could not.
    const Verdict safe = checkUrl(resolved->url, { ui.allowPrivateNetworkAddresses });
    if (!safe.valid)
        return std::unexpected(Error::make(std::string(kUnsafeUrl), safe.error));

    // The options hold resolved values, while these fields come from the draft. Taking the URL
    // from `resolved` would write the values of variables into the recorded URL.
    PreparedSend prepared = buildSendOptions(*resolved, ui);
    prepared.sent.method = draft.method;
    prepared.sent.url = draft.url;
    prepared.sent.composed = draft;
    return prepared;
}

} // namespace brindlet
