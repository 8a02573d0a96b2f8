/*
 * Checks how stored records turn into JSON and back. Most tests read JSON into a typed record,
 * write it again and compare the text, so lost members, changed order or added defaults show up as
 * a difference. The rest pin the messages for bad input, the defaults for absent members, the two
 * accepted shapes of history parameters and of header values, and what must stay out of stored
 * requests.
 */
#include "core/model/JsonRecord.h"
#include "core/model/Records.h"
#include "core/model/TransportFailure.h"

#include <gtest/gtest.h>

#include <string>

using namespace brindlet;

namespace {

// Reads a stored file into a record and writes it back as a file.
template <typename T> std::string roundTrip(const std::string& text)
{
    // The record type decides which members are typed; a member it does not know has to survive
    // the trip as well.
    const auto record = recordFromJsonText<T>(text);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed read is reported
    // here and gives an empty string, which then fails the caller's comparison too.
    EXPECT_TRUE(record.has_value()) << (record ? "" : record.error().message);
    return record ? writeJsonFile(Json(*record)) : std::string();
}

// Brings a compact literal into the layout of a stored file, so the literals in the tests can stay
// short while whole file texts are compared.
std::string file(const char* compactJson)
{
    return writeJsonFile(Json::parse(compactJson));
}

} // namespace

TEST(RecordJson, StoredRecordsComeBackByteIdentical)
{
    const char* requests[] = {
        // unknown members at every level, absent auth members, partial settings, non-ASCII
        R"({"id":"r1","method":"POST","url":"{{base}}/ünïcode","headers":[{"key":"A","value":"1","enabled":false,"note":"x"}],)"
        R"("params":[],"bodyType":"json","body":{"json":"{\"a\":1}","formData":[{"key":"f","value":"/tmp/a.txt","type":"file","enabled":true,"fileName":"a.txt"}],)"
        R"("urlencoded":[],"raw":"","binaryPath":"","legacy":true},"auth":{"type":"bearer","bearerToken":"t"},)"
        R"("settings":{"timeout_ms":5000,"validateSsl":false},"custom":{"nested":[1,2]}})",
        // no auth, no settings, a body with missing members
        R"({"id":"r2","method":"GET","url":"","headers":[],"params":[],"bodyType":"none","body":{"raw":"x"}})",
        // every auth member
        R"({"id":"r3","method":"GET","url":"u","headers":[],"params":[],"bodyType":"none","body":{},"auth":{"type":"apikey",)"
        R"("basicAuthMode":"encoded","basicAuth":{"username":"u","password":"p"},"basicAuthToken":"dTpw","bearerToken":"",)"
        R"("oauth2":{"accessToken":"a","tokenType":"MAC"},"apiKeyEnabled":true,"apiKey":{"key":"k","value":"v","in":"query"}}})",
    };
    // Reading must not fill in anything: the second request has no auth and just one body member,
    // and it has to come back without the others.
    for (const char* request : requests)
        EXPECT_EQ(roundTrip<Request>(file(request)), file(request));

    // Folders nest two deep around a request. The last node has both a list of items and a
    // request, and neither may be dropped when it is written back.
    const char* collection
        = R"({"id":"c","name":"C","items":[{"id":"f1","name":"F","description":"d","items":[)"
          R"({"id":"f2","name":"Inner","items":[{"id":"i1","name":"R","request":{"id":"r","method":"GET","url":"u",)"
          R"("headers":[],"params":[],"bodyType":"none","body":{}}}]}]},)"
          R"({"id":"both","name":"Both","items":[],"request":{"id":"x"}}],"owner":"someone"})";
    EXPECT_EQ(roundTrip<Collection>(file(collection)), file(collection));
    // Variables of the collection and of a folder, in the user's order.
    const char* withVariables
        = R"({"id":"c","name":"C","description":"d","variables":{"z":"1","base":"{{host}}/v1"},)"
          R"("items":[{"id":"f1","name":"F","variables":{"page":"2"},"items":[]}]})";
    EXPECT_EQ(roundTrip<Collection>(file(withVariables)), file(withVariables));

    using RoundTrip = std::string (*)(const std::string&);
    // Function pointers let records of different types share one table; each row pairs the round
    // trip for its type with a literal. The two history rows differ in the form of params, an
    // object in one and a list in the other, and both forms must be kept.
    const std::pair<RoundTrip, const char*> others[] = {
        { roundTrip<Environment>,
            R"({"id":"e","name":"Default","variables":{"z":"1","a":"2","m":""},"color":"red"})" },
        { roundTrip<HistoryEntry>,
            R"({"id":"h","timestamp":1700000000000,"request":{"method":"GET","url":"u","headers":{"X":"1"},)"
            R"("params":{"q":"1"}},"response":null,"bodySize":0,"duration":12,"status":null,"error":"boom",)"
            R"("environment":{"id":"e","name":"Default"},"tags":["collection:C"]})" },
        { roundTrip<HistoryEntry>,
            R"({"id":"h2","timestamp":1,"request":{"method":"POST","url":"u","headers":{},"params":[{"key":"a","value":"b"}],)"
            R"("body":"{}"},"response":{"body":"","metadata":{"status":200,"time_ms":5,"headers":{"set-cookie":["a=1","b=2"]},)"
            R"("size_bytes":10,"timings":{"total":5},"httpVersion":"HTTP/2"}},"bodySize":10,"duration":5,"status":200,)"
            R"("isFavorite":true,"notes":"n"})" },
        { roundTrip<Cookie>,
            R"({"id":"k","name":"n","value":"v","domain":".example.com","path":"/","httpOnly":true,)"
            R"("secure":false,"sameSite":"Lax","createdAt":1,"updatedAt":2})" },
        { roundTrip<SavedRequest>,
            R"({"id":"s","name":"S","description":"","isFavorite":false,"lastUsed":2,"createdAt":1,)"
            R"("tags":["t"],"request":{"id":"r","method":"GET","url":"u","headers":[],"params":[],)"
            R"("bodyType":"none","body":{}}})" },
        { roundTrip<RecentItem>,
            R"({"id":"r","type":"request","name":"R","subtitle":"GET u","timestamp":3})" },
        { roundTrip<LinkedWorkspace>,
            R"({"path":"/w","lastSyncTime":null,"lastFolderMtime":1700000000123,)"
            R"("syncStatus":"idle","removedFromFolder":[{"kind":"collection"}],"localOnlyItems":[]})" },
    };
    for (const auto& [roundTripOf, text] : others) {
        const std::string stored = file(text);
        EXPECT_EQ(roundTripOf(stored), stored);
    }
}

TEST(RecordJson, NodeWithItemsIsAFolderEvenWithARequest)
{
    const auto node = recordFromJson<CollectionNode>(
        Json::parse(R"({"id":"n","name":"N","items":[],"request":{"id":"r"}})"));
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->isFolder());
    // The list of items decides the kind, even when it is empty. The request is then kept among
    // the extra members, from where it can be written back.
    EXPECT_EQ(node->folder().extra["request"]["id"], "r");

    const auto item
        = recordFromJson<CollectionNode>(Json::parse(R"({"id":"n","name":"N","request":{"id":"r"}})"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isFolder());
    EXPECT_EQ(item->requestItem().request.id, "r");
}

TEST(RecordJson, StoredRequestsNeverCarrySourceInfo)
{
    Request draft = makeEmptyRequest();
    // The draft carries source info on purpose. Written by itself it keeps that member, as the
    // last check shows, while a collection item or a saved request built from it must leave it
    // out.
    draft.sourceInfo = SourceInfo { "c", "i", "Name", {} };
    const RequestItem item { "i", "Name", draft, {} };
    EXPECT_FALSE(Json(item)["request"].contains("sourceInfo"));
    SavedRequest saved;
    saved.request = draft;
    EXPECT_FALSE(Json(saved)["request"].contains("sourceInfo"));
    EXPECT_FALSE(withoutSourceInfo(draft).sourceInfo);
    EXPECT_TRUE(Json(draft).contains("sourceInfo"));
}

TEST(RecordJson, BadInputNamesTheMember)
{
    struct Case {
        const char* json;
        const char* message;
    };
    // The expected messages give the path from the outermost member down to the bad one, with list
    // positions counted from 0. When the document itself has the wrong type there is no path, and
    // the message starts with the complaint.
    const Case cases[] = {
        { R"({"items":[{"id":"a","items":[{"id":"b","request":{"headers":[{"key":"k","enabled":"yes"}]}}]}]})",
            "items[0].items[0].request.headers[0].enabled: expected a boolean, got a string" },
        { R"({"items":[{"id":"a"}]})",
            "items[0]: a node needs an \"items\" list (folder) or a \"request\" (request)" },
        { R"({"items":{}})", "items: expected a list, got an object" },
        { R"([])", "expected an object, got a list" },
    };
    for (const auto& c : cases) {
        const auto collection = recordFromJson<Collection>(Json::parse(c.json));
        ASSERT_FALSE(collection) << c.json;
        EXPECT_EQ(collection.error().message, c.message);
    }
    EXPECT_EQ(recordFromJsonText<Request>("{").error().code, "invalid_json");
    // 1e20 is valid JSON but lies beyond the 64-bit integers, which end near 1.8e19, so it has to
    // be refused instead of converted.
    EXPECT_EQ(recordFromJson<Request>(Json::parse(R"({"settings":{"maxRedirects":1e20}})")).error().message,
        "settings.maxRedirects: number out of range");
    EXPECT_EQ(recordFromJson<Environment>(Json::parse(R"({"variables":{"a":1}})")).error().message,
        "variables.a: expected a string, got a number");
}

TEST(RecordJson, AbsentMembersReadAsDefaults)
{
    // Covers both ways of leaving something out: members that are missing, and a body that is
    // present but null.
    const auto request = recordFromJson<Request>(Json::parse(R"({"headers":[{"key":"A"}],"body":null})"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_TRUE(request->headers[0].enabled);
    // The record keeps auth absent, so a later write does not add it; effectiveAuth supplies the
    // type "none" for callers that need an answer.
    EXPECT_FALSE(request->auth);
    EXPECT_EQ(effectiveAuth(*request).type, "none");
    EXPECT_EQ(request->body, RequestBody {});
}

TEST(RecordJson, BodyDefaultsFillOnlyMissingOrNullMembers)
{
    Json body = Json::parse(R"({"json":null,"raw":"keep","extra":1})");
    fillBodyDefaults(body);
    // The null json member gets its default in its old place, raw and the unknown member stay
    // untouched, and the missing members are appended at the end.
    EXPECT_EQ(
        body.dump(), R"({"json":"{}","raw":"keep","extra":1,"formData":[],"urlencoded":[],"binaryPath":""})");

    RequestBody typed;
    typed.raw = "keep";
    fillBodyDefaults(typed);
    // A typed body has no order of its own to keep, so its members come out in the fixed order of
    // the record, unlike in the JSON case above.
    EXPECT_EQ(
        Json(typed).dump(), R"({"json":"{}","formData":[],"urlencoded":[],"raw":"keep","binaryPath":""})");

    const Request empty = makeEmptyRequest();
    EXPECT_EQ(empty.id.size(), 36u);
    Json written(empty);
    EXPECT_EQ(written.begin().key(), "id");
    // The id is new on each call, so it is checked for length and position and then removed before
    // the rest is compared as text.
    written.erase("id");
    EXPECT_EQ(written.dump(),
        R"({"method":"GET","url":"","headers":[],"params":[],"bodyType":"none","body":{"json":"{}","formData":[],)"
        R"("urlencoded":[],"raw":"","binaryPath":""},"auth":{"type":"none"}})");
}

TEST(RecordJson, HistoryParamsReadInBothForms)
{
    const char* forms[] = {
        R"({"method":"GET","url":"u","headers":{},"params":{"a":"1","b":"2"}})",
        R"({"method":"GET","url":"u","headers":{},"params":[{"key":"a","value":"1"},{"key":"b","value":"2"}]})",
    };
    for (const char* form : forms) {
        const auto request = recordFromJson<HistoryRequest>(Json::parse(form));
        ASSERT_TRUE(request) << form;
        // A list of pairs and not a map, so the order of the parameters is part of the comparison.
        const std::vector<std::pair<std::string, std::string>> expected { { "a", "1" }, { "b", "2" } };
        EXPECT_EQ(historyParams(*request), expected) << form;
        // Reading through historyParams gives one shape for both forms, but writing must give back
        // the form that was read.
        EXPECT_EQ(Json(*request).dump(), form);
    }
}

TEST(RecordJson, HistoryKeepsTheComposedRequestAndWhyASendGotNoAnswer)
{
    // The entry holds the request as composed, form rows included, next to the plain method and
    // URL, and the failure kind as a name in text.
    HistoryEntry entry;
    entry.id = "h1";
    entry.request.method = "POST";
    entry.request.url = "{{base}}/upload";
    Request composed = makeEmptyRequest();
    composed.method = "POST";
    composed.bodyType = "form-data";
    composed.body.formData
        = std::vector<FormDataRow> { { "doc", "/data/a.txt", "file", true, std::nullopt, {} } };
    entry.request.composed = composed;
    entry.error = "Could not resolve host: api.invalid";
    entry.failure = std::string(failureKindName(FailureKind::Dns));
    const auto back = recordFromJson<HistoryEntry>(Json(entry));
    ASSERT_TRUE(back) << back.error().message;
    // Compares the whole entry, so a member that is written but not read back fails here even if
    // no line names it.
    EXPECT_EQ(*back, entry);
    EXPECT_EQ(failureKindNamed(*back->failure), FailureKind::Dns);
    // An unknown name reads as no kind, so an entry with such a name can still be looked at.
    EXPECT_EQ(failureKindNamed("from a later version"), std::nullopt);

    // Entries written before either member existed load as they were.
    const auto older = recordFromJsonText<HistoryEntry>(
        R"({"id":"h0","timestamp":1,"request":{"method":"GET","url":"u","headers":{},"params":[]},)"
        R"("response":null,"bodySize":0,"duration":3,"status":null,"error":"boom"})");
    ASSERT_TRUE(older) << older.error().message;
    EXPECT_FALSE(older->request.composed);
    EXPECT_FALSE(older->failure);
}

TEST(RecordJson, SetCookieReadAsTextOrList)
{
    const Json headers = Json::parse(R"({"set-cookie":["a=1","b=2"],"content-type":"text/plain"})");
    // The lookup ignores the case of the header name. A list gives one value per element and a
    // single text gives a list of one, so callers handle one shape.
    EXPECT_EQ(headerValues(headers, "Set-Cookie"), (std::vector<std::string> { "a=1", "b=2" }));
    EXPECT_EQ(headerValues(headers, "content-type"), (std::vector<std::string> { "text/plain" }));
    EXPECT_TRUE(headerValues(headers, "missing").empty());
}

TEST(RecordJson, FileTextKeepsNonAsciiAndSurvivesInvalidUtf8)
{
    Json value = Json::object();
    value["name"] = "Café €";
    EXPECT_EQ(writeJsonFile(value), "{\n  \"name\": \"Café €\"\n}");
    // The byte FF never occurs in UTF-8. Writing must replace it with the replacement character
    // U+FFFD, the bytes EF BF BD, because the JSON library's dump throws on invalid text by
    // default.
    value["name"] = std::string("bad \xff byte");
    EXPECT_EQ(writeJsonFile(value), "{\n  \"name\": \"bad \xEF\xBF\xBD byte\"\n}");
}
