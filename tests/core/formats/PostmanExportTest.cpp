// A collection written for Postman and as cURL commands comes back whole through our own readers.

#include "core/formats/PostmanExport.h"
#include "core/execution/RequestPreparation.h"
#include "core/formats/CurlParser.h"
#include "core/formats/CurlScripts.h"
#include "core/formats/PostmanImport.h"
#include "core/state/UiSection.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using test::describe;

// Starts from makeEmptyRequest, so whatever is not named here keeps its default. The body type
// only says which kind of body counts; the caller still has to fill the member that goes with it,
// such as body.json for "json".
Request request(std::string method, std::string url, std::string bodyType = "none")
{
    Request r = makeEmptyRequest();
    r.method = std::move(method);
    r.url = std::move(url);
    r.bodyType = std::move(bodyType);
    return r;
}

// Sets the type alone. The caller fills the matching member afterwards, for instance bearerToken
// for "bearer" or awsSigV4 for "awsv4".
AuthConfig auth(std::string type)
{
    AuthConfig config;
    config.type = std::move(type);
    return config;
}

CollectionNode node(std::string name, Request r)
{
    // Braced initialisers run from left to right, so the id is built from the name before the name
    // is moved away. The ids are fixed, which keeps shop() the same on every run.
    return { RequestItem { "item-" + name, std::move(name), std::move(r), {} } };
}

// Every body type and every scheme Postman carries, folders with variables, tests as rows.
Collection shop()
{
    Request list = request("GET", "{{baseUrl}}/orders");
    // The switched-off rows here matter: the Postman round trip has to bring them back still
    // switched off, while a cURL command has no row for them.
    list.params = { { "page", "1", true, {} }, { "debug", "1", false, {} } };
    list.headers = { { "Accept", "application/json", true, {} }, { "X-Trace", "on", false, {} } };
    list.auth = auth("bearer");
    list.auth->bearerToken = "{{token}}";
    list.assertions = std::vector<Assertion> { { "ok", "status", "", "equals", "200", true, {} } };
    list.captures
        = std::vector<Capture> { { "firstId", "jsonPath", "$.orders[0].id", "environment", true, {} } };

    Request create = request("POST", "{{baseUrl}}/orders", "json");
    // Placeholders stay unresolved in bodies, URLs and credentials, so the exporter has to write
    // them out as plain text.
    create.body.json = "{\"item\": \"{{sku}}\", \"qty\": 2}";
    create.auth = auth("basic");
    create.auth->basicAuth = BasicAuth { "{{adminUser}}", "s3cret", {} };

    Request upload = request("PUT", "{{baseUrl}}/files/report.pdf", "binary");
    upload.body.binaryPath = "/tmp/report.pdf";
    upload.auth = auth("awsv4");
    // The empty fifth value is the session token, which has to come back empty too.
    upload.auth->awsSigV4 = AwsSigV4 { "AKID", "{{awsSecret}}", "eu-west-1", "s3", "", {} };

    Request form = request("POST", "{{baseUrl}}/photos", "form-data");
    // One text row, one file row and one switched-off row. The file row has no file name of its
    // own, which is why the cURL test below has to work one out before it compares.
    form.body.formData = std::vector<FormDataRow> { { "title", "Sea", "text", true, std::nullopt, {} },
        { "photo", "/tmp/sea.png", "file", true, std::nullopt, {} },
        { "draft", "yes", "text", false, std::nullopt, {} } };
    form.auth = auth("digest");
    form.auth->digestAuth = BasicAuth { "ann", "pw", {} };

    Request login = request("POST", "{{baseUrl}}/login", "x-www-form-urlencoded");
    login.body.urlencoded
        = std::vector<KeyValueRow> { { "user", "a b", true, {} }, { "keep", "1", false, {} } };
    login.auth = auth("ntlm");
    // An NTLM domain lives in the user name, before a backslash. However the document splits the
    // two, the reader has to join them into this same text again.
    login.auth->ntlmAuth = BasicAuth { "CORP\\jo", "pw", {} };

    Request note = request("PATCH", "{{baseUrl}}/notes/1", "raw");
    note.body.raw = "plain\ntext";
    // This script has to survive the Postman round trip as text, since whole collections are
    // compared there.
    note.unconvertedScript = "console.log(pm.response.text());";

    Request keyed = request("GET", "{{baseUrl}}/keys");
    keyed.auth = auth("apikey");
    keyed.auth->apiKey = ApiKey { "X-Key", "{{key}}", "query", {} };

    Request oauth = request("DELETE", "{{baseUrl}}/session");
    oauth.auth = auth("oauth2");
    oauth.auth->oauth2 = OAuth2 { "{{access}}", "MAC", {} };

    // A folder without requests has to survive in the Postman document, but adds nothing to the
    // cURL script's list of requests.
    Folder empty { "folder-empty", "Empty", std::nullopt, {}, {}, {} };
    // adminUser is set on the folder and not on the collection, so the round trip also shows that
    // variables stay at the level they were written on.
    Folder admin { "folder-admin", "Admin", "Staff only", TextMap { { { "adminUser", "root" } } },
        { node("Create order", create), node("Upload report", upload), node("Add photo", form),
            node("Log in", login), CollectionNode { empty } },
        {} };
    Collection collection;
    collection.id = "collection-shop";
    collection.name = "Shop API";
    collection.description = "Orders and files";
    collection.variables = TextMap { { { "baseUrl", "https://shop.test" }, { "token", "t-1" } } };
    // Walked depth first, this gives eight requests: List orders, the four in Admin, then Edit
    // note, Keys and Sign out. The cURL test relies on that order when it compares by position.
    collection.items = { node("List orders", list), CollectionNode { admin }, node("Edit note", note),
        node("Keys", keyed), node("Sign out", oauth) };
    return collection;
}

// Identifiers are made anew by every import; everything else must survive.
void clearIds(std::vector<CollectionNode>& nodes)
{
    for (CollectionNode& node : nodes) {
        if (node.isFolder()) {
            node.folder().id.clear();
            clearIds(node.folder().items);
        } else {
            node.requestItem().id.clear();
            // A request in the tree carries two ids, one on the item and one on the request inside
            // it. Leaving either in place would make equal collections compare as different.
            node.requestItem().request.id.clear();
        }
    }
}

// Two checks guard each other: the fixture pins the exact text written, and the read-back shows
// that nothing was lost in it. A deliberate change of the output needs the fixture changed as
// well; on a mismatch the new text is printed whole.
TEST(PostmanExport, WritesTheGoldenDocumentAndReadsBackWhole)
{
    const Collection original = shop();
    const TextFile file = postmanCollectionFile(original);
    EXPECT_EQ(file.fileName, "Shop API.postman_collection.json");
    EXPECT_EQ(file.text, test::readFixture("shop.postman_collection.json")) << file.text;

    // The text is parsed again, rather than the exporter's own document reused, so that the file
    // as a user would save it is what gets read.
    const auto imported = convertPostmanCollection(Json::parse(file.text));
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_TRUE(imported->skipped.empty());
    Collection back = imported->collection;
    Collection expected = original;
    back.id.clear();
    expected.id.clear();
    clearIds(back.items);
    clearIds(expected.items);
    // Comparing the JSON forms covers nested folders, rows and credentials in one step and prints
    // both sides on failure.
    EXPECT_EQ(Json(back), Json(expected));
}

// Postman users keep a scheme once on the folder or collection that all its requests share; the
// export does the same, and our reader hands it down to each request again.
TEST(PostmanExport, AuthSharedByAFolderOrTheCollectionIsWrittenThereOnce)
{
    Request bearer = request("GET", "https://a.test/me");
    bearer.auth = auth("bearer");
    bearer.auth->bearerToken = "{{token}}";
    Request basic = request("GET", "https://a.test/admin");
    basic.auth = auth("basic");
    basic.auth->basicAuth = BasicAuth { "root", "pw", {} };
    Request open = request("GET", "https://a.test/health");
    open.auth = auth("none");
    // Builds a folder without description or variables, so that the shared scheme is the only
    // thing that can differ between the folders below.
    const auto folder = [](std::string name, std::vector<CollectionNode> items) {
        return CollectionNode { Folder {
            "folder-" + name, std::move(name), std::nullopt, {}, std::move(items), {} } };
    };
    Collection mixed;
    mixed.name = "Mixed";
    // Users shares one scheme through a nested folder, Admin holds two different ones, and Empty
    // has none to share. As the folders disagree, the collection itself may not carry a scheme.
    mixed.items = { folder("Users", { node("Me", bearer), folder("Nested", { node("Me too", bearer) }) }),
        folder("Admin", { node("Admin", basic), node("Health", open) }), folder("Empty", {}) };
    Collection uniform;
    uniform.name = "Uniform";
    uniform.items = { node("Me", bearer), folder("More", { node("Again", bearer) }) };

    const Json token = Json::parse(
        R"({"type": "bearer", "bearer": [{"key": "token", "value": "{{token}}", "type": "string"}]})");
    const Json mixedDocument = postmanCollectionDocument(mixed);
    EXPECT_FALSE(mixedDocument.contains("auth"));
    const Json& users = mixedDocument["item"][0];
    EXPECT_EQ(users["auth"], token);
    EXPECT_FALSE(users["item"][0]["request"].contains("auth"));
    EXPECT_FALSE(users["item"][1].contains("auth"));
    EXPECT_FALSE(users["item"][1]["item"][0]["request"].contains("auth"));
    const Json& admin = mixedDocument["item"][1];
    EXPECT_FALSE(admin.contains("auth"));
    EXPECT_EQ(admin["item"][0]["request"]["auth"]["type"], "basic");
    // A request without authentication says so outright as "noauth". It also keeps Admin from
    // sharing "basic", which would otherwise be handed down to Health.
    EXPECT_EQ(admin["item"][1]["request"]["auth"]["type"], "noauth");
    EXPECT_FALSE(mixedDocument["item"][2].contains("auth"));

    const Json uniformDocument = postmanCollectionDocument(uniform);
    // Here every request agrees, one of them inside a folder, so the scheme rises to the top and
    // is left out below.
    EXPECT_EQ(uniformDocument["auth"], token);
    EXPECT_FALSE(uniformDocument["item"][0]["request"].contains("auth"));
    EXPECT_FALSE(uniformDocument["item"][1].contains("auth"));

    // Leaving out the repeated schemes must lose nothing: after the import each request holds its
    // own copy again, as in the original.
    for (const Collection& original : { mixed, uniform }) {
        const auto imported = convertPostmanCollection(postmanCollectionDocument(original));
        ASSERT_TRUE(imported) << imported.error().message;
        Collection back = imported->collection;
        Collection expected = original;
        back.id = expected.id = "";
        clearIds(back.items);
        clearIds(expected.items);
        EXPECT_EQ(Json(back), Json(expected)) << original.name;
    }
}

// An API key beside another scheme has no place in Postman's one scheme per request: it goes out
// as the row it is sent as, and a pre-encoded Basic token as its header.
TEST(PostmanExport, KeepsWhatPostmanCannotHoldAsTheRowsItSends)
{
    Request r = request("GET", "https://a.test");
    r.auth = auth("basic");
    r.auth->basicAuthMode = "encoded";
    r.auth->basicAuthToken = "dTpw";
    r.auth->apiKeyEnabled = true;
    r.auth->apiKey = ApiKey { "key", "v", "query", {} };
    Collection collection;
    collection.name = "C";
    collection.items = { node("r", r) };
    const Json item = postmanCollectionDocument(collection)["item"][0]["request"];
    EXPECT_FALSE(item.contains("auth"));
    EXPECT_EQ(item["header"], Json::parse(R"([{"key": "Authorization", "value": "Basic dTpw"}])"));
    // The key named "key" with value "v" and place "query" ends up in the URL as ?key=v, while the
    // header list holds just the Authorization row.
    EXPECT_EQ(item["url"]["raw"], "https://a.test?key=v");
}

// The same collection as cURL commands: every request reads back as one that sends the same
// (cURL has no place for rows that are switched off, nor for a scheme apart from its header or
// query row, so what is sent is compared).
TEST(CurlExport, EveryRequestReadsBackSendingTheSame)
{
    const Collection original = shop();
    const auto script = curlCollectionScript(original);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->text, test::readFixture("shop_curl.sh")) << script->text;

    // These pointers reach into original, which is const and outlives them, so they stay valid for
    // the whole test.
    std::vector<const RequestItem*> requests;
    // A lambda cannot name itself, so it is passed in as self. The return type is spelled out
    // because the body calls itself before a type could be deduced.
    const auto collect = [&](const std::vector<CollectionNode>& nodes, const auto& self) -> void {
        for (const CollectionNode& node : nodes) {
            if (node.isFolder())
                self(node.folder().items, self);
            else
                requests.push_back(&node.requestItem());
        }
    };
    collect(original.items, collect);
    const Collection back = importCurlCommands(script->text);
    // The import yields a flat list, folders gone, so the sizes must match before both lists are
    // walked by one index.
    ASSERT_EQ(back.items.size(), requests.size());
    const UiState ui;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // A file field without its own name is sent under its file's name.
        Request composed = requests[i]->request;
        // The list is read whatever the body type, so makeEmptyRequest has to supply one even for
        // requests without a form. For "/tmp/sea.png" the last slash is at 4, so the name is
        // "sea.png"; without a slash, npos + 1 wraps to 0 and the whole value is taken.
        for (FormDataRow& field : composed.body.formData.value())
            if (field.type == "file" && !field.fileName)
                field.fileName = field.value.substr(field.value.rfind('/') + 1);
        EXPECT_EQ(back.items[i].name(), requests[i]->name);
        EXPECT_EQ(buildSendOptions(back.items[i].requestItem().request, ui).options,
            buildSendOptions(composed, ui).options)
            << requests[i]->name;
    }
}

} // namespace
} // namespace brindlet
