/*
 * Checks how Postman JSON becomes requests, collections and environments. A pasted text goes
 * through parsePostmanRequest, which yields one request with its variables filled in and its
 * switched-off rows dropped. A parsed document goes through convertPostmanCollection, which keeps
 * placeholders and switched-off rows as written and returns the collection together with its
 * variables and a list of what it skipped. Both give either a value or an error message, so the
 * tests assert which one they hold before looking inside. The two paths differ on several inputs,
 * and the tests pin each side separately.
 */
#include "core/formats/PostmanImport.h"

#include "ImporterFixtures.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Rows = std::vector<KeyValueRow>;

// The switched-on flag takes part in the comparison, so a row that comes back with the wrong state
// fails even when key and value match. The last member is left empty, so the reader may not leave
// anything extra on the row either.
KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

// Leaves the file name unset, so rows compared with it must come back without one, file rows
// included.
FormDataRow formRow(std::string key, std::string value, std::string type, bool enabled = true)
{
    return { std::move(key), std::move(value), std::move(type), enabled, std::nullopt, {} };
}

// at() throws when the index is past the end, which fails the test instead of reading outside the
// list. The node there has to be a request, not a folder.
const RequestItem& requestAt(const std::vector<CollectionNode>& nodes, std::size_t index)
{
    return nodes.at(index).requestItem();
}

// The same fixture is converted whole further down, where the placeholders remain. Here limit
// takes two steps: {{limit}} gives {{pageSize}}, which gives 25. The draft row is switched off in
// the document and therefore missing from the result.
TEST(PostmanPaste, TakesTheFirstRequestOfACollectionWithItsVariables)
{
    const auto request = parsePostmanRequest(readImporterFixture("shop.postman_collection.json"));
    ASSERT_TRUE(request) << request.error().message;
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->url, "https://shop.example.com/products");
    EXPECT_EQ(request->params, (Rows { row("page", "2"), row("limit", "25") }));
    EXPECT_EQ(request->headers, (Rows { row("Accept", "application/json") }));
    ASSERT_TRUE(request->auth);
    EXPECT_EQ(request->auth->type, "bearer");
    EXPECT_EQ(request->auth->bearerToken, "secret-token");
    EXPECT_EQ(request->bodyType, "none");
    // The id is made by the import, so only its length can be checked: 36 characters, as in a UUID
    // written with hyphens.
    EXPECT_EQ(request->id.size(), 36u);
}

TEST(PostmanPaste, MapsSingleRequests)
{
    struct Case {
        const char* name;
        const char* text;
        std::string method;
        std::string url;
        std::string bodyType;
        std::string bodyText; // body.json for "json", body.raw for "raw"
    };
    // A raw body counts as JSON when its language says so or, without options, when the text
    // itself is JSON. "{{payload}}" is not, so it depends on the language. GraphQL becomes a JSON
    // body whose variables text is parsed into an object, or {} when absent. A variable without a
    // value is filled in as empty text, which is why the last URL ends in "/a/".
    const Case cases[] = {
        { "url parts with port", R"({"method": "post", "url": {"protocol": "http", "host": ["api", "example"],
           "port": "8080", "path": ["v1", "users"]}})",
            "POST", "http://api.example:8080/v1/users", "none", "" },
        { "url parts default protocol", R"({"method": "GET", "url": {"host": ["example", "com"]}})", "GET",
            "https://example.com", "none", "" },
        { "unknown method", R"({"method": "PURGE", "url": "https://x.test"})", "GET", "https://x.test",
            "none", "" },
        { "raw json without options", R"({"method": "POST", "body": {"mode": "raw", "raw": "{\"a\": 1}"}})",
            "POST", "", "json", R"({"a": 1})" },
        { "raw json by language", R"({"method": "POST", "body": {"mode": "raw", "raw": "{{payload}}",
           "options": {"raw": {"language": "json"}}}})",
            "POST", "", "json", "{{payload}}" },
        { "raw text", R"({"method": "POST", "body": {"mode": "raw", "raw": "hello"}})", "POST", "", "raw",
            "hello" },
        { "graphql", R"({"method": "POST", "body": {"mode": "graphql", "graphql": {"query": "{ me { id } }",
           "variables": "{\"n\": 2}"}}})",
            "POST", "", "json",
            "{\n  \"query\": \"{ me { id } }\",\n  \"variables\": {\n    \"n\": 2\n  }\n}" },
        { "graphql without variables",
            R"({"method": "POST", "body": {"mode": "graphql", "graphql": {"query": "q"}}})", "POST", "",
            "json", "{\n  \"query\": \"q\",\n  \"variables\": {}\n}" },
        { "file mode", R"({"method": "POST", "body": {"mode": "file", "file": {"src": "a.bin"}}})", "POST",
            "", "none", "" },
        { "wrapped request with its variables",
            R"({"request": {"method": "DELETE", "url": "{{host}}/a/{{id}}"},
           "variable": [{"key": "host", "value": "https://h.test"}, {"key": "id"}]})",
            "DELETE", "https://h.test/a/", "none", "" },
    };
    for (const auto& c : cases) {
        // The document text is not part of the failure output, so each check prints the case name
        // to show which row of the table failed.
        const auto request = parsePostmanRequest(c.text);
        ASSERT_TRUE(request) << c.name << ": " << request.error().message;
        EXPECT_EQ(request->method, c.method) << c.name;
        EXPECT_EQ(request->url, c.url) << c.name;
        EXPECT_EQ(request->bodyType, c.bodyType) << c.name;
        // Cases with the type "none" skip this, so their empty bodyText says nothing about what
        // the body members hold.
        if (c.bodyType == "json") {
            EXPECT_EQ(request->body.json, c.bodyText) << c.name;
        } else if (c.bodyType == "raw") {
            EXPECT_EQ(request->body.raw, c.bodyText) << c.name;
        }
    }
}

TEST(PostmanPaste, MapsFormBodiesAndAuth)
{
    // One variable is used both as a form key and as an API key value, so both places have to be
    // filled in. The path of the file row is left out, giving an empty value, and the switched-off
    // row disappears.
    const auto request = parsePostmanRequest(R"({"method": "POST", "url": "https://x.test",
      "body": {"mode": "formdata", "formdata": [{"key": "doc", "type": "file", "src": "/tmp/a.pdf"},
        {"key": "{{field}}", "value": "v"}, {"key": "off", "value": "x", "disabled": true}]},
      "auth": {"type": "apikey", "apikey": [{"key": "value", "value": "{{field}}"}]},
      "variable": [{"key": "field", "value": "name"}]})");
    ASSERT_TRUE(request) << request.error().message;
    EXPECT_EQ(request->bodyType, "form-data");
    EXPECT_EQ(request->body.formData,
        (std::vector<FormDataRow> { formRow("doc", "", "file"), formRow("name", "v", "text") }));
    EXPECT_EQ(request->auth->type, "apikey");
    // The document gives only the key's value. The name X-API-Key and the place "header" are the
    // defaults of the paste path.
    EXPECT_EQ(request->auth->apiKey, (ApiKey { "X-API-Key", "name", "header", {} }));

    // An empty list of details still leaves a bearer scheme, with the token unset rather than set
    // to empty text.
    const auto bearerWithoutToken
        = parsePostmanRequest(R"({"method": "GET", "auth": {"type": "bearer", "bearer": []}})");
    ASSERT_TRUE(bearerWithoutToken);
    EXPECT_EQ(bearerWithoutToken->auth->type, "bearer");
    EXPECT_FALSE(bearerWithoutToken->auth->bearerToken);

    // The paste path reads scheme details from a list of key and value pairs; details given as an
    // object leave the request with "none". The collection path accepts the object form, as the
    // inheritance test below shows.
    const auto objectAuth
        = parsePostmanRequest(R"({"method": "GET", "auth": {"type": "basic", "basic": {"username": "u"}}})");
    ASSERT_TRUE(objectAuth);
    EXPECT_EQ(objectAuth->auth->type, "none");

    const auto urlencoded
        = parsePostmanRequest(R"({"method": "POST", "body": {"mode": "urlencoded", "urlencoded":
      [{"key": "a", "value": "1"}, {"key": "b", "value": "2", "disabled": true}]}})");
    ASSERT_TRUE(urlencoded);
    EXPECT_EQ(urlencoded->bodyType, "x-www-form-urlencoded");
    EXPECT_EQ(urlencoded->body.urlencoded, (Rows { row("a", "1") }));
}

// Refusals are compared by their exact message, so a change of wording has to be made here as
// well.
TEST(PostmanPaste, RefusesWhatItCannotRead)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The second case is valid JSON outside, but its GraphQL variables are the text "{n: 1}",
    // which is not, and it gets the same message as a broken document. The third is a proper
    // collection whose one folder is empty, so there is no first request to take. Host and path
    // must be lists here, while the collection path also takes them as text.
    const Case cases[] = {
        { "{\"method\": ", "Invalid JSON format. Please paste a valid Postman collection or request." },
        { R"({"method": "POST", "body": {"mode": "graphql", "graphql": {"query": "q", "variables": "{n: 1}"}}})",
            "Invalid JSON format. Please paste a valid Postman collection or request." },
        { R"({"info": {"name": "Empty", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
           "item": [{"name": "Folder", "item": []}]})",
            "No requests found in the Postman collection" },
        { R"([{"method": "GET"}])", "Invalid Postman format. Expected a collection or request object." },
        { R"({"name": "no request here"})",
            "Invalid Postman format. Expected a collection or request object." },
        { R"({"method": "GET", "url": {"host": "example.com"}})",
            "The request's url has a \"host\" that is not a list" },
        { R"({"method": "GET", "url": {"host": ["a"], "path": "x/y"}})",
            "The request's url has a \"path\" that is not a list" },
        { R"({"method": "GET", "header": {"Accept": "x"}})",
            "The request has a \"header\" member that is not a list" },
    };
    for (const auto& c : cases) {
        const auto request = parsePostmanRequest(c.text);
        // Stops before error() is read from a result that holds a request. The input is printed
        // because these cases have no name.
        ASSERT_FALSE(request) << c.text;
        EXPECT_EQ(request.error().message, c.message) << c.text;
    }
}

// Nothing is filled in on this path: {{base}}, {{limit}} and {{token}} stay in place so that the
// collection can be edited and sent with other values later.
TEST(PostmanCollection, ConvertsEveryRequestAsWritten)
{
    const auto imported
        = convertPostmanCollection(Json::parse(readImporterFixture("shop.postman_collection.json")));
    ASSERT_TRUE(imported) << imported.error().message;
    const Collection& collection = imported->collection;
    EXPECT_EQ(collection.name, "Shop API");
    EXPECT_FALSE(collection.description);
    // This description is an object with a type, not plain text, so it is kept among the extra
    // members while description itself stays unset.
    EXPECT_EQ(collection.extra["description"]["type"], "text/markdown");
    // Later lines index up to 6, so the test stops here if the list is shorter.
    ASSERT_EQ(collection.items.size(), 7u);

    const Folder& catalog = collection.items[0].folder();
    EXPECT_EQ(catalog.name, "Catalog");
    EXPECT_EQ(catalog.description, "Browsing the catalog");
    ASSERT_EQ(catalog.items.size(), 2u);
    const Folder& products = catalog.items[0].folder();
    const RequestItem& list = requestAt(products.items, 0);
    EXPECT_EQ(list.name, "List products");
    EXPECT_EQ(list.request.method, "GET");
    EXPECT_EQ(list.request.url, "{{base}}/products");
    // The draft row stays, switched off, though the paste of the same request leaves it out.
    EXPECT_EQ(list.request.params,
        (Rows { row("page", "2"), row("limit", "{{limit}}"), row("draft", "true", false) }));
    EXPECT_EQ(list.request.headers, (Rows { row("Accept", "application/json"), row("X-Debug", "1", false) }));
    EXPECT_EQ(list.request.auth->bearerToken, "{{token}}");

    const RequestItem& byId = requestAt(catalog.items, 1);
    // ":id" is a path variable in Postman's own notation and is left in the URL as it stands, next
    // to the port built into the host.
    EXPECT_EQ(byId.request.url, "https://shop.example.com:8443/products/:id");
    EXPECT_EQ(byId.request.auth->type, "apikey");
    EXPECT_EQ(byId.request.auth->apiKey, (ApiKey { "", "k-123", "query", {} }));

    const Request& order = requestAt(collection.items, 1).request;
    EXPECT_EQ(order.bodyType, "json");
    EXPECT_EQ(order.body.json, "{\n  \"sku\": \"{{sku}}\",\n  \"count\": 1\n}");
    EXPECT_EQ(order.url, "{{base}}/orders");
    EXPECT_EQ(order.auth->type, "basic");
    EXPECT_EQ(order.auth->basicAuth, (BasicAuth { "shop", "{{password}}", {} }));

    const Request& upload = requestAt(collection.items, 2).request;
    EXPECT_EQ(upload.bodyType, "form-data");
    // Unlike a paste, the conversion keeps the path of the file row as its value.
    EXPECT_EQ(upload.body.formData,
        (std::vector<FormDataRow> { formRow("note", "March", "text"),
            formRow("file", "/home/me/invoice.pdf", "file"), formRow("old", "x", "text", false) }));

    const Request& login = requestAt(collection.items, 3).request;
    EXPECT_EQ(login.bodyType, "x-www-form-urlencoded");
    EXPECT_EQ(login.body.urlencoded, (Rows { row("user", "me"), row("remember", "yes", false) }));

    // A GraphQL body is not carried over here, whereas a pasted GraphQL request becomes a JSON
    // body.
    EXPECT_EQ(requestAt(collection.items, 4).request.bodyType, "none"); // GraphQL
    const Request& notes = requestAt(collection.items, 5).request;
    // The conversion keeps a method outside the usual set as long as it is a well-formed name. The
    // text below it would parse as JSON and yet stays a raw body.
    EXPECT_EQ(notes.method, "PURGE");
    EXPECT_EQ(notes.bodyType, "raw");
    EXPECT_EQ(notes.body.raw, "{\"plain\": true}");
    EXPECT_EQ(requestAt(collection.items, 6).request.url, "https://shop.example.com/ping");

    // The variables are unresolved too: limit still holds "{{pageSize}}" and not 25. Only the
    // first entry of the list is spelled std::pair, because its type is deduced from that one and
    // the others follow it.
    TextMap expected;
    for (const auto& [key, value] : { std::pair { "base", "https://shop.example.com" },
             { "limit", "{{pageSize}}" }, { "pageSize", "25" }, { "token", "secret-token" } })
        expected.set(key, value);
    EXPECT_EQ(imported->variables, expected);
    // The collection keeps them itself, so its requests send without an environment.
    EXPECT_EQ(collection.variables, expected);
    EXPECT_TRUE(catalog.variables.empty());
}

// Variables on a folder do not move up to the collection, so a folder can set its own page without
// touching its neighbours. The number 2 is stored as the text "2", and the switched-off variable
// is left out.
TEST(PostmanCollection, KeepsFolderVariablesOnTheirFolder)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"},
      "variable": [{"key": "base", "value": "https://a.test"}],
      "item": [{"name": "F", "variable": [{"key": "page", "value": 2}, {"key": "off", "value": "x", "disabled": true}],
                "item": [{"name": "R", "request": {"url": "{{base}}/{{page}}"}}]}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->collection.variables, (TextMap { { { "base", "https://a.test" } } }));
    EXPECT_EQ(imported->collection.items[0].folder().variables, (TextMap { { { "page", "2" } } }));
}

TEST(PostmanCollection, FillsMissingNamesAndBuildsUrlsWithoutRaw)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"}, "item": [
      {"item": [{"request": {"url": {"host": "api.test", "path": "/v1"}}}]},
      {"request": {"url": {"protocol": "ftp", "host": ["a", "b"], "path": []}}},
      {"request": {"url": {"host": ["a"]}}}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    const auto& items = imported->collection.items;
    EXPECT_EQ(items[0].folder().name, "Untitled Folder");
    EXPECT_EQ(requestAt(items[0].folder().items, 0).name, "Untitled Request");
    EXPECT_EQ(requestAt(items[0].folder().items, 0).request.url, "api.test/v1");
    EXPECT_EQ(requestAt(items, 1).request.url, "ftp://a.b/");
    EXPECT_EQ(requestAt(items, 2).request.url, "a");
    EXPECT_TRUE(imported->variables.empty());
}

TEST(PostmanCollection, RefusesMalformedCollectionsWhole)
{
    // Each of the 200 rounds opens an object and a list, so with the outer two the text is 402
    // levels deep, past the limit of 256. The closing loop has to match the opening one, or the
    // parser would fail before the conversion sees the depth.
    std::string deep = R"({"info": {"name": "Deep"}, "item": [)";
    for (int i = 0; i < 200; ++i)
        deep += R"({"name": "f", "item": [)";
    for (int i = 0; i < 200; ++i)
        deep += "]}";
    deep += "]}";

    struct Case {
        std::string text;
        std::string message;
    };
    // A collection needs a name in its info; a schema alone is not enough. A folder whose "item"
    // is no list refuses the whole document, since its contents cannot be told, whereas an
    // unreadable request is only skipped.
    const Case cases[] = {
        { R"({"item": []})", "Invalid Postman collection format" },
        { R"({"info": {"schema": "x"}, "item": []})", "Invalid Postman collection format" },
        { R"({"info": {"name": "C"}, "item": [{"name": "Users", "item": {"name": "Get"}}]})",
            "Invalid Postman collection: the folder \"Users\" has an \"item\" member that is not a list" },
        { deep, "The document is nested deeper than 256 levels" },
    };
    for (const auto& c : cases) {
        const auto imported = convertPostmanCollection(Json::parse(c.text));
        ASSERT_FALSE(imported) << c.message;
        EXPECT_EQ(imported.error().message, c.message);
    }
}

// One bad request must not cost the user the rest. It is left out of its folder and reported by
// name, in document order, while its neighbours close up: two top-level items remain of three, and
// one of two inside F.
TEST(PostmanCollection, SkipsRequestsItCannotReadNamingEach)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"}, "item": [
      {"name": "Good", "request": {"url": "https://a.test"}},
      {"name": "Headers", "request": {"url": "https://a.test", "header": {"a": "b"}}},
      {"name": "F", "item": [
        {"name": "Verb", "request": {"method": "NOT A METHOD", "url": "https://a.test"}},
        {"name": "Also good", "request": "https://b.test"}]}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_EQ(imported->skipped,
        (std::vector<std::string> { "The request \"Headers\" has a \"header\" member that is not a list",
            "The request \"Verb\" has the method \"NOT A METHOD\" is not an HTTP method name (letters, "
            "digits and "
            "!#$%&'*+-.^_`|~ only)" }));
    const auto& items = imported->collection.items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(requestAt(items, 0).name, "Good");
    ASSERT_EQ(items[1].folder().items.size(), 1u);
    EXPECT_EQ(requestAt(items[1].folder().items, 0).request.url, "https://b.test");
}

// Header text is split into lines: "// " in front means switched off, a blank line is passed over,
// and only the first colon separates, so "X-Colon: a:b" keeps "a:b" as its value. A line with
// nothing after the colon gives an empty value.
TEST(PostmanCollection, ReadsEveryUrlAndHeaderForm)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"}, "item": [
      {"name": "text header", "request": {"url": "https://a.test", "header": "Accept: application/json\n// X-Off: 1\nX-Empty:\n\nX-Colon: a:b"}},
      {"name": "header lines in a list", "request": {"url": "https://a.test", "header": ["Accept: */*", {"key": "K", "value": "v"}]}},
      {"name": "url parts with a port", "request": {"url": {"protocol": "http", "host": ["localhost"], "port": "8080", "path": "users/1"}}},
      {"name": "url host only", "request": {"url": {"host": "{{base}}"}}},
      {"name": "url path only", "request": {"url": {"path": ["v1", "x"]}}},
      {"name": "url raw with query rows", "request": {"url": {"raw": "https://a.test/s?q=1", "query": [{"key": "q", "value": "1"}]}}}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(imported->skipped.empty()) << imported->skipped.front();
    const auto& items = imported->collection.items;
    EXPECT_EQ(requestAt(items, 0).request.headers,
        (Rows { row("Accept", "application/json"), row("X-Off", "1", false), row("X-Empty", ""),
            row("X-Colon", "a:b") }));
    // A header list may mix plain lines with objects, and the order of the rows is kept.
    EXPECT_EQ(requestAt(items, 1).request.headers, (Rows { row("Accept", "*/*"), row("K", "v") }));
    EXPECT_EQ(requestAt(items, 2).request.url, "http://localhost:8080/users/1");
    EXPECT_EQ(requestAt(items, 3).request.url, "{{base}}");
    EXPECT_EQ(requestAt(items, 4).request.url, "/v1/x");
    // The query stands both in the raw URL and in the rows. It is cut from the URL and kept once
    // as a row, otherwise q=1 would be sent twice.
    EXPECT_EQ(requestAt(items, 5).request.url, "https://a.test/s");
    EXPECT_EQ(requestAt(items, 5).request.params, (Rows { row("q", "1") }));
}

// The nearest scheme wins: Keys overrides the collection's bearer for its contents, and a
// request's own scheme overrides both. "inherit" acts like no entry at all.
TEST(PostmanCollection, RequestsInheritAuthenticationFromTheirFolderOrTheCollection)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"},
      "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "{{token}}"}]},
      "item": [
        {"name": "top", "request": {"url": "u"}},
        {"name": "own", "request": {"url": "u", "auth": {"type": "basic", "basic": {"username": "a", "password": "b"}}}},
        {"name": "none", "request": {"url": "u", "auth": {"type": "noauth"}}},
        {"name": "Keys", "auth": {"type": "apikey", "apikey": [{"key": "key", "value": "X-Key"}, {"key": "value", "value": "{{key}}"}]},
         "item": [{"name": "in folder", "request": {"url": "u"}},
                  {"name": "inherit", "request": {"url": "u", "auth": {"type": "inherit"}}},
                  {"name": "Plain", "item": [{"name": "deeper", "request": {"url": "u"}}]}]}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    const auto& items = imported->collection.items;
    EXPECT_EQ(requestAt(items, 0).request.auth->bearerToken, "{{token}}");
    EXPECT_EQ(requestAt(items, 1).request.auth->basicAuth, (BasicAuth { "a", "b", {} }));
    // "noauth" is a choice of its own and stops the inheritance; treating it as missing would send
    // the collection's token with this request.
    EXPECT_EQ(requestAt(items, 2).request.auth->type, "none");
    const auto& keys = items[3].folder().items;
    // The folder gives no place for the key, so "header" is filled in. The last check below
    // reaches through Plain, which has no scheme, to show that the hand-down passes more than one
    // level.
    const ApiKey header { "X-Key", "{{key}}", "header", {} };
    EXPECT_EQ(requestAt(keys, 0).request.auth->apiKey, header);
    EXPECT_EQ(requestAt(keys, 1).request.auth->apiKey, header);
    EXPECT_EQ(requestAt(keys[2].folder().items, 0).request.auth->apiKey, header);
}

// Details are found by key, not by position: the digest entry lists its password before its
// username, and its realm is not carried into the credentials.
TEST(PostmanCollection, ReadsTheSchemesTheTransportCarriesOut)
{
    const auto imported = convertPostmanCollection(Json::parse(R"({"info": {"name": "C"},
      "auth": {"type": "awsv4", "awsv4": [{"key": "accessKey", "value": "AKID"}, {"key": "secretKey", "value": "{{secret}}"},
        {"key": "region", "value": "eu-west-1"}, {"key": "service", "value": "s3"}, {"key": "sessionToken", "value": "T"}]},
      "item": [
        {"name": "aws", "request": {"url": "u"}},
        {"name": "digest", "request": {"url": "u", "auth": {"type": "digest", "digest": [
          {"key": "realm", "value": "r"}, {"key": "password", "value": "pw"}, {"key": "username", "value": "me"}]}}},
        {"name": "ntlm", "request": {"url": "u", "auth": {"type": "ntlm", "ntlm": [
          {"key": "username", "value": "jo"}, {"key": "password", "value": "pw"}, {"key": "domain", "value": "CORP"}]}}},
        {"name": "ntlm alone", "request": {"url": "u", "auth": {"type": "ntlm", "ntlm": {"username": "jo"}}}}]})"));
    ASSERT_TRUE(imported) << imported.error().message;
    const auto& items = imported->collection.items;
    EXPECT_EQ(requestAt(items, 0).request.auth->type, "awsv4");
    // The first request has no scheme of its own, so this also shows that all five AWS values
    // survive being handed down from the collection.
    EXPECT_EQ(requestAt(items, 0).request.auth->awsSigV4,
        (AwsSigV4 { "AKID", "{{secret}}", "eu-west-1", "s3", "T", {} }));
    EXPECT_EQ(requestAt(items, 1).request.auth->digestAuth, (BasicAuth { "me", "pw", {} }));
    // A domain is put before the user with a backslash. Without one the user name stands alone,
    // and a missing password becomes empty text.
    EXPECT_EQ(requestAt(items, 2).request.auth->ntlmAuth, (BasicAuth { "CORP\\jo", "pw", {} }));
    EXPECT_EQ(requestAt(items, 3).request.auth->ntlmAuth, (BasicAuth { "jo", "", {} }));

    // The paste path has to read the same list form for digest, giving the same credentials.
    const auto pasted = parsePostmanRequest(R"({"method": "GET", "url": "u",
      "auth": {"type": "digest", "digest": [{"key": "username", "value": "me"}, {"key": "password", "value": "pw"}]}})");
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->auth->digestAuth, (BasicAuth { "me", "pw", {} }));
}

TEST(PostmanEnvironment, KeepsEnabledVariablesLaterOnesWinning)
{
    const Environment environment
        = convertPostmanEnvironment(Json::parse(readImporterFixture("staging.postman_environment.json")));
    EXPECT_EQ(environment.id, "0c8f5a61-3f1e-4c59-8d61-2f8f0f6a6d3b");
    EXPECT_EQ(environment.name, "Staging");
    // The map holds one value for a name, so token ends as "second". An empty value is kept as a
    // variable of its own and not dropped.
    TextMap expected;
    for (const auto& [key, value] : { std::pair { "base", "https://staging.example.com" },
             { "token", "second" }, { "retries", "3" }, { "empty", "" } })
        expected.set(key, value);
    EXPECT_EQ(environment.variables, expected);

    // A YAML reader hands over texts unchecked; a value holding a bad byte is still read.
    Json structured = { { "values", { { { "key", "map" }, { "value", { { "x", "\xff" } } } } } } };
    // A value that is an object is stored as compact JSON text. The byte FF cannot occur in UTF-8,
    // so it is written as the replacement character, the bytes EF BF BD, instead of making the
    // import fail.
    EXPECT_EQ(*convertPostmanEnvironment(structured).variables.find("map"), "{\"x\":\"\xef\xbf\xbd\"}");

    // Environments have no error result: when "values" is not a list, the import still succeeds
    // without variables and supplies a new id and a default name.
    const Environment bare = convertPostmanEnvironment(Json::parse(R"({"values": {"a": 1}})"));
    EXPECT_EQ(bare.id.size(), 36u);
    EXPECT_EQ(bare.name, "Imported Environment");
    EXPECT_TRUE(bare.variables.empty());
}

// A collection is recognised by its schema address; a name and an item list are not enough,
// although the converter would accept such a document. Text that is not JSON gives false instead
// of an error. For an environment either the scope marker or a "values" list is sufficient.
TEST(PostmanDetection, RecognisesCollectionsAndEnvironments)
{
    EXPECT_TRUE(isPostmanCollectionText(
        R"({"info": {"schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}})"));
    EXPECT_FALSE(isPostmanCollectionText(R"({"info": {"schema": "https://example.com/other.json"}})"));
    EXPECT_FALSE(isPostmanCollectionText(R"({"info": {"name": "x"}, "item": []})"));
    EXPECT_FALSE(isPostmanCollectionText("info: {schema: collection}"));
    EXPECT_TRUE(isPostmanEnvironment(Json::parse(R"({"_postman_variable_scope": "environment"})")));
    EXPECT_TRUE(isPostmanEnvironment(Json::parse(R"({"values": []})")));
    EXPECT_FALSE(isPostmanEnvironment(Json::parse(R"({"variables": {}})")));
}

} // namespace
} // namespace brindlet
