/*
 * Turns OpenAPI documents into requests in two separate ways. The paste importer parses a text,
 * takes its first operation and fills one request with concrete values. The collection importer
 * walks all operations of a parsed document and fills the requests with {{variables}} it also
 * defines on the collection, grouping them into folders by first tag. Both read the tree through
 * pointers, so the document must outlive the work, and follow references through a
 * ReferenceResolver. Exceptions derived from std::exception thrown during either conversion come
 * back as an invalid_openapi Error.
 */
#include "core/formats/OpenApiImport.h"

#include "core/formats/DocumentLimits.h"
#include "core/formats/ImportValues.h"
#include "core/formats/ReferenceResolver.h"
#include "core/formats/SchemaExampleGenerator.h"
#include "core/formats/YamlReader.h"
#include "core/model/Id.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <unordered_map>
#include <utility>

namespace brindlet {
namespace {

constexpr std::string_view kInvalidYaml = "Invalid YAML format";
constexpr std::string_view kMissingFields
    = "Invalid OpenAPI specification. Must have \"openapi\" and \"paths\" fields.";
constexpr std::string_view kNoOperations = "No operations found in the OpenAPI specification";
constexpr std::string_view kFailed = "Failed to parse OpenAPI specification";
constexpr std::string_view kInvalidDocument = "Invalid OpenAPI specification format";
constexpr std::string_view kPlaceholderBase = "https://api.example.com";
// The order matters: firstOperation takes the earliest of these that a path has. Names are
// compared exactly, so only lower-case keys count as methods.
constexpr std::array kMethods = { "get", "post", "put", "delete", "patch", "options", "head" };

using Style = SchemaExampleGenerator::Style;

Error openApiError(std::string_view message)
{
    return Error::make("invalid_openapi", std::string(message));
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isMethod(std::string_view name)
{
    return std::find(kMethods.begin(), kMethods.end(), name) != kMethods.end();
}

// Both importers rely on this check before they index "paths" and iterate it. An empty paths
// object passes, since maps count as given; the paste importer then reports that there are no
// operations.
bool hasFields(const Json& document)
{
    const Json* openapi = memberOf(document, "openapi");
    const Json* paths = memberOf(document, "paths");
    return openapi && isGiven(*openapi) && paths && isGiven(*paths) && paths->is_object();
}

// Lets callers loop over a member that may be missing or of another type. The shared static empty
// array keeps the returned reference valid in that case.
const Json& listOf(const Json* value)
{
    static const Json kEmpty = Json::array();
    return value && value->is_array() ? *value : kEmpty;
}

const Json* firstServer(const Json& document)
{
    const Json& servers = listOf(memberOf(document, "servers"));
    return servers.empty() ? nullptr : &servers.front();
}

// The result is never null: a reference that leads nowhere becomes an empty object, on which later
// lookups find nothing, so callers can dereference without a check.
const Json* followed(const Json& value, ReferenceResolver& resolver)
{
    static const Json kEmptyObject = Json::object();
    const Json& opened = resolver.open(value);
    const std::string* reference = ReferenceResolver::referenceOf(opened);
    if (!reference)
        return &opened;
    const Json* target = resolver.resolve(*reference);
    return target ? target : &kEmptyObject;
}

// Replaces one occurrence at most, and leaves the text alone when there is none.
void replaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
}

bool hasHeader(const std::vector<KeyValueRow>& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const KeyValueRow& row) {
        // The form of std::equal with both ends also compares lengths, so "content" does not match
        // "content-type".
        return std::equal(row.key.begin(), row.key.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

// A Content-Type row already present wins, even one that is switched off. This is why the
// parameters must be added to the request before the body.
void addContentType(Request& request, std::string_view mediaType)
{
    if (!hasHeader(request.headers, "content-type"))
        request.headers.push_back({ "Content-Type", std::string(mediaType), true, {} });
}

// ---- The paste importer -----------------------------------------------------------------------

struct Operation {
    std::string path;
    std::string method;
    // Both pointers refer into the parsed document and are valid only as long as it is.
    const Json* pathItem = nullptr;
    const Json* operation = nullptr;
};

// Paths are tried in the document's iteration order, but methods within a path in the order of
// kMethods: a path listing post before get still yields get.
std::optional<Operation> firstOperation(const Json& paths)
{
    for (const auto& [path, item] : paths.items()) {
        if (!item.is_object())
            continue;
        for (const char* method : kMethods) {
            if (const Json* operation = memberOf(item, method); operation && operation->is_object())
                return Operation { path, method, &item, operation };
        }
    }
    return std::nullopt;
}

// The placeholder address stands in only when no server is listed; a server without a url gives an
// empty base. Variables are filled in with their defaults, so "/{version}" with the default "v2"
// becomes "/v2". The collection importer uses this too, for its baseUrl variable.
std::string pasteBaseUrl(const Json& document)
{
    const Json* server = firstServer(document);
    if (!server)
        return std::string(kPlaceholderBase);
    std::string base = textOr(memberOf(*server, "url"));
    if (const Json* variables = memberOf(*server, "variables"); variables && variables->is_object()) {
        for (const auto& [name, variable] : variables->items())
            replaceFirst(base, "{" + name + "}", textOr(memberOf(variable, "default")));
    }
    return base;
}

const Json* pathParameter(const Json& parameters, std::string_view name)
{
    for (const auto& parameter : listOf(&parameters)) {
        const Json* in = memberOf(parameter, "in");
        const Json* parameterName = memberOf(parameter, "name");
        if (in && *in == "path" && parameterName && *parameterName == name)
            return &parameter;
    }
    return nullptr;
}

// Fills path placeholders with the parameters' examples: "/pets/{petId}" with the example 7
// becomes "/pets/7". A placeholder without a given example stays as written.
std::string pastePath(const Operation& op)
{
    // A null value, which listOf treats as an empty list.
    static const Json kNone;
    const Json* own = memberOf(*op.operation, "parameters");
    const Json* shared = memberOf(*op.pathItem, "parameters");
    std::string path = op.path;
    // The scan runs over the untouched op.path while replacements go into the copy, so an example
    // that itself contains braces cannot shift or confuse the search.
    for (std::size_t open = op.path.find('{'); open != std::string::npos;
         open = op.path.find('{', open + 1)) {
        const std::size_t close = op.path.find('}', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = op.path.substr(open + 1, close - open - 1);
        const Json* parameter = pathParameter(own ? *own : kNone, name);
        // The path item's parameter is consulted only when the operation has none of that name,
        // even if the operation's own has no example.
        if (!parameter)
            parameter = pathParameter(shared ? *shared : kNone, name);
        const Json* example = parameter ? memberOf(*parameter, "example") : nullptr;
        if (example && isGiven(*example))
            replaceFirst(path, "{" + name + "}", textForm(*example));
    }
    return path;
}

// Takes the parameter's own example, then the one in a schema written in place, and otherwise
// leaves the value empty for the user to fill in.
std::string parameterValue(const Json& parameter)
{
    if (const Json* example = memberOf(parameter, "example"); example && isGiven(*example))
        return textForm(*example);
    const Json* schema = memberOf(parameter, "schema");
    if (schema && !ReferenceResolver::referenceOf(*schema))
        return textOr(memberOf(*schema, "example"));
    return {};
}

void pasteParameters(const Operation& op, Request& request, ReferenceResolver& resolver)
{
    for (const Json* list : { memberOf(*op.operation, "parameters"), memberOf(*op.pathItem, "parameters") }) {
        for (const auto& entry : listOf(list)) {
            const Json& parameter = *followed(entry, resolver);
            const Json* in = memberOf(parameter, "in");
            // Path parameters are already handled in the URL by pastePath, and cookie parameters
            // get no row.
            if (!in || (*in != "header" && *in != "query"))
                continue;
            const Json* deprecated = memberOf(parameter, "deprecated");
            // A deprecated parameter is still listed, but its row is switched off. Whether a
            // parameter is required plays no part here, unlike in the collection importer.
            KeyValueRow row { textOr(memberOf(parameter, "name")), parameterValue(parameter),
                !(deprecated && isGiven(*deprecated)), {} };
            (*in == "header" ? request.headers : request.params).push_back(std::move(row));
        }
    }
}

// Generates an example of the whole schema and makes one row of each top-level property. A nested
// list or map becomes compact JSON in its row, and a value that does not count as given, such as 0
// or false, leaves the row's value empty. A schema whose example is not an object has no rows.
std::vector<KeyValueRow> formRows(const Json* schema, SchemaExampleGenerator& generator)
{
    std::vector<KeyValueRow> rows;
    if (!schema)
        return rows;
    const Json example = generator.generate(*schema);
    if (!example.is_object())
        return rows;
    for (const auto& [name, value] : example.items())
        rows.push_back({ name, textOr(&value), true, {} });
    return rows;
}

// Picks one media type by fixed preference, JSON first, then URL-encoded, multipart and plain
// text, whatever order the document lists them in. With none of these the request keeps the body
// it came with.
void pasteBody(const Json& operation, Request& request, ReferenceResolver& resolver)
{
    const Json* requestBody = memberOf(operation, "requestBody");
    if (!requestBody)
        return;
    const Json* content = memberOf(*followed(*requestBody, resolver), "content");
    if (!content || !content->is_object())
        return;
    SchemaExampleGenerator generator(resolver, Style::Request);
    if (const Json* media = memberOf(*content, "application/json")) {
        request.bodyType = "json";
        const Json* example = memberOf(*media, "example");
        const Json* examples = memberOf(*media, "examples");
        const Json* schema = memberOf(*media, "schema");
        // A written example beats a generated one. An example that is null, false, zero or empty
        // text does not count and falls through to the next source.
        if (example && isGiven(*example)) {
            request.body.json = writeJsonFile(*example);
        } else if (examples && examples->is_object() && !examples->empty()) {
            const Json& first = examples->front();
            // An entry normally wraps its payload in "value"; one that does not is taken as the
            // payload itself.
            const Json* value = memberOf(first, "value");
            request.body.json = writeJsonFile(value ? *value : first);
        } else if (schema) {
            request.body.json = writeJsonFile(generator.generate(*schema));
        }
        addContentType(request, "application/json");
    } else if (const Json* form = memberOf(*content, "application/x-www-form-urlencoded")) {
        request.bodyType = "x-www-form-urlencoded";
        request.body.urlencoded = formRows(memberOf(*form, "schema"), generator);
        addContentType(request, "application/x-www-form-urlencoded");
    } else if (const Json* multipart = memberOf(*content, "multipart/form-data")) {
        // No Content-Type is added here, because a multipart header must name the boundary between
        // the parts, and none has been chosen at this point.
        request.bodyType = "form-data";
        std::vector<FormDataRow> rows;
        for (auto& row : formRows(memberOf(*multipart, "schema"), generator))
            rows.push_back({ std::move(row.key), std::move(row.value), "text", true, std::nullopt, {} });
        request.body.formData = std::move(rows);
    } else if (const Json* text = memberOf(*content, "text/plain")) {
        request.bodyType = "raw";
        request.body.raw = textOr(memberOf(*text, "example"));
        addContentType(request, "text/plain");
    }
}

// Uses only the first security requirement and the first scheme named in it, with fixed sample
// credentials for the user to replace. Where nothing matches, the default AuthConfig is returned.
AuthConfig pasteAuth(const Json& document, const Json& operation)
{
    AuthConfig auth;
    const Json* security = memberOf(operation, "security");
    // A null falls back to the document's setting, but an empty list does not: it overrides the
    // document and means that this operation needs no authentication.
    if (!security || security->is_null())
        security = memberOf(document, "security");
    const Json& requirements = listOf(security);
    const Json* schemes = memberOf(document, "components", "securitySchemes");
    if (requirements.empty() || !schemes || !requirements.front().is_object() || requirements.front().empty())
        return auth;
    const Json* scheme = memberOf(*schemes, requirements.front().begin().key());
    if (!scheme)
        return auth;
    const std::string type = textOr(memberOf(*scheme, "type"));
    const std::string httpScheme = textOr(memberOf(*scheme, "scheme"));
    if (type == "apiKey") {
        const Json* in = memberOf(*scheme, "in");
        auth.type = "apikey";
        auth.apiKey = ApiKey { textOr(memberOf(*scheme, "name"), "X-API-Key"), "your-api-key-here",
            in && *in == "query" ? "query" : "header", {} };
    } else if (type == "http" && httpScheme == "bearer") {
        auth.type = "bearer";
        auth.bearerToken = "your-token-here";
    } else if (type == "http" && httpScheme == "basic") {
        auth.type = "basic";
        auth.basicAuth = BasicAuth { "username", "password", {} };
    } else if (type == "oauth2") {
        auth.type = "bearer";
        // An OAuth 2 access token is sent as a bearer token, so no separate type is needed for it.
        auth.bearerToken = "oauth2-token-here";
    }
    return auth;
}

Result<Json> readPastedDocument(std::string_view text)
{
    auto document = parseJsonOrYaml(text);
    if (!document)
        return std::unexpected(openApiError(document.error().message));
    // Ordinary prose can parse as a single YAML scalar, so a result that is not an object is
    // refused here unless the text is valid JSON. A pasted [1] therefore gets past this point and
    // fails later with the message about missing fields.
    if (!document->is_object() && !Json::accept(text))
        return std::unexpected(openApiError(kInvalidYaml));
    return document;
}

// ---- The collection importer ------------------------------------------------------------------

std::vector<KeyValueRow>* rowsFor(const Json& parameter, Request& request)
{
    const Json* in = memberOf(parameter, "in");
    if (in && *in == "header")
        return &request.headers;
    if (in && *in == "query")
        return &request.params;
    // Path parameters go into the URL through templatedPath, and cookie parameters are left out;
    // callers must expect null for both.
    return nullptr;
}

// Handles JSON and plain text only, and reads the body as it stands in the operation. A JSON body
// without a schema keeps the body type but gets no text.
void collectionBody(const Json& operation, Request& request, SchemaExampleGenerator& generator)
{
    const Json* content = memberOf(operation, "requestBody", "content");
    if (!content || !content->is_object())
        return;
    if (const Json* media = memberOf(*content, "application/json")) {
        request.bodyType = "json";
        const Json* schema = memberOf(*media, "schema");
        if (!schema)
            return;
        const Json* example = memberOf(*media, "example");
        request.body.json
            = writeJsonFile(example && isGiven(*example) ? *example : generator.generate(*schema));
    } else if (const Json* text = memberOf(*content, "text/plain")) {
        request.bodyType = "raw";
        request.body.raw = textOr(memberOf(*text, "example"));
    }
}

// What the requests of an imported collection share: the resolver and example generator, and
// the collection variables their placeholders name.
struct CollectionBuild {
    ReferenceResolver& resolver;
    SchemaExampleGenerator& generator;
    // This is the variables map of the collection being built, so that collection must stay in
    // place while the build is in use.
    TextMap& variables;
};

// The value a parameter shows: its example, default or first allowed value (its own or its
// schema's), else a placeholder naming its type, so that it never goes out empty by accident.
std::string collectionParameterValue(const Json& parameter, ReferenceResolver& resolver)
{
    const Json* schemaMember = memberOf(parameter, "schema");
    const Json* schema = schemaMember ? followed(*schemaMember, resolver) : nullptr;
    // The parameter's own sources are all tried before any of the schema's: with a default of 5 on
    // the parameter and an example of 9 in its schema, the value is 5.
    for (const Json* source : { &parameter, schema }) {
        if (!source)
            continue;
        if (const Json* example = memberOf(*source, "example"); example && isGiven(*example))
            return textForm(*example);
        if (const Json* examples = memberOf(*source, "examples");
            examples && examples->is_object() && !examples->empty()) {
            // Only the first entry of the map is looked at. A list of examples fails the object
            // test above and is passed over.
            if (const Json* value = memberOf(examples->front(), "value"); value && isGiven(*value))
                return textForm(*value);
        }
        if (const Json* fallback = memberOf(*source, "default"); fallback && isGiven(*fallback))
            return textForm(*fallback);
        // The first allowed value is taken without asking whether it counts as given, so an enum
        // starting with 0 or false shows that value.
        if (const Json* allowed = memberOf(*source, "enum");
            allowed && allowed->is_array() && !allowed->empty())
            return textForm(allowed->front());
    }
    // An integer schema gives "<integer>"; without a schema or a type it is "<string>".
    const std::string type = schema ? textOr(memberOf(*schema, "type"), "string") : "string";
    return "<" + type + ">";
}

// The operation's parameters, then those of its path that it does not redefine.
std::vector<const Json*> operationParameters(
    const Json& pathItem, const Json& operation, ReferenceResolver& resolver)
{
    std::vector<const Json*> parameters;
    // Name and location together identify a parameter, so an "id" in the query and an "id" in the
    // path are two different ones.
    const auto sameAs = [](const Json& a, const Json& b) {
        return textOr(memberOf(a, "name")) == textOr(memberOf(b, "name"))
            && textOr(memberOf(a, "in")) == textOr(memberOf(b, "in"));
    };
    for (const auto& entry : listOf(memberOf(operation, "parameters")))
        parameters.push_back(followed(entry, resolver));
    // Fixed before the path's parameters are appended, so each of those is compared with the
    // operation's own and not with one another.
    const std::size_t own = parameters.size();
    for (const auto& entry : listOf(memberOf(pathItem, "parameters"))) {
        const Json* shared = followed(entry, resolver);
        // Worked out anew on each round, because push_back may reallocate and invalidate an
        // iterator kept from before.
        const auto end = parameters.begin() + static_cast<std::ptrdiff_t>(own);
        if (std::none_of(parameters.begin(), end, [&](const Json* p) { return sameAs(*p, *shared); }))
            parameters.push_back(shared);
    }
    return parameters;
}

// `/pets/{petId}` as `/pets/{{petId}}`; each name becomes a collection variable, valued by the
// first operation that describes it.
std::string templatedPath(
    const std::string& path, const std::vector<const Json*>& parameters, CollectionBuild& build)
{
    std::string out;
    // The first character of the path not yet copied to the output.
    std::size_t at = 0;
    for (std::size_t open = path.find('{'); open != std::string::npos; open = path.find('{', at)) {
        const std::size_t close = path.find('}', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = path.substr(open + 1, close - open - 1);
        // For "/pets/{petId}/toys" the braces are at 6 and 12: the output becomes
        // "/pets/{{petId}}", the position moves to 13, and the final return adds "/toys".
        out += path.substr(at, open - at) + "{{" + name + "}}";
        at = close + 1;
        // A variable already set is left alone, so operations that use the same placeholder name
        // share one value across the collection.
        if (build.variables.contains(name))
            continue;
        const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const Json* p) {
            return textOr(memberOf(*p, "in")) == "path" && textOr(memberOf(*p, "name")) == name;
        });
        build.variables.set(name,
            parameter == parameters.end() ? "<string>"
                                          : collectionParameterValue(**parameter, build.resolver));
    }
    // Also copies the remainder unchanged when a brace is never closed.
    return out + path.substr(at);
}

// The authentication of the first security requirement that names a known scheme, its secrets as
// placeholders of collection variables (empty until the user gives them, best in an environment).
std::optional<AuthConfig> collectionSecurity(
    const Json& document, const Json& operation, CollectionBuild& build)
{
    const Json* security = memberOf(operation, "security");
    // As in pasteAuth, an empty list on the operation is not null and so switches the document's
    // security off.
    if (!security || security->is_null())
        security = memberOf(document, "security");
    const Json* schemes = memberOf(document, "components", "securitySchemes");
    if (!schemes)
        return std::nullopt;
    // Defines the variable on first use and returns its placeholder, such as {{apiKey}}. Requests
    // with the same kind of authentication thus share one variable, and a value already there is
    // not cleared.
    const auto secret = [&](const std::string& name) {
        if (!build.variables.contains(name))
            build.variables.set(name, "");
        return "{{" + name + "}}";
    };
    // Goes on to the next requirement when one is empty, names an unknown scheme or uses an
    // unsupported type. Only the first scheme of a requirement is considered.
    for (const auto& requirement : listOf(security)) {
        if (!requirement.is_object() || requirement.empty())
            continue;
        const Json* found = memberOf(*schemes, requirement.begin().key());
        if (!found)
            continue;
        const Json& scheme = *followed(*found, build.resolver);
        const std::string type = textOr(memberOf(scheme, "type"));
        const std::string httpScheme = textOr(memberOf(scheme, "scheme"));
        AuthConfig auth;
        // A key sent in a cookie cannot be expressed as a header or query key, so it drops to the
        // last branch and the next requirement is tried.
        if (type == "apiKey" && textOr(memberOf(scheme, "in")) != "cookie") {
            auth.type = "apikey";
            auth.apiKey = ApiKey { textOr(memberOf(scheme, "name"), "X-API-Key"), secret("apiKey"),
                textOr(memberOf(scheme, "in")) == "query" ? "query" : "header", {} };
        } else if (type == "http" && httpScheme == "basic") {
            auth.type = "basic";
            auth.basicAuth = BasicAuth { secret("username"), secret("password"), {} };
        } else if ((type == "http" && httpScheme == "bearer") || type == "oauth2"
            || type == "openIdConnect") {
            auth.type = "bearer";
            // HTTP bearer schemes use the variable bearerToken, while OAuth 2 and OpenID Connect
            // share accessToken, so a document with both kinds can hold two different tokens.
            auth.bearerToken = secret(type == "http" ? "bearerToken" : "accessToken");
        } else {
            continue;
        }
        return auth;
    }
    return std::nullopt;
}

RequestItem collectionRequest(const Json& document, const std::string& path, const Json& pathItem,
    const std::string& method, const Json& operation, CollectionBuild& build)
{
    RequestItem item;
    item.id = newIdOrThrow();
    item.name = textOr(memberOf(operation, "summary"));
    if (item.name.empty())
        item.name = textOr(memberOf(operation, "operationId"));
    // The last resort is always available: get on /pets is named "GET /pets".
    if (item.name.empty())
        item.name = upperCase(method) + " " + path;

    Request& request = item.request;
    request = makeEmptyRequest();
    request.method = upperCase(method);
    // Gathered once and used twice, for the values of the path variables and for the rows. The
    // pointers last only as long as the path item, which is enough because the rows hold copies.
    const std::vector<const Json*> parameters = operationParameters(pathItem, operation, build.resolver);
    request.url = "{{baseUrl}}" + templatedPath(path, parameters, build);
    for (const Json* parameter : parameters) {
        if (auto* rows = rowsFor(*parameter, request)) {
            // Only what the operation needs is sent; the optional rest waits, switched off.
            const Json* required = memberOf(*parameter, "required");
            const Json* deprecated = memberOf(*parameter, "deprecated");
            // Both flags must be the boolean true; the text "true" does not count. A parameter
            // that is required but deprecated is switched off.
            const bool on = required && *required == true && !(deprecated && *deprecated == true);
            rows->push_back({ textOr(memberOf(*parameter, "name")),
                collectionParameterValue(*parameter, build.resolver), on, {} });
        }
    }
    // The method still has the document's lower-case spelling here; the upper-case form exists
    // only in the request. Other methods get no body even when the document describes one.
    if (method == "post" || method == "put" || method == "patch")
        collectionBody(operation, request, build.generator);
    // Without a usable requirement the authentication set by makeEmptyRequest stays.
    if (auto auth = collectionSecurity(document, operation, build))
        request.auth = std::move(*auth);
    return item;
}

Error failureOf(const std::exception& e)
{
    // The view points into the exception, so the Error must be made, with its own copy of the
    // text, before the exception goes away.
    const std::string_view message = e.what();
    return openApiError(message.empty() ? kFailed : message);
}

Error nestedTooDeeply()
{
    return openApiError(nestedTooDeeplyMessage());
}

} // namespace

bool isOpenApiText(std::string_view text)
{
    const auto document = parseJsonOrYaml(text);
    if (!document)
        return false;
    const Json* openapi = memberOf(*document, "openapi");
    const Json* paths = memberOf(*document, "paths");
    // Stricter than hasFields: the version must be a text beginning with "3.", so "3.0.3" passes,
    // while the number 3.1 and a "2.0" do not.
    return openapi && openapi->is_string() && openapi->get_ref<const std::string&>().starts_with("3.")
        && paths && paths->is_object();
}

Result<Request> parseOpenApiRequest(std::string_view text)
{
    try {
        // Has to stay alive until the request is complete, since the operation and the resolver
        // refer to it.
        const auto document = readPastedDocument(text);
        if (!document)
            return std::unexpected(document.error());
        if (!hasFields(*document))
            return std::unexpected(openApiError(kMissingFields));
        // Indexing a const object requires the key to exist, which hasFields has just established.
        const auto op = firstOperation((*document)["paths"]);
        if (!op)
            return std::unexpected(openApiError(kNoOperations));

        ReferenceResolver resolver(*document);
        Request request = makeEmptyRequest();
        request.method = upperCase(op->method);
        request.url = pasteBaseUrl(*document) + pastePath(*op);
        // Must come before pasteBody, so that a Content-Type described as a header parameter is
        // found there and not added a second time.
        pasteParameters(*op, request, resolver);
        pasteBody(*op->operation, request, resolver);
        request.auth = pasteAuth(*document, *op->operation);
        return request;
    } catch (const std::exception& e) {
        return std::unexpected(failureOf(e));
    }
}

Result<Collection> convertOpenApiDocument(const Json& document)
{
    // The temporary lives until the call returns, and the collection owns its data, so nothing
    // refers to it afterwards.
    return convertOpenApiDocument(document, DeferredParts());
}

Result<Collection> convertOpenApiDocument(const Json& document, const DeferredParts& parts)
{
    try {
        if (!hasFields(document))
            return std::unexpected(openApiError(kInvalidDocument));
        // Checked before schemas are followed or examples generated, so that an overly deep
        // document is refused with a clear message at the start.
        if (nestingExceeds(document))
            return std::unexpected(nestedTooDeeply());

        Collection collection;
        collection.id = newIdOrThrow();
        collection.name = textOr(memberOf(document, "info", "title"), "OpenAPI Import");
        if (const Json* description = memberOf(document, "info", "description");
            description && isGiven(*description))
            collection.description = textForm(*description);
        // Without a server the URLs keep {{baseUrl}} undefined, so a send asks for it.
        if (firstServer(document))
            collection.variables.set("baseUrl", pasteBaseUrl(document));

        ReferenceResolver resolver(document, parts);
        SchemaExampleGenerator generator(resolver, Style::Collection);
        // Holds references to the three objects above, so one resolver, one generator and one set
        // of variables serve all requests of the collection.
        CollectionBuild build { resolver, generator, collection.variables };
        std::vector<Folder> folders;
        // Stores positions and not pointers, because the folders move in memory when their vector
        // grows.
        std::unordered_map<std::string, std::size_t> folderByTag;
        std::vector<CollectionNode> untagged;
        // Storage reused from one path to the next, so nothing taken from a path item by pointer
        // may be kept beyond its round of the loop. The finished request items hold copies.
        Json pathItemRead;
        for (const auto& [path, kept] : document["paths"].items()) {
            // One path item at a time is read back from the text.
            const Json& pathItem = parts.whole(kept, pathItemRead);
            if (!pathItem.is_object())
                continue;
            for (const auto& [method, operation] : pathItem.items()) {
                // A path item also has members that are not operations, such as "parameters" and
                // "summary"; these are passed over.
                if (!isMethod(method) || !operation.is_object())
                    continue;
                RequestItem item = collectionRequest(document, path, pathItem, method, operation, build);
                const Json& tags = listOf(memberOf(operation, "tags"));
                if (tags.empty()) {
                    untagged.push_back({ std::move(item) });
                    continue;
                }
                // Later tags are ignored, so an operation lands in exactly one folder. A tag
                // written as the number 1 names the folder "1".
                const std::string tag = textForm(tags.front());
                // The current folder count is the index a new tag will get, and it is ignored for
                // a known one: pets, store, pets gives 0, 1, 0.
                const auto [it, isNew] = folderByTag.try_emplace(tag, folders.size());
                if (isNew)
                    folders.push_back(Folder { newIdOrThrow(), tag, std::nullopt, {}, {}, {} });
                folders[it->second].items.push_back({ std::move(item) });
            }
        }
        collection.items.reserve(folders.size() + untagged.size());
        // Folders come first, in the order in which their tags first appeared, followed by the
        // untagged requests in document order.
        for (auto& folder : folders)
            collection.items.push_back({ std::move(folder) });
        std::move(untagged.begin(), untagged.end(), std::back_inserter(collection.items));
        return collection;
    } catch (const std::exception& e) {
        // A failure on any operation discards the whole collection; a partial import is never
        // returned.
        return std::unexpected(failureOf(e));
    }
}

} // namespace brindlet
