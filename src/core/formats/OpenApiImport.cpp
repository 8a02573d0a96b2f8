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

bool hasFields(const Json& document)
{
    const Json* openapi = memberOf(document, "openapi");
    const Json* paths = memberOf(document, "paths");
    return openapi && isGiven(*openapi) && paths && isGiven(*paths) && paths->is_object();
}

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

const Json* followed(const Json& value, ReferenceResolver& resolver)
{
    static const Json kEmptyObject = Json::object();
    const std::string* reference = ReferenceResolver::referenceOf(value);
    if (!reference)
        return &value;
    const Json* target = resolver.resolve(*reference);
    return target ? target : &kEmptyObject;
}

void replaceFirst(std::string& text, std::string_view from, std::string_view to)
{
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
}

bool hasHeader(const std::vector<KeyValueRow>& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(), [&](const KeyValueRow& row) {
        return std::equal(row.key.begin(), row.key.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

void addContentType(Request& request, std::string_view mediaType)
{
    if (!hasHeader(request.headers, "content-type"))
        request.headers.push_back({ "Content-Type", std::string(mediaType), true, {} });
}

// ---- The paste importer -----------------------------------------------------------------------

struct Operation {
    std::string path;
    std::string method;
    const Json* pathItem = nullptr;
    const Json* operation = nullptr;
};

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

std::string pastePath(const Operation& op)
{
    static const Json kNone;
    const Json* own = memberOf(*op.operation, "parameters");
    const Json* shared = memberOf(*op.pathItem, "parameters");
    std::string path = op.path;
    for (std::size_t open = op.path.find('{'); open != std::string::npos;
         open = op.path.find('{', open + 1)) {
        const std::size_t close = op.path.find('}', open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = op.path.substr(open + 1, close - open - 1);
        const Json* parameter = pathParameter(own ? *own : kNone, name);
        if (!parameter)
            parameter = pathParameter(shared ? *shared : kNone, name);
        const Json* example = parameter ? memberOf(*parameter, "example") : nullptr;
        if (example && isGiven(*example))
            replaceFirst(path, "{" + name + "}", textForm(*example));
    }
    return path;
}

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
            if (!in || (*in != "header" && *in != "query"))
                continue;
            const Json* deprecated = memberOf(parameter, "deprecated");
            KeyValueRow row { textOr(memberOf(parameter, "name")), parameterValue(parameter),
                !(deprecated && isGiven(*deprecated)), {} };
            (*in == "header" ? request.headers : request.params).push_back(std::move(row));
        }
    }
}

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
        if (example && isGiven(*example)) {
            request.body.json = writeJsonFile(*example);
        } else if (examples && examples->is_object() && !examples->empty()) {
            const Json& first = examples->front();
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

AuthConfig pasteAuth(const Json& document, const Json& operation)
{
    AuthConfig auth;
    const Json* security = memberOf(operation, "security");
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
        auth.bearerToken = "oauth2-token-here";
    }
    return auth;
}

Result<Json> readPastedDocument(std::string_view text)
{
    auto document = parseJsonOrYaml(text);
    if (!document)
        return std::unexpected(openApiError(document.error().message));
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
    return nullptr;
}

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

RequestItem collectionRequest(const std::string& baseUrl, const std::string& path, const std::string& method,
    const Json& operation, SchemaExampleGenerator& generator)
{
    RequestItem item;
    item.id = newIdOrThrow();
    item.name = textOr(memberOf(operation, "summary"));
    if (item.name.empty())
        item.name = textOr(memberOf(operation, "operationId"));
    if (item.name.empty())
        item.name = upperCase(method) + " " + path;

    Request& request = item.request;
    request = makeEmptyRequest();
    request.method = upperCase(method);
    request.url = baseUrl + path;
    for (const auto& parameter : listOf(memberOf(operation, "parameters"))) {
        if (auto* rows = rowsFor(parameter, request)) {
            const Json* deprecated = memberOf(parameter, "deprecated");
            rows->push_back({ textOr(memberOf(parameter, "name")), textOr(memberOf(parameter, "example")),
                !(deprecated && isGiven(*deprecated)), {} });
        }
    }
    if (method == "post" || method == "put" || method == "patch")
        collectionBody(operation, request, generator);
    return item;
}

Error failureOf(const std::exception& e)
{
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
    return openapi && openapi->is_string() && openapi->get_ref<const std::string&>().starts_with("3.")
        && paths && paths->is_object();
}

Result<Request> parseOpenApiRequest(std::string_view text)
{
    try {
        const auto document = readPastedDocument(text);
        if (!document)
            return std::unexpected(document.error());
        if (!hasFields(*document))
            return std::unexpected(openApiError(kMissingFields));
        const auto op = firstOperation((*document)["paths"]);
        if (!op)
            return std::unexpected(openApiError(kNoOperations));

        ReferenceResolver resolver(*document);
        Request request = makeEmptyRequest();
        request.method = upperCase(op->method);
        request.url = pasteBaseUrl(*document) + pastePath(*op);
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
    try {
        if (!hasFields(document))
            return std::unexpected(openApiError(kInvalidDocument));
        if (nestingExceeds(document))
            return std::unexpected(nestedTooDeeply());

        Collection collection;
        collection.id = newIdOrThrow();
        collection.name = textOr(memberOf(document, "info", "title"), "OpenAPI Import");
        if (const Json* description = memberOf(document, "info", "description");
            description && isGiven(*description))
            collection.description = textForm(*description);
        const Json* server = firstServer(document);
        const std::string baseUrl = server ? textOr(memberOf(*server, "url")) : std::string();

        ReferenceResolver resolver(document);
        SchemaExampleGenerator generator(resolver, Style::Collection);
        std::vector<Folder> folders;
        std::unordered_map<std::string, std::size_t> folderByTag;
        std::vector<CollectionNode> untagged;
        for (const auto& [path, pathItem] : document["paths"].items()) {
            if (!pathItem.is_object())
                continue;
            for (const auto& [method, operation] : pathItem.items()) {
                if (!isMethod(method) || !operation.is_object())
                    continue;
                RequestItem item = collectionRequest(baseUrl, path, method, operation, generator);
                const Json& tags = listOf(memberOf(operation, "tags"));
                if (tags.empty()) {
                    untagged.push_back({ std::move(item) });
                    continue;
                }
                const std::string tag = textForm(tags.front());
                const auto [it, isNew] = folderByTag.try_emplace(tag, folders.size());
                if (isNew)
                    folders.push_back(Folder { newIdOrThrow(), tag, std::nullopt, {}, {} });
                folders[it->second].items.push_back({ std::move(item) });
            }
        }
        collection.items.reserve(folders.size() + untagged.size());
        for (auto& folder : folders)
            collection.items.push_back({ std::move(folder) });
        std::move(untagged.begin(), untagged.end(), std::back_inserter(collection.items));
        return collection;
    } catch (const std::exception& e) {
        return std::unexpected(failureOf(e));
    }
}

} // namespace brindlet
