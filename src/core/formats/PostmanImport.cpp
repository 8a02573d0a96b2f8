/*
 * Reads Postman JSON in three ways: a pasted document gives one request, a whole collection gives
 * a tree of folders and requests, and an environment gives a set of variables. The paste path
 * takes the first request it finds, fills in collection variables and drops rows that are switched
 * off. The collection path keeps placeholders and disabled rows, hands authentication down the
 * tree and gathers notes on requests it skipped or converted in part. Helpers report bad input by
 * throwing `FormatError`, which `collectionItems` catches for each request and `guarded` turns
 * into an error for the caller.
 */
#include "core/formats/PostmanImport.h"

#include "core/formats/DocumentLimits.h"
#include "core/formats/ImportValues.h"
#include "core/formats/PostmanScripts.h"
#include "core/formats/TextUtil.h"
#include "core/model/Id.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <functional>
#include <utility>

namespace brindlet {
namespace {

constexpr std::string_view kInvalidJson
    = "Invalid JSON format. Please paste a valid Postman collection or request.";
constexpr std::string_view kNoRequests = "No requests found in the Postman collection";
constexpr std::string_view kInvalidFormat
    = "Invalid Postman format. Expected a collection or request object.";
constexpr std::string_view kInvalidCollection = "Invalid Postman collection format";
// Compared after `upperCase`, so "get" matches. A method outside this list leaves the pasted
// request with the method that `makeEmptyRequest` gave it; the collection reader does not use this
// list.
constexpr std::array kPasteMethods = { "GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD" };

// Raised below the public functions, which turn it into an Error.
struct FormatError {
    std::string code;
    std::string message;
};

// Ends the current read by throwing, so the code after a call can rely on the condition just
// checked, as `rowsOf` does when it returns the member as a list. `code` ends up as the code of
// the `Error` when `guarded` catches it.
[[noreturn]] void fail(std::string_view code, std::string message)
{
    throw FormatError { std::string(code), std::move(message) };
}

// The lambda takes `unsigned char` because `std::toupper` is undefined for negative values, which
// a plain `char` can hold for bytes above 127.
std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Treats a missing member and a JSON null alike, as empty text. Callers can therefore pass the
// result of `memberOf` straight in without a check of their own.
std::string textOf(const Json* value)
{
    return value && !value->is_null() ? textForm(*value) : std::string();
}

// Expects a list; callers check that first, because indexing an object by number throws. The parts
// "v1" and "users" with "/" give "v1/users", and an empty list gives an empty text.
std::string joinTexts(const Json& parts, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += textOf(&parts[i]);
    }
    return joined;
}

// Just the boolean true switches a row off. A missing member, a null, the number 1 or the text
// "true" leaves it on.
bool isDisabled(const Json& row)
{
    const Json* disabled = memberOf(row, "disabled");
    return disabled && *disabled == true;
}

// The rows under `key` of `owner`: none when absent, a failure when the member is something else
// than a list, since reading on would silently drop what the user wrote there.
const Json& rowsOf(const Json& owner, std::string_view key, std::string_view where)
{
    // Static, because the function returns a reference and the empty list has to outlive the call.
    static const Json kNoRows = Json::array();
    const Json* rows = memberOf(owner, key);
    if (!rows || rows->is_null())
        return kNoRows;
    if (!rows->is_array())
        fail("invalid_postman",
            std::string(where) + " has a \"" + std::string(key) + "\" member that is not a list");
    return *rows;
}

// The query string of a url object lives in its `query` rows alone.
std::string rawUrl(const Json& url)
{
    std::string raw = textOf(memberOf(url, "raw"));
    const Json* query = memberOf(url, "query");
    if (query && query->is_array()) {
        // The text is cut at "?" because the callers read the `query` rows into the request's
        // parameters as well. Raw "/users?page=2" with a query list gives "/users" and a row
        // page=2; uncut, the parameter would be there twice. Without such a list the text stays
        // whole.
        if (const auto mark = raw.find('?'); mark != std::string::npos)
            raw.resize(mark);
    }
    return raw;
}

// An auth block's parameter `key`: the pair of that key in a list of pairs, or in the collection
// reader also the member of a plain object. `found` tells a missing pair from a pair without value.
struct AuthParameter {
    bool found = false;
    const Json* value = nullptr;
};

AuthParameter authParameter(const Json& parameters, std::string_view key)
{
    if (parameters.is_object()) {
        const Json* value = memberOf(parameters, key);
        return { value != nullptr, value };
    }
    // The first pair with the key wins. Its `value` may be missing, which gives `found` with a
    // null pointer; `textOf` turns that into empty text.
    for (const auto& pair : parameters) {
        const Json* pairKey = memberOf(pair, "key");
        if (pairKey && *pairKey == key)
            return { true, memberOf(pair, "value") };
    }
    return {};
}

// The schemes the transport carries out itself, from the parameters `value` reads; other types
// leave `config` as it is. An NTLM domain joins the user name as "DOMAIN\user".
void readTransportScheme(
    std::string_view type, const std::function<std::string(std::string_view)>& value, AuthConfig& config)
{
    // The values come through a function because the two readers differ: the paste reader fills in
    // variables on the way, while the collection reader hands over the text as written.
    if (type == "digest") {
        config.type = "digest";
        config.digestAuth = BasicAuth { value("username"), value("password"), {} };
    } else if (type == "ntlm") {
        const std::string domain = value("domain");
        config.type = "ntlm";
        config.ntlmAuth = BasicAuth { domain.empty() ? value("username") : domain + "\\" + value("username"),
            value("password"), {} };
    } else if (type == "awsv4") {
        config.type = "awsv4";
        config.awsSigV4 = AwsSigV4 { value("accessKey"), value("secretKey"), value("region"),
            value("service"), value("sessionToken"), {} };
    }
}

// Collection variables, replaced in list order so that a value may hold a placeholder that a later
// variable fills.
class VariableSubstitution {
public:
    // Copies keys and values out of the JSON, so the object does not depend on the document
    // afterwards. Without a variable list it stays empty and `apply` returns its text unchanged.
    explicit VariableSubstitution(const Json* variables)
    {
        if (!variables || !variables->is_array())
            return;
        for (const auto& variable : *variables) {
            const std::string key = textOf(memberOf(variable, "key"));
            m_variables.emplace_back("{{" + key + "}}", textOf(memberOf(variable, "value")));
        }
    }

    // With base = "{{host}}/v1" listed before host = "local", "{{base}}/x" becomes "{{host}}/v1/x"
    // and then "local/v1/x". In the reverse order "{{host}}" would remain, since its turn is
    // already over.
    std::string apply(std::string text) const
    {
        for (const auto& [placeholder, value] : m_variables) {
            std::size_t at = 0;
            while ((at = text.find(placeholder, at)) != std::string::npos) {
                text.replace(at, placeholder.size(), value);
                // Steps past the inserted value, so a variable whose value contains its own
                // placeholder is replaced once and does not loop forever.
                at += value.size();
            }
        }
        return text;
    }

    std::string apply(const Json* value) const { return apply(textOf(value)); }

private:
    std::vector<std::pair<std::string, std::string>> m_variables;
};

// ---- The paste reader -------------------------------------------------------------------------

const Json* firstRequestItem(const Json& items)
{
    if (!items.is_array())
        return nullptr;
    for (const auto& item : items) {
        if (memberOf(item, "request"))
            return &item;
        if (const Json* children = memberOf(item, "item")) {
            if (const Json* found = firstRequestItem(*children))
                return found;
        }
    }
    return nullptr;
}

// A null part counts as absent and gives empty text. Anything else that is not a list fails,
// unlike in `collectionUrl`, which also accepts a host or path written as text.
std::string joinParts(const Json& parts, std::string_view separator, std::string_view what)
{
    if (parts.is_null())
        return {};
    if (!parts.is_array())
        fail("invalid_postman", "The request's url has a \"" + std::string(what) + "\" that is not a list");
    return joinTexts(parts, separator);
}

std::string pastedUrl(const Json* url, const VariableSubstitution& variables)
{
    if (!url || url->is_null())
        return {};
    if (!url->is_object())
        return variables.apply(url);
    // The raw text is preferred; the url is put together from its parts just when there is none.
    // Host ["localhost"], port 8080 and path ["v1", "users"] then give "localhost:8080/v1/users"
    // behind the protocol, which is "https" when none is given.
    if (memberOf(*url, "raw"))
        return variables.apply(rawUrl(*url));
    // A JSON null that stands in for a missing host, so that `joinParts` answers with empty text.
    static const Json kNothing;
    const Json* host = memberOf(*url, "host");
    const Json* port = memberOf(*url, "port");
    const Json* path = memberOf(*url, "path");
    std::string built = textOr(memberOf(*url, "protocol"), "https") + "://";
    built += joinParts(host ? *host : kNothing, ".", "host");
    if (port && isGiven(*port))
        built += ":" + textForm(*port);
    if (path && !path->is_null())
        built += "/" + joinParts(*path, "/", "path");
    return built;
}

// Rows that are switched off are dropped here, so each row in the result is enabled. `everyRow` is
// the counterpart that keeps them for a collection.
std::vector<KeyValueRow> enabledRows(const Json& rows, const VariableSubstitution& variables)
{
    std::vector<KeyValueRow> result;
    for (const auto& row : rows) {
        if (!isDisabled(row))
            result.push_back(
                { variables.apply(memberOf(row, "key")), variables.apply(memberOf(row, "value")), true, {} });
    }
    return result;
}

// `mode` picks the member to read. With a mode not handled here, the body stays as
// `makeEmptyRequest` set it up. A form list that is present but not a list fails through `rowsOf`
// instead of being dropped.
void pasteBody(const Json& body, Request& request, const VariableSubstitution& variables)
{
    const std::string mode = textOf(memberOf(body, "mode"));
    if (mode == "raw") {
        const std::string raw = textOf(memberOf(body, "raw"));
        request.bodyType = "raw";
        request.body.raw = variables.apply(raw);
        const Json* language = memberOf(body, "options", "raw");
        language = language ? memberOf(*language, "language") : nullptr;
        // Text counts as JSON when it is marked so or when it parses. The parse test looks at the
        // text before variables are filled in: {"id": {{id}}} is not valid JSON and needs the
        // mark, while a bare 42 passes without it.
        if ((language && *language == "json") || Json::accept(raw)) {
            request.bodyType = "json";
            request.body.json = request.body.raw;
        }
    } else if (mode == "urlencoded") {
        request.bodyType = "x-www-form-urlencoded";
        request.body.urlencoded = enabledRows(rowsOf(body, "urlencoded", "The request body"), variables);
    } else if (mode == "formdata") {
        request.bodyType = "form-data";
        std::vector<FormDataRow> rows;
        for (const auto& row : rowsOf(body, "formdata", "The request body")) {
            if (isDisabled(row))
                continue;
            const Json* type = memberOf(row, "type");
            rows.push_back({ variables.apply(memberOf(row, "key")), variables.apply(memberOf(row, "value")),
                type && *type == "file" ? "file" : "text", true, std::nullopt, {} });
        }
        request.body.formData = std::move(rows);
    } else if (mode == "graphql") {
        request.bodyType = "json";
        const Json* graphql = memberOf(body, "graphql");
        if (!graphql)
            return;
        // GraphQL travels as a JSON object with `query` and `variables`. Postman keeps the
        // variables as text, so they are parsed into a value here; empty text becomes an empty
        // object, and text that does not parse fails the whole paste with "invalid_json".
        Json document = Json::object();
        if (const Json* query = memberOf(*graphql, "query"))
            document["query"] = *query;
        const std::string variablesText = textOf(memberOf(*graphql, "variables"));
        if (variablesText.empty()) {
            document["variables"] = Json::object();
        } else {
            try {
                document["variables"] = Json::parse(variablesText);
            } catch (const Json::parse_error&) {
                fail("invalid_json", std::string(kInvalidJson));
            }
        }
        request.body.json = writeJsonFile(document);
    }
}

// The parameters are expected as a list under a member named after the type. Where that is missing
// or has another form, the default `AuthConfig` is returned and the request is still read.
AuthConfig pasteAuth(const Json& auth, const VariableSubstitution& variables)
{
    AuthConfig config;
    const std::string type = textOf(memberOf(auth, "type"));
    const Json* parameters = memberOf(auth, type);
    if (!parameters || !parameters->is_array())
        return config;
    if (type == "bearer") {
        config.type = "bearer";
        // A missing token pair leaves `bearerToken` unset, while a pair without a value sets it to
        // empty text. This is the one place that needs `found`.
        if (const auto token = authParameter(*parameters, "token"); token.found)
            config.bearerToken = variables.apply(token.value);
    } else if (type == "basic") {
        config.type = "basic";
        config.basicAuth = BasicAuth { variables.apply(authParameter(*parameters, "username").value),
            variables.apply(authParameter(*parameters, "password").value), {} };
    } else if (type == "apikey") {
        config.type = "apikey";
        ApiKey key;
        key.key = variables.apply(authParameter(*parameters, "key").value);
        // A key without a name takes the default name of `ApiKey`, so the header or query row does
        // not end up nameless.
        if (key.key.empty())
            key.key = ApiKey {}.key;
        key.value = variables.apply(authParameter(*parameters, "value").value);
        key.in = textOr(authParameter(*parameters, "in").value, "header");
        config.apiKey = std::move(key);
    } else {
        readTransportScheme(
            type,
            [&](std::string_view key) { return variables.apply(authParameter(*parameters, key).value); },
            config);
    }
    return config;
}

// Builds on `makeEmptyRequest` and overwrites what the source provides, so missing members keep
// their defaults. Expects `source` to be the request itself, not the item around it; the variables
// come from the document and are applied as each part is read.
Request pastedRequest(const Json& source, const VariableSubstitution& variables)
{
    // A request may be written as its bare URL.
    const Json asObject = source.is_string() ? Json { { "url", source } } : Json::object();
    // Both branches are existing `const Json` objects, so this binds without a copy. `asObject` is
    // a named local so that the wrapped url lives as long as the reference.
    const Json& postman = source.is_string() ? asObject : source;

    Request request = makeEmptyRequest();
    const std::string method = upperCase(textOf(memberOf(postman, "method")));
    if (std::find(kPasteMethods.begin(), kPasteMethods.end(), method) != kPasteMethods.end())
        request.method = method;
    const Json* url = memberOf(postman, "url");
    request.url = pastedUrl(url, variables);
    if (url && url->is_object())
        request.params = enabledRows(rowsOf(*url, "query", "The request's url"), variables);
    request.headers = enabledRows(rowsOf(postman, "header", "The request"), variables);
    if (const Json* body = memberOf(postman, "body"))
        pasteBody(*body, request, variables);
    if (const Json* auth = memberOf(postman, "auth"))
        request.auth = pasteAuth(*auth, variables);
    return request;
}

// ---- The collection reader --------------------------------------------------------------------

std::string collectionUrl(const Json* url)
{
    if (!url || url->is_null())
        return {};
    if (!url->is_object())
        return textForm(*url);
    if (memberOf(*url, "raw"))
        return rawUrl(*url);
    const Json* host = memberOf(*url, "host");
    const Json* path = memberOf(*url, "path");
    if (!host && !path)
        return {};
    std::string built;
    if (const Json* protocol = memberOf(*url, "protocol"); protocol && isGiven(*protocol))
        built = textForm(*protocol) + "://";
    if (host)
        built += host->is_array() ? joinTexts(*host, ".") : textOf(host);
    if (const Json* port = memberOf(*url, "port"); port && isGiven(*port))
        built += ":" + textForm(*port);
    if (path && path->is_array()) {
        built += "/" + joinTexts(*path, "/");
    } else if (path) {
        // A path given as text gets a leading slash when it lacks one: "v1" and "/v1" both add
        // "/v1". Empty text adds nothing.
        const std::string text = textOf(path);
        built += text.empty() || text.starts_with('/') ? text : "/" + text;
    }
    return built;
}

// Header rows as Postman also accepts them: one text of "Key: value" lines, or a list whose
// entries may themselves be such lines. A line starting with "//" is a header switched off.
std::vector<KeyValueRow> headerRows(const Json& owner, const std::string& where)
{
    const Json* header = memberOf(owner, "header");
    // Blank lines give no row. "// X-Debug: 1" becomes a disabled row X-Debug with value 1. The
    // split is at the first colon, so "Host: local:80" keeps "local:80" as its value, and a line
    // without a colon becomes a name with an empty value.
    const auto fromLine = [](std::string_view line, std::vector<KeyValueRow>& rows) {
        bool enabled = true;
        line = trim(line);
        if (line.starts_with("//")) {
            enabled = false;
            line = trim(line.substr(2));
        }
        if (line.empty())
            return;
        const auto colon = line.find(':');
        rows.push_back({ std::string(trim(line.substr(0, colon))),
            colon == std::string_view::npos ? std::string() : std::string(trim(line.substr(colon + 1))),
            enabled, {} });
    };
    std::vector<KeyValueRow> rows;
    if (header && header->is_string()) {
        for (const auto line : splitView(header->get_ref<const std::string&>(), '\n'))
            fromLine(line, rows);
        return rows;
    }
    // A missing header gives no rows; a header that is neither text nor list fails here, with
    // `where` naming the request in the message.
    for (const Json& row : rowsOf(owner, "header", where)) {
        if (row.is_string())
            fromLine(row.get_ref<const std::string&>(), rows);
        else
            rows.push_back(
                { textOf(memberOf(row, "key")), textOf(memberOf(row, "value")), !isDisabled(row), {} });
    }
    return rows;
}

// Keeps disabled rows and marks them, so the user can switch them on again after the import.
std::vector<KeyValueRow> everyRow(const Json& rows)
{
    std::vector<KeyValueRow> result;
    result.reserve(rows.size());
    for (const auto& row : rows)
        result.push_back(
            { textOf(memberOf(row, "key")), textOf(memberOf(row, "value")), !isDisabled(row), {} });
    return result;
}

// Stores texts as written, with their placeholders. Where `mode` is not handled, or its rows are
// not a list, the body that `makeEmptyRequest` set up stays in place, and the request is not
// rejected for it.
void collectionBody(const Json& body, Request& request)
{
    const std::string mode = textOf(memberOf(body, "mode"));
    const Json* rows = memberOf(body, mode);
    if (mode == "raw") {
        const std::string raw = textOf(memberOf(body, "raw"));
        const Json* language = memberOf(body, "options", "raw");
        language = language ? memberOf(*language, "language") : nullptr;
        // The language mark alone decides here; the text is not test-parsed as in `pasteBody`. An
        // empty JSON body takes `kDefaultJson`.
        if (language && *language == "json") {
            request.bodyType = "json";
            request.body.json = raw.empty() ? std::string(RequestBody::kDefaultJson) : raw;
        } else {
            request.bodyType = "raw";
            request.body.raw = raw;
        }
    } else if (mode == "formdata" && rows && rows->is_array()) {
        request.bodyType = "form-data";
        std::vector<FormDataRow> formData;
        for (const auto& row : *rows) {
            // A file field names its file in `src`.
            const Json* type = memberOf(row, "type");
            const bool file = type && *type == "file";
            // A file field without `src` falls back to `value`, and a text field reads `value`
            // straight away.
            const Json* src = file ? memberOf(row, "src") : nullptr;
            formData.push_back({ textOf(memberOf(row, "key")), textOf(src ? src : memberOf(row, "value")),
                file ? "file" : "text", !isDisabled(row), std::nullopt, {} });
        }
        request.body.formData = std::move(formData);
    } else if (mode == "urlencoded" && rows && rows->is_array()) {
        request.bodyType = "x-www-form-urlencoded";
        request.body.urlencoded = everyRow(*rows);
    } else if (mode == "file" && rows) {
        request.bodyType = "binary";
        request.body.binaryPath = textOf(memberOf(*rows, "src"));
    }
}

// Accepts the parameters as a list of pairs or as a plain object, both through `authParameter`. A
// type without such a member, as "noauth" usually is, gives the default `AuthConfig`. That is
// still a set value, so such a request does not take over the authentication of its folder.
AuthConfig collectionAuth(const Json& auth)
{
    AuthConfig config;
    const std::string type = textOf(memberOf(auth, "type"));
    const Json* parameters = memberOf(auth, type);
    if (!parameters || !parameters->is_structured())
        return config;
    const auto value = [&](std::string_view key) { return textOf(authParameter(*parameters, key).value); };
    if (type == "bearer") {
        config.type = "bearer";
        config.bearerToken = value("token");
    } else if (type == "basic") {
        config.type = "basic";
        config.basicAuth = BasicAuth { value("username"), value("password"), {} };
    } else if (type == "apikey") {
        config.type = "apikey";
        config.apiKey
            = ApiKey { value("key"), value("value"), value("in") == "query" ? "query" : "header", {} };
    } else if (type == "oauth2") {
        // A token that goes anywhere but the header is not one the request can send.
        if (const std::string to = value("addTokenTo"); to.empty() || to == "header") {
            const std::string prefix = value("headerPrefix");
            config.type = "oauth2";
            config.oauth2 = OAuth2 { value("accessToken"), prefix.empty() ? "Bearer" : prefix, {} };
        }
    } else {
        readTransportScheme(type, value, config);
    }
    return config;
}

void takeTestScripts(const Json& item, Request& request);

// Expects `item` to have a `request` member, which `collectionItems` has checked. Throws
// `FormatError` for a method or row list it cannot accept; the caller catches that for this
// request alone, so the rest of the collection is still read.
RequestItem collectionRequest(const Json& item, const std::optional<AuthConfig>& inherited)
{
    RequestItem result;
    result.id = newIdOrThrow();
    result.name = textOr(memberOf(item, "name"), "Untitled Request");
    const Json& source = *memberOf(item, "request");
    const Json asObject = source.is_string() ? Json { { "url", source } } : Json::object();
    const Json& postman = source.is_string() ? asObject : source;
    // Starts the error texts. Together with `rowsOf`, a bad query gives: The request "X" has a url
    // that has a "query" member that is not a list.
    const std::string where = "The request \"" + result.name + "\"";

    Request& request = result.request;
    request = makeEmptyRequest();
    // No method keeps the default of the empty request. A given one is put in capitals and then
    // has to pass `isHttpMethodName`, so methods beyond the paste reader's list can be kept.
    if (const Json* method = memberOf(postman, "method"); method && !method->is_null())
        request.method = upperCase(textForm(*method));
    if (!isHttpMethodName(request.method))
        fail("invalid_postman", where + " has the method " + notAMethodMessage(request.method));
    const Json* url = memberOf(postman, "url");
    request.url = collectionUrl(url);
    if (url && url->is_object())
        request.params = everyRow(rowsOf(*url, "query", where + " has a url that"));
    request.headers = headerRows(postman, where);
    if (const Json* body = memberOf(postman, "body"))
        collectionBody(*body, request);
    // A request without its own authentication uses that of its nearest folder or the collection.
    const Json* auth = memberOf(postman, "auth");
    if (auth && !auth->is_null() && textOf(memberOf(*auth, "type")) != "inherit")
        request.auth = collectionAuth(*auth);
    else
        request.auth = inherited;
    takeTestScripts(item, request);
    return result;
}

// The lines of a script's `exec`: a list of texts, or one text.
std::vector<std::string> scriptLines(const Json* exec)
{
    std::vector<std::string> lines;
    if (exec && exec->is_array()) {
        for (const Json& line : *exec)
            lines.push_back(textOf(&line));
    } else if (exec && exec->is_string()) {
        std::string_view text = exec->get_ref<const std::string&>();
        // "a\nb" gives two lines and "a\n" just one, since the loop stops when nothing is left
        // after the break. An empty line in the middle is kept.
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            lines.emplace_back(text.substr(0, end));
            text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        }
    }
    return lines;
}

// The item's test scripts as assertions and captures; lines of other shapes stay as text.
void takeTestScripts(const Json& item, Request& request)
{
    const Json* events = memberOf(item, "event");
    if (!events || !events->is_array())
        return;
    for (const Json& event : *events) {
        if (textOf(memberOf(event, "listen")) != "test")
            continue;
        ConvertedScript script = convertTestScript(scriptLines(memberOf(event, "script", "exec")));
        if (!script.assertions.empty()) {
            // The optional is created just when there is something to put in it, so a request
            // without converted checks leaves it unset. Several test events add to the same list
            // in their order.
            auto& assertions = request.assertions ? *request.assertions : request.assertions.emplace();
            assertions.insert(assertions.end(), script.assertions.begin(), script.assertions.end());
        }
        if (!script.captures.empty()) {
            auto& captures = request.captures ? *request.captures : request.captures.emplace();
            captures.insert(captures.end(), script.captures.begin(), script.captures.end());
        }
        // The break goes in front of each line but the first. The test is on the optional and not
        // on its text, so an empty first line still counts, which keeps the number of breaks one
        // below the number of lines.
        for (const std::string& line : script.unconverted)
            request.unconvertedScript
                = request.unconvertedScript.value_or("") + (request.unconvertedScript ? "\n" : "") + line;
    }
}

// Adds one note for each request with kept script text, in tree order. Lines are breaks plus one,
// matching how `takeTestScripts` joins them: "a\nb\nc" has two breaks and is reported as 3 script
// lines.
void listNotConverted(const std::vector<CollectionNode>& nodes, std::vector<std::string>& out)
{
    for (const CollectionNode& node : nodes) {
        if (node.isFolder()) {
            listNotConverted(node.folder().items, out);
        } else if (const auto& kept = node.requestItem().request.unconvertedScript) {
            const auto lines = 1 + std::count(kept->begin(), kept->end(), '\n');
            out.push_back("The request \"" + node.requestItem().name + "\" keeps " + std::to_string(lines)
                + (lines == 1 ? " script line" : " script lines") + " that could not be converted");
        }
    }
}

// Postman descriptions are texts or {content, type} objects; a text goes to `description`, any
// other value is carried over unchanged beside it.
template <typename Node> void carryDescription(const Json& source, Node& node)
{
    const Json* value = memberOf(source, "description");
    if (!value || value->is_null())
        return;
    if (!value->is_string()) {
        node.extra["description"] = *value;
        return;
    }
    // Empty text leaves `description` unset, and the exporter then writes no description member.
    if (!value->get_ref<const std::string&>().empty())
        node.description = value->get<std::string>();
}

// The `variable` list of a collection or folder, disabled entries left out.
TextMap collectionVariables(const Json& document)
{
    TextMap variables;
    const Json* list = memberOf(document, "variable");
    if (!list || !list->is_array())
        return variables;
    for (const auto& variable : *list) {
        const std::string key = textOf(memberOf(variable, "key"));
        if (!key.empty() && !isDisabled(variable))
            variables.set(key, textOf(memberOf(variable, "value")));
    }
    return variables;
}

// The authentication a folder or the collection hands down: its own, else what it inherits.
std::optional<AuthConfig> authHandedDown(const Json& owner, const std::optional<AuthConfig>& inherited)
{
    const Json* auth = memberOf(owner, "auth");
    if (!auth || auth->is_null() || textOf(memberOf(*auth, "type")) == "inherit")
        return inherited;
    return collectionAuth(*auth);
}

// Reads the tree; a request that cannot be read is left out and named in `skipped`. Each request
// kept as text in `parts` is read back on its own when reached.
std::vector<CollectionNode> collectionItems(const Json& items, const std::optional<AuthConfig>& inherited,
    const DeferredParts& parts, std::vector<std::string>& skipped)
{
    std::vector<CollectionNode> nodes;
    nodes.reserve(items.size());
    for (const auto& item : items) {
        const Json* request = memberOf(item, "request");
        // A request kept as text is a non-empty list or map.
        if (request
            && (DeferredParts::isKept(*request)
                || (isGiven(*request) && !(request->is_structured() && request->empty())))) {
            try {
                // `read` belongs to this one pass, so what was read back for a request is gone
                // before the next is reached, and a large collection is not held twice.
                Json read;
                nodes.push_back({ collectionRequest(parts.whole(item, read), inherited) });
            } catch (const FormatError& e) {
                // A `FormatError` from `collectionRequest` already names the request, while other
                // exceptions need the name put in front. `FormatError` does not derive from
                // `std::exception`, so both handlers are needed.
                skipped.push_back(e.message);
            } catch (const std::exception& e) {
                skipped.push_back("The request \"" + textOr(memberOf(item, "name"), "Untitled Request")
                    + "\" could not be read: " + e.what());
            }
            continue;
        }
        const Json* children = memberOf(item, "item");
        if (!children)
            continue;
        Folder folder;
        folder.id = newIdOrThrow();
        folder.name = textOr(memberOf(item, "name"), "Untitled Folder");
        // Unlike a bad request, a folder whose `item` is not a list fails the whole import: this
        // throw is outside the try block above, at each depth, and ends in `guarded`.
        if (!children->is_array())
            fail("invalid_postman",
                "Invalid Postman collection: the folder \"" + folder.name
                    + "\" has an \"item\" member that is not a list");
        carryDescription(item, folder);
        folder.variables = collectionVariables(item);
        // The recursion has no depth limit of its own; `convertPostmanCollection` checks the
        // nesting before it starts. `skipped` is shared by all levels, so its notes come in
        // document order.
        folder.items = collectionItems(*children, authHandedDown(item, inherited), parts, skipped);
        nodes.push_back({ std::move(folder) });
    }
    return nodes;
}

// Tells a collection by the word "collection" anywhere in the schema text, so it is not tied to
// one version of the format. The schema that the exporter writes contains the word too.
bool hasCollectionSchema(const Json& document)
{
    const Json* schema = memberOf(document, "info", "schema");
    return schema && schema->is_string()
        && schema->get_ref<const std::string&>().find("collection") != std::string::npos;
}

// Runs a conversion and turns what it throws into an `Error`: a `FormatError` keeps its own code,
// other standard exceptions become "invalid_postman". The callback must name its `Result` type,
// because its returns mix values and `std::unexpected`.
template <typename Convert> auto guarded(Convert&& convert) -> decltype(convert())
{
    try {
        return convert();
    } catch (const FormatError& e) {
        return std::unexpected(Error::make(e.code, e.message));
    } catch (const std::exception& e) {
        return std::unexpected(Error::make("invalid_postman", e.what()));
    }
}

Error nestedTooDeeply()
{
    return Error::make("invalid_postman", nestedTooDeeplyMessage());
}

} // namespace

bool isPostmanCollectionText(std::string_view text)
{
    const auto document = parseJson(text);
    return document && hasCollectionSchema(*document);
}

Result<Request> parsePostmanRequest(std::string_view text)
{
    return guarded([&]() -> Result<Request> {
        const auto parsed = parseJson(text);
        // Text that is nested too deeply keeps the parser's own message, since telling the user
        // that the JSON is invalid would mislead. The code is "invalid_json" in both cases.
        if (!parsed)
            return std::unexpected(Error::make("invalid_json",
                parsed.error().code == "too_deep" ? parsed.error().message : std::string(kInvalidJson)));
        const Json& document = *parsed;
        // The order of the tests matters. A collection is recognised by its schema first, then an
        // item by its `request` member, and last a bare request by its `method`; a bare request
        // without a method is rejected.
        if (hasCollectionSchema(document)) {
            static const Json kNoItems;
            const Json* items = memberOf(document, "item");
            const Json* item = firstRequestItem(items ? *items : kNoItems);
            if (!item)
                return std::unexpected(Error::make("invalid_postman", std::string(kNoRequests)));
            return pastedRequest(
                *memberOf(*item, "request"), VariableSubstitution(memberOf(document, "variable")));
        }
        if (const Json* request = memberOf(document, "request"))
            return pastedRequest(*request, VariableSubstitution(memberOf(document, "variable")));
        if (memberOf(document, "method"))
            return pastedRequest(document, VariableSubstitution(memberOf(document, "variable")));
        return std::unexpected(Error::make("invalid_postman", std::string(kInvalidFormat)));
    });
}

Result<PostmanCollectionImport> convertPostmanCollection(const Json& document)
{
    return convertPostmanCollection(document, DeferredParts());
}

Result<PostmanCollectionImport> convertPostmanCollection(const Json& document, const DeferredParts& parts)
{
    return guarded([&]() -> Result<PostmanCollectionImport> {
        const Json* name = memberOf(document, "info", "name");
        if (!name || name->is_null())
            return std::unexpected(Error::make("invalid_postman", std::string(kInvalidCollection)));
        // Has to come before the tree is read, because `collectionItems` and `listNotConverted`
        // call themselves for each folder level and would use up the stack on a document nested
        // without limit.
        if (nestingExceeds(document))
            return std::unexpected(nestedTooDeeply());
        PostmanCollectionImport result;
        Collection& collection = result.collection;
        collection.id = newIdOrThrow();
        collection.name = textForm(*name);
        // `info` is known to exist here, because the name was found inside it.
        carryDescription(*memberOf(document, "info"), collection);
        // Without an `item` list the result is an empty collection, not a failure. The
        // collection's own authentication is the start of what is handed down, with nothing above
        // it.
        if (const Json* items = memberOf(document, "item"); items && items->is_array())
            collection.items
                = collectionItems(*items, authHandedDown(document, std::nullopt), parts, result.skipped);
        collection.variables = collectionVariables(document);
        result.variables = collection.variables;
        // Runs after the items are in place, since it counts the script text kept on the finished
        // requests. Skipped requests are not among them and are listed in `skipped`.
        listNotConverted(collection.items, result.notConverted);
        return result;
    });
}

// Runs outside `guarded`, so an exception from `newIdOrThrow` reaches the caller. An id in the
// document is kept, and a new one is made just when none is given. Without a `values` list the
// environment has a name but no variables.
Environment convertPostmanEnvironment(const Json& document)
{
    Environment environment;
    const Json* id = memberOf(document, "id");
    environment.id = id && isGiven(*id) ? textForm(*id) : newIdOrThrow();
    environment.name = textOr(memberOf(document, "name"), "Imported Environment");
    const Json* values = memberOf(document, "values");
    if (!values || !values->is_array())
        return environment;
    for (const auto& entry : *values) {
        const Json* enabled = memberOf(entry, "enabled");
        const std::string key = textOf(memberOf(entry, "key"));
        // An entry is left out when `enabled` is the boolean false or its key is empty; a missing
        // `enabled` counts as on.
        if ((enabled && *enabled == false) || key.empty())
            continue;
        environment.variables.set(key, textOf(memberOf(entry, "value")));
    }
    return environment;
}

// One of the two marks is enough. A document with another scope still counts when it has a
// `values` list, and one with the scope "environment" counts even without that list.
bool isPostmanEnvironment(const Json& value)
{
    const Json* scope = memberOf(value, "_postman_variable_scope");
    const Json* values = memberOf(value, "values");
    return (scope && *scope == "environment") || (values && values->is_array());
}

} // namespace brindlet
