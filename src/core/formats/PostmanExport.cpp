/*
 * Turns a collection into a Postman v2.1 JSON document and, from that, a named text file. The work
 * runs top down: the auth block shared by the whole tree is found first, then `items` walks
 * folders and requests in order, and `requestItem` puts each request together from its url, body,
 * auth and script. The flag `inheritsAuth` travels down that walk and tells whether a level above
 * already carries the auth block, so that it is not repeated below. The source collection is never
 * changed; extra rows go into copies.
 */
#include "core/formats/PostmanExport.h"

#include "core/formats/PostmanScripts.h"

#include <initializer_list>
#include <utility>

namespace brindlet {
namespace {

constexpr std::string_view kSchema = "https://schema.getpostman.com/json/collection/v2.1.0/collection.json";

// `disabled` is written just for a row that is off, because the reader takes a row without that
// member as switched on.
Json row(const std::string& key, const std::string& value, bool enabled)
{
    Json out { { "key", key }, { "value", value } };
    if (!enabled)
        out["disabled"] = true;
    return out;
}

Json rows(const std::vector<KeyValueRow>& list)
{
    Json out = Json::array();
    for (const KeyValueRow& entry : list)
        out.push_back(row(entry.key, entry.value, entry.enabled));
    return out;
}

Json variables(const TextMap& map)
{
    Json out = Json::array();
    for (const auto& [key, value] : map)
        out.push_back({ { "key", key }, { "value", value } });
    return out;
}

// Postman's auth block: the scheme's parameters as a list of typed pairs.
Json authBlock(
    std::string_view type, std::initializer_list<std::pair<std::string_view, std::string>> parameters)
{
    Json list = Json::array();
    for (const auto& [key, value] : parameters)
        list.push_back({ { "key", key }, { "value", value }, { "type", "string" } });
    // The list sits under a member named after the type, so type "bearer" stands beside a member
    // "bearer". The importer finds the parameters by that same name.
    return { { "type", type }, { std::string(type), std::move(list) } };
}

// The request's scheme as Postman writes it; none for a scheme Postman cannot carry as auth.
std::optional<Json> postmanAuth(const AuthConfig& auth)
{
    // Written as an explicit "noauth", because a request with no block at all means one that
    // inherits from its folder or the collection.
    if (auth.type == "none")
        return Json { { "type", "noauth" } };
    // An encoded basic token offers no user name and password to write, so it falls through to the
    // final `std::nullopt` and `requestItem` sends it as an Authorization header. In the schemes
    // below, missing details come from default structs, so the block still names its type.
    if (auth.type == "basic" && auth.basicAuthMode.value_or("credentials") != "encoded") {
        const BasicAuth user = auth.basicAuth.value_or(BasicAuth {});
        return authBlock("basic", { { "username", user.username }, { "password", user.password } });
    }
    if (auth.type == "bearer")
        return authBlock("bearer", { { "token", auth.bearerToken.value_or("") } });
    if (auth.type == "oauth2") {
        const OAuth2 token = auth.oauth2.value_or(OAuth2 {});
        // The importer takes an oauth2 token when `addTokenTo` is empty or "header", so this pair
        // lets the block come back as oauth2.
        return authBlock("oauth2",
            { { "accessToken", token.accessToken }, { "headerPrefix", token.tokenType },
                { "addTokenTo", "header" } });
    }
    if (auth.type == "apikey") {
        const ApiKey key = auth.apiKey.value_or(ApiKey {});
        return authBlock("apikey", { { "key", key.key }, { "value", key.value }, { "in", key.in } });
    }
    if (auth.type == "digest" || auth.type == "ntlm") {
        // An NTLM name goes out as it is held, with a domain still in front and no separate domain
        // parameter. The reader then finds an empty domain and leaves the name as it is.
        const BasicAuth user
            = (auth.type == "digest" ? auth.digestAuth : auth.ntlmAuth).value_or(BasicAuth {});
        return authBlock(auth.type, { { "username", user.username }, { "password", user.password } });
    }
    if (auth.type == "awsv4") {
        const AwsSigV4 aws = auth.awsSigV4.value_or(AwsSigV4 {});
        return authBlock("awsv4",
            { { "accessKey", aws.accessKey }, { "secretKey", aws.secretKey }, { "region", aws.region },
                { "service", aws.service }, { "sessionToken", aws.sessionToken } });
    }
    return std::nullopt;
}

// Writes the one body that `bodyType` selects; texts held for other types are left out. A selected
// body without a value gives an empty text or list, while an unknown type gives a JSON null, which
// `requestItem` takes as the sign to write no body.
Json postmanBody(const Request& request)
{
    const RequestBody& body = request.body;
    const std::string& type = request.bodyType;
    // The language mark brings the body back as JSON: the collection reader goes by it alone and
    // reads raw text without it as type "raw".
    if (type == "json")
        return { { "mode", "raw" }, { "raw", body.json.value_or("") },
            { "options", { { "raw", { { "language", "json" } } } } } };
    if (type == "raw")
        return { { "mode", "raw" }, { "raw", body.raw.value_or("") } };
    if (type == "x-www-form-urlencoded")
        return { { "mode", "urlencoded" },
            { "urlencoded", rows(body.urlencoded.value_or(std::vector<KeyValueRow> {})) } };
    if (type == "form-data") {
        Json fields = Json::array();
        for (const FormDataRow& field : body.formData.value_or(std::vector<FormDataRow> {})) {
            const bool file = field.type == "file";
            Json out { { "key", field.key }, { file ? "src" : "value", field.value },
                { "type", file ? "file" : "text" } };
            if (!field.enabled)
                out["disabled"] = true;
            fields.push_back(std::move(out));
        }
        return { { "mode", "formdata" }, { "formdata", std::move(fields) } };
    }
    if (type == "binary")
        return { { "mode", "file" }, { "file", { { "src", body.binaryPath.value_or("") } } } };
    return nullptr;
}

// The URL as Postman keeps it: the text with the switched-on parameters, and every row.
Json postmanUrl(const Request& request)
{
    std::string raw = request.url;
    // With page=2 and size=10 switched on, "/users" becomes "/users?page=2&size=10". A url that
    // already holds a "?" starts with "&" instead, so it never gets a second one.
    char separator = raw.find('?') == std::string::npos ? '?' : '&';
    for (const KeyValueRow& param : request.params) {
        if (!param.enabled)
            continue;
        raw += separator + param.key + "=" + param.value;
        separator = '&';
    }
    Json url { { "raw", raw } };
    // Disabled rows appear here but not in `raw`, so they survive the export without being part of
    // the url.
    if (!request.params.empty())
        url["query"] = rows(request.params);
    return url;
}

// What the requests below some nodes carry as Postman auth blocks.
struct AuthBelow {
    bool anyRequest = false;
    /// The block every one of them carries, when they all carry the same scheme (not "noauth").
    std::optional<Json> shared;
};

// Postman keeps a scheme that all requests of a folder or the collection share once on that
// folder or collection, and our reader hands it down to each of them again.
AuthBelow authBelow(const std::vector<CollectionNode>& nodes)
{
    AuthBelow result;
    for (const CollectionNode& node : nodes) {
        AuthBelow here;
        if (node.isFolder()) {
            here = authBelow(node.folder().items);
            // A folder with no request below has no say; otherwise an empty folder would keep its
            // neighbours from sharing a block.
            if (!here.anyRequest)
                continue;
        } else {
            here.anyRequest = true;
            if (const auto& auth = node.requestItem().request.auth; auth && auth->type != "none")
                here.shared = postmanAuth(*auth);
        }
        // One request without a shareable block settles it, since a block above would then reach a
        // request it does not belong to. `*result.shared` may be read because a result that has
        // met a request also holds a block; the other cases have returned. Two requests with
        // bearer token "a" share it, and a third with token "b" ends the sharing.
        if (!here.shared || (result.anyRequest && *here.shared != *result.shared))
            return { true, std::nullopt };
        result = std::move(here);
    }
    return result;
}

/// `inheritsAuth`: the folder or collection above carries this request's auth block.
Json requestItem(const RequestItem& item, bool inheritsAuth)
{
    const Request& request = item.request;
    Json postman { { "method", request.method } };
    // Copied because authentication that does not fit Postman's single block is added below as
    // ordinary rows.
    std::vector<KeyValueRow> headers = request.headers;
    std::vector<KeyValueRow> params = request.params;
    if (request.auth) {
        const AuthConfig& auth = *request.auth;
        // The block is asked for before `inheritsAuth` is looked at, so the token branch runs just
        // for a scheme without a block, not for one whose block stands above.
        if (std::optional<Json> block = postmanAuth(auth)) {
            if (!inheritsAuth)
                postman["auth"] = std::move(*block);
        } else if (auth.type == "basic" && auth.basicAuthToken)
            headers.push_back({ "Authorization", "Basic " + *auth.basicAuthToken, true, {} });
        // The type check keeps a key that is itself the scheme, and so already in the auth block,
        // from being sent a second time as a row.
        if (auth.type != "apikey" && auth.apiKeyEnabled.value_or(false) && auth.apiKey) {
            const ApiKey& key = *auth.apiKey;
            (key.in == "query" ? params : headers).push_back({ key.key, key.value, true, {} });
        }
    }
    postman["header"] = rows(headers);
    if (Json body = postmanBody(request); !body.is_null())
        postman["body"] = std::move(body);
    Request withParams = request;
    withParams.params = std::move(params);
    postman["url"] = postmanUrl(withParams);

    Json out { { "name", item.name } };
    std::vector<std::string> script = writeTestScript(request.assertions.value_or(std::vector<Assertion> {}),
        request.captures.value_or(std::vector<Capture> {}));
    if (request.unconvertedScript) {
        // Kept script text follows the generated lines, one entry per line: "a\nb" adds "a" and
        // "b". At the last line `substr` with npos takes the rest, so it is added before the loop
        // ends.
        std::string_view text = *request.unconvertedScript;
        while (true) {
            const std::size_t end = text.find('\n');
            script.emplace_back(text.substr(0, end));
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
    }
    if (!script.empty())
        out["event"] = Json::array({ { { "listen", "test" },
            { "script", { { "type", "text/javascript" }, { "exec", std::move(script) } } } } });
    out["request"] = std::move(postman);
    return out;
}

/// `inheritsAuth`: the folder or collection above carries the auth block of every request below.
Json items(const std::vector<CollectionNode>& nodes, bool inheritsAuth)
{
    Json out = Json::array();
    for (const CollectionNode& node : nodes) {
        if (!node.isFolder()) {
            out.push_back(requestItem(node.requestItem(), inheritsAuth));
            continue;
        }
        const Folder& folder = node.folder();
        Json postman { { "name", folder.name } };
        if (folder.description)
            postman["description"] = *folder.description;
        if (!folder.variables.empty())
            postman["variable"] = variables(folder.variables);
        // Each folder searches for itself when nothing above carries a block. If folder A holds
        // two requests with the same bearer token and folder B one with basic, the collection gets
        // no block, A gets the bearer block and B the basic one.
        std::optional<Json> own = inheritsAuth ? std::nullopt : authBelow(folder.items).shared;
        if (own)
            postman["auth"] = std::move(*own);
        postman["item"] = items(folder.items, inheritsAuth || postman.contains("auth"));
        out.push_back(std::move(postman));
    }
    return out;
}

} // namespace

Json postmanCollectionDocument(const Collection& collection)
{
    Json info { { "_postman_id", collection.id }, { "name", collection.name } };
    if (collection.description)
        info["description"] = *collection.description;
    info["schema"] = kSchema;
    // Searched over the whole tree before `items` runs, because each request must know whether to
    // leave out its own block.
    std::optional<Json> auth = authBelow(collection.items).shared;
    Json document { { "info", std::move(info) }, { "item", items(collection.items, auth.has_value()) } };
    if (auth)
        document["auth"] = std::move(*auth);
    if (!collection.variables.empty())
        document["variable"] = variables(collection.variables);
    return document;
}

TextFile postmanCollectionFile(const Collection& collection)
{
    // The suffix is added after `safeFileName` has handled the name, and an empty name is replaced
    // beforehand so that the file name has a stem.
    return { writeJsonFile(postmanCollectionDocument(collection)),
        safeFileName(collection.name.empty() ? "collection" : collection.name) + ".postman_collection.json",
        "application/json" };
}

} // namespace brindlet
