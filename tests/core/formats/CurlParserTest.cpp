#include "core/formats/CurlParser.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using test::describe;

struct ParseCase {
    const char* name;
    std::string command;
    std::string expected; // JSON of `describe`
};

class CurlParserReads : public testing::TestWithParam<ParseCase> { };

TEST_P(CurlParserReads, TheRequestCurlWouldSend)
{
    const auto& c = GetParam();
    const auto request = parseCurlCommand(c.command);
    ASSERT_TRUE(request.has_value()) << request.error().message;
    EXPECT_EQ(describe(*request), Json::parse(c.expected)) << describe(*request).dump(2);
    EXPECT_EQ(request->id.size(), 36u);
}

// Commands as browsers' "Copy as cURL" and API documentation write them.
INSTANTIATE_TEST_SUITE_P(RealWorld, CurlParserReads,
    testing::Values(
        ParseCase { "devToolsBash",
            R"(curl 'https://api.example.com/v1/items?page=2&q=caf%C3%A9' \
  -H 'accept: application/json, text/plain, */*' \
  -H 'authorization: Bearer eyJhbGciOi.J9.x' \
  -H 'content-type: application/json' \
  -H $'x-note: it\'s' \
  --data-raw $'{"name":"O\'Brien","note":"line1\\nline2"}' \
  --compressed)",
            R"({"method":"POST","url":"https://api.example.com/v1/items","params":["page=2","q=café"],
                "headers":["accept: application/json, text/plain, */*","content-type: application/json","x-note: it's"],
                "bodyType":"json","body":"{\"name\":\"O'Brien\",\"note\":\"line1\\nline2\"}",
                "auth":{"type":"bearer","bearerToken":"eyJhbGciOi.J9.x"}})" },
        ParseCase { "devToolsCmd",
            "curl ^\"https://api.example.com/v1/items^\" ^\n  -H ^\"accept: */*^\" ^\n"
            "  -H ^\"content-type: application/json^\" ^\n"
            "  --data-raw ^\"^{^\\^\"q^\\^\":^\\^\"50^%^ off^\\^\"^}^\" ^\n  --compressed",
            R"({"method":"POST","url":"https://api.example.com/v1/items","params":[],
                "headers":["accept: */*","content-type: application/json"],
                "bodyType":"json","body":"{\"q\":\"50% off\"}"})" },
        ParseCase { "powerShell",
            "curl.exe -X PUT `\n  \"https://api.example.com/v1/items/7\" `\n  -H \"X-Price: `$5\" `\n"
            "  -d \"{`\"a`\":1}\" `\n  --compressed",
            R"({"method":"PUT","url":"https://api.example.com/v1/items/7","params":[],
                "headers":["X-Price: $5"],"bodyType":"json","body":"{\"a\":1}"})" },
        ParseCase { "paymentDocs",
            "curl https://api.example.com/v1/charges \\\n  -u sk_test_123: \\\n  -d amount=2000 \\\n"
            "  -d currency=usd \\\n  -d \"description=My First Test Charge\"",
            R"({"method":"POST","url":"https://api.example.com/v1/charges","params":[],"headers":[],
                "bodyType":"raw","body":"amount=2000&currency=usd&description=My First Test Charge",
                "auth":{"type":"basic","basicAuth":{"username":"sk_test_123","password":""}}})" },
        ParseCase { "sourceHostDocs",
            "curl -L \\\n  -H \"Accept: application/vnd.example+json\" \\\n"
            "  -H \"Authorization: Bearer <YOUR-TOKEN>\" \\\n  "
            "https://api.example.com/repos/OWNER/REPO/issues",
            R"({"method":"GET","url":"https://api.example.com/repos/OWNER/REPO/issues","params":[],
                "headers":["Accept: application/vnd.example+json"],"bodyType":"none",
                "auth":{"type":"bearer","bearerToken":"<YOUR-TOKEN>"},"settings":{"followRedirects":true}})" },
        ParseCase { "multiLineBodyKeepsItsWhiteSpace",
            "curl -X POST https://a.test/x -H 'Content-Type: application/json' -d '{\n  \"name\":   \"A  "
            "B\"\n}'",
            R"({"method":"POST","url":"https://a.test/x","params":[],"headers":["Content-Type: application/json"],
                "bodyType":"json","body":"{\n  \"name\":   \"A  B\"\n}"})" },
        ParseCase { "formUpload",
            R"(curl https://a.test/upload -F 'file=@/tmp/a.png' -F 'doc=@"/tmp/my;file.pdf";filename=report.pdf' -F 'meta={"a":1};type=application/json' --form-string 'raw=@notafile')",
            R"({"method":"POST","url":"https://a.test/upload","params":[],"headers":[],"bodyType":"form-data",
                "body":["file=@/tmp/a.png as a.png","doc=@/tmp/my;file.pdf as report.pdf","meta={\"a\":1}","raw=@notafile"]})" },
        ParseCase { "urlencodedFields",
            "curl --data-urlencode 'q=a b&c' --data-urlencode 'x=1' -d 'y=2+3' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"x-www-form-urlencoded",
                "body":["q=a b&c","x=1","y=2 3"]})" },
        ParseCase { "getMovesDataIntoTheQuery",
            "curl -G https://a.test/s?v=1 -d q=hello --data-urlencode 'lang=en us'",
            R"({"method":"GET","url":"https://a.test/s","params":["v=1","q=hello","lang=en us"],"headers":[],"bodyType":"none"})" },
        ParseCase { "jsonOption", R"(curl --json '{"a":1}' https://a.test)",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"json","body":"{\"a\":1}"})" }),
    [](const auto& info) { return info.param.name; });

// The rules a reader of curl's own options must get right.
INSTANTIATE_TEST_SUITE_P(Options, CurlParserReads,
    testing::Values(
        ParseCase { "queryAndFragment", "curl 'https://a.test/users?page=2&sort=name#top'",
            R"({"method":"GET","url":"https://a.test/users","params":["page=2","sort=name"],"headers":[],"bodyType":"none"})" },
        ParseCase { "blanksBeforeTheFragmentTrimmed", "curl $'https://a.test/users \\n#top'",
            R"({"method":"GET","url":"https://a.test/users","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "blanksBeforeTheQueryTrimmed", "curl $'https://a.test/users \\t?=x'",
            R"({"method":"GET","url":"https://a.test/users","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "schemeInTheQueryIsNotTheUrls", "curl 'a.test/go?to=https://b.test'",
            R"({"method":"GET","url":"https://a.test/go","params":["to=https://b.test"],"headers":[],"bodyType":"none"})" },
        ParseCase { "brokenEscapeStaysUndecoded", "curl 'https://a.test/?q=%4&r=%41'",
            R"({"method":"GET","url":"https://a.test/","params":["q=%4","r=A"],"headers":[],"bodyType":"none"})" },
        ParseCase { "anyMethodUpperCased", "curl -X propfind https://a.test",
            R"({"method":"PROPFIND","url":"https://a.test","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "gluedShortAndLongForms",
            "curl -sSXPATCH --request=DELETE --url=https://a.test/1 -HX-A:1",
            R"({"method":"DELETE","url":"https://a.test/1","params":[],"headers":["X-A: 1"],"bodyType":"none"})" },
        ParseCase { "dataOverridesContentTypeBodyType",
            "curl -d 'a=1' -H 'Content-Type: text/plain' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":["Content-Type: text/plain"],
                "bodyType":"raw","body":"a=1"})" },
        ParseCase { "formContentTypeGivesFields",
            "curl -d 'a=1%20%26&b=' -H 'Content-Type: application/x-www-form-urlencoded' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":["Content-Type: application/x-www-form-urlencoded"],
                "bodyType":"x-www-form-urlencoded","body":["a=1 &","b="]})" },
        ParseCase { "formContentTypeWithOtherData",
            "curl -d 'not fields' -H 'Content-Type: application/x-www-form-urlencoded' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":["Content-Type: application/x-www-form-urlencoded"],
                "bodyType":"raw","body":"not fields"})" },
        ParseCase { "singleQuotesKeepBackslashes", R"(curl -d '{\"a\":1}' https://a.test)",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"raw","body":"{\\\"a\\\":1}"})" },
        ParseCase { "jsonArrayIsRaw", R"(curl -d "[1, 2]" https://a.test)",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"raw","body":"[1, 2]"})" },
        ParseCase { "contentTypeAloneSetsBodyType", "curl -H 'Content-Type: application/json' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":["Content-Type: application/json"],
                "bodyType":"json","body":"{}"})" },
        ParseCase { "basicHeaderIsDecoded", "curl -H 'Authorization: Basic dXNlcjpwYTpzcw==' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"user","password":"pa:ss"}}})" },
        ParseCase { "undecodableBasicStaysEncoded",
            "curl -H 'Authorization: Basic not-base64' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuthMode":"encoded","basicAuthToken":"not-base64"}})" },
        ParseCase { "otherSchemeStaysAHeader", "curl -H 'Authorization: Token abc' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":["Authorization: Token abc"],"bodyType":"none"})" },
        ParseCase { "userOverridesHeaderAuth",
            "curl -H 'Authorization: Bearer x' --user 'me:se cret' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"me","password":"se cret"}}})" },
        ParseCase { "fileBodies", "curl --data-binary @/tmp/body.bin https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"binary","body":"/tmp/body.bin"})" },
        ParseCase { "dataRawKeepsTheAt", "curl --data-raw @handle https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"raw","body":"@handle"})" },
        ParseCase { "headerShortcutsAndCookies",
            "curl -A 'Agent/1' -e https://ref.test -b 'a=1' -b 'b=2' -b jar.txt https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":["User-Agent: Agent/1","Referer: https://ref.test","Cookie: a=1; b=2"],
                "bodyType":"none"})" },
        ParseCase { "emptyHeaderForms", "curl -H 'X-Empty;' -H 'Accept:' https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":["X-Empty: "],"bodyType":"none"})" },
        ParseCase { "settings", "curl -k -L -m 2.5 --max-redirs 3 -I https://a.test",
            R"({"method":"HEAD","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "settings":{"timeout_ms":2500,"followRedirects":true,"maxRedirects":3,"validateSsl":false}})" },
        ParseCase { "unknownOptionsKeepTheirArgument",
            "curl --retry 3 -o out.json --compressed -v https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "schemeIsAdded", "curl example.com/x",
            R"({"method":"GET","url":"https://example.com/x","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "placeholderUrlKept", "curl '{{baseUrl}}/users?id={{id}}'",
            R"({"method":"GET","url":"{{baseUrl}}/users","params":["id={{id}}"],"headers":[],"bodyType":"none"})" },
        ParseCase { "oauthBearerOption", "curl --oauth2-bearer tok https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"bearer","bearerToken":"tok"}})" }),
    [](const auto& info) { return info.param.name; });

// What documentation writes that a plain reading gets wrong: files read when sent, uploads,
// credentials in the URL, the five --data-urlencode forms and the scheme a bare address gets.
INSTANTIATE_TEST_SUITE_P(DocumentationForms, CurlParserReads,
    testing::Values(
        ParseCase { "jsonFromAFile", "curl --json @order.json https://a.test/orders",
            R"({"method":"POST","url":"https://a.test/orders","params":[],"headers":["Content-Type: application/json"],
                "bodyType":"binary","body":"order.json"})" },
        ParseCase { "jsonFromAFileKeepsItsOwnType",
            "curl --json @order.json -H 'content-type: application/vnd.a+json' https://a.test/orders",
            R"({"method":"POST","url":"https://a.test/orders","params":[],"headers":["content-type: application/vnd.a+json"],
                "bodyType":"binary","body":"order.json"})" },
        ParseCase { "dataFromAFile", "curl -d @/tmp/form.txt https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"binary","body":"/tmp/form.txt"})" },
        ParseCase { "uploadIntoAFolderAddsTheFileName",
            "curl -T './dir/report 2024.pdf' https://a.test/uploads/",
            R"({"method":"PUT","url":"https://a.test/uploads/report%202024.pdf","params":[],"headers":[],
                "bodyType":"binary","body":"./dir/report 2024.pdf"})" },
        ParseCase { "uploadToAHostAddsTheFileName", "curl --upload-file notes.txt https://a.test",
            R"({"method":"PUT","url":"https://a.test/notes.txt","params":[],"headers":[],"bodyType":"binary","body":"notes.txt"})" },
        ParseCase { "uploadToANamedFile", "curl -T notes.txt -X POST https://a.test/store/n.txt?v=1",
            R"({"method":"POST","url":"https://a.test/store/n.txt","params":["v=1"],"headers":[],"bodyType":"binary","body":"notes.txt"})" },
        ParseCase { "urlCredentialsBecomeBasicAuth", "curl https://user:p%40ss@a.test/private",
            R"({"method":"GET","url":"https://a.test/private","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"user","password":"p@ss"}}})" },
        ParseCase { "userOptionOverridesUrlCredentials", "curl -u me:mine https://user:pw@a.test/",
            R"({"method":"GET","url":"https://a.test/","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"me","password":"mine"}}})" },
        ParseCase { "urlencodeNamedContent", "curl --data-urlencode 'q=a b&c=d' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"x-www-form-urlencoded",
                "body":["q=a b&c=d"]})" },
        ParseCase { "urlencodeContentAlone", "curl --data-urlencode 'hello wörld' -d x=1 https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":["Content-Type: application/x-www-form-urlencoded"],
                "bodyType":"raw","body":"hello%20w%C3%B6rld&x=1"})" },
        ParseCase { "urlencodeLeadingEquals", "curl --data-urlencode '=name=x&y' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":["Content-Type: application/x-www-form-urlencoded"],
                "bodyType":"raw","body":"name%3Dx%26y"})" },
        ParseCase { "urlencodeFile", "curl --data-urlencode @query.txt https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"binary",
                "body":"@query.txt [url-encoded]"})" },
        ParseCase { "urlencodeNamedFile", "curl --data-urlencode 'q@/tmp/my query.txt' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"binary",
                "body":"q@/tmp/my query.txt [url-encoded]"})" },
        ParseCase { "urlencodeAtInsideNamedContent", "curl --data-urlencode 'mail=me@a.test' https://a.test",
            R"({"method":"POST","url":"https://a.test","params":[],"headers":[],"bodyType":"x-www-form-urlencoded",
                "body":["mail=me@a.test"]})" },
        ParseCase { "loopbackGetsHttp", "curl localhost:9200/_search",
            R"({"method":"GET","url":"http://localhost:9200/_search","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "privateAddressGetsHttp", "curl 192.168.1.20/status",
            R"({"method":"GET","url":"http://192.168.1.20/status","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "ipv6LoopbackGetsHttp", "curl '[::1]/x'",
            R"({"method":"GET","url":"http://[::1]/x","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "otherPortGetsHttp", "curl api.example.com:8080/x",
            R"({"method":"GET","url":"http://api.example.com:8080/x","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "port443GetsHttps", "curl api.example.com:443/x",
            R"({"method":"GET","url":"https://api.example.com:443/x","params":[],"headers":[],"bodyType":"none"})" },
        ParseCase { "publicHostGetsHttps", "curl user@api.example.com",
            R"({"method":"GET","url":"https://api.example.com","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"user","password":""}}})" }),
    [](const auto& info) { return info.param.name; });

// Credentials go with the scheme the command chose, whichever option came last, as curl reads them.
INSTANTIATE_TEST_SUITE_P(AuthSchemes, CurlParserReads,
    testing::Values(
        ParseCase { "digest", "curl --digest -u admin:s3cr:et https://a.test/x",
            R"({"method":"GET","url":"https://a.test/x","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"digest","digestAuth":{"username":"admin","password":"s3cr:et"}}})" },
        ParseCase { "digestWithUrlCredentials", "curl --digest http://me:p%40ss@10.0.0.2/",
            R"({"method":"GET","url":"http://10.0.0.2/","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"digest","digestAuth":{"username":"me","password":"p@ss"}}})" },
        ParseCase { "ntlmWithDomain", R"(curl -u 'CORP\jo:pw' --ntlm https://a.test)",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"ntlm","ntlmAuth":{"username":"CORP\\jo","password":"pw"}}})" },
        ParseCase { "basicAfterDigestWins", "curl --digest --basic -u a:b https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"basic","basicAuth":{"username":"a","password":"b"}}})" },
        ParseCase { "awsWithRegionServiceAndSessionToken",
            "curl --aws-sigv4 aws:amz:eu-west-1:s3 -u AKID:SECRET -H 'x-amz-security-token: TOK' "
            "https://b.s3.amazonaws.com/k",
            R"({"method":"GET","url":"https://b.s3.amazonaws.com/k","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"awsv4","awsSigV4":{"accessKey":"AKID","secretKey":"SECRET","region":"eu-west-1",
                "service":"s3","sessionToken":"TOK"}}})" },
        ParseCase { "awsRegionFromTheHost", "curl --aws-sigv4=aws:amz --user AKID:SECRET https://a.test",
            R"({"method":"GET","url":"https://a.test","params":[],"headers":[],"bodyType":"none",
                "auth":{"type":"awsv4","awsSigV4":{"accessKey":"AKID","secretKey":"SECRET","region":"","service":""}}})" }),
    [](const auto& info) { return info.param.name; });

// A file's encoded content is read when the request is sent, so it cannot share the body.
TEST(CurlParser, RefusesUrlencodedFileContentJoinedWithOtherDataWithTheReason)
{
    for (const char* command : { "curl --data-urlencode @query.txt -d a=1 https://a.test",
             "curl --data-urlencode q@query.txt --data-urlencode r=2 https://a.test" }) {
        const auto request = parseCurlCommand(command);
        ASSERT_FALSE(request) << command;
        EXPECT_NE(request.error().message.find("cannot be joined with other data"), std::string::npos)
            << request.error().message;
    }
}

TEST(CurlParser, RefusesWhatIsNotACurlCommand)
{
    const std::string notCurl = "Not a valid cURL command. Command must start with \"curl\"";
    EXPECT_EQ(parseCurlCommand("wget https://a.test").error().message, notCurl);
    EXPECT_EQ(parseCurlCommand("   ").error().message, notCurl);
    EXPECT_EQ(parseCurlCommand("curl -X POST").error().message, "No valid URL found in the cURL command");
    EXPECT_EQ(parseCurlCommand("curl -d 'abc https://a.test").error().message,
        "Not a valid cURL command: a quote is not closed");
    EXPECT_EQ(parseCurlCommand("curl -X 'GET -o /tmp/x' https://a.test").error().message,
        "The method \"GET -o /tmp/x\" is not an HTTP method name (letters, digits and !#$%&'*+-.^_`|~ only)");
}

TEST(CurlParser, RecognisesCurlCommands)
{
    EXPECT_TRUE(isCurlCommand("  curl https://a.test"));
    EXPECT_TRUE(isCurlCommand("curl.exe -X GET \"https://a.test\""));
    EXPECT_TRUE(isCurlCommand("#!/bin/bash\n# Demo\n\ncurl -X GET 'u'"));
    EXPECT_FALSE(isCurlCommand("curl"));
    EXPECT_FALSE(isCurlCommand("curly https://a.test"));
    EXPECT_FALSE(isCurlCommand("{\"curl\": 1}"));
}

TEST(CurlImport, NumbersItemsByBlockAndSkipsOtherText)
{
    std::vector<std::string> problems;
    const Collection collection = importCurlCommands("curl https://a.test/1\n\nnot a command\n\ncurl -X POST "
                                                     "'https://a.test/3'\n\ncurl -d 'open https://a.test/4",
        &problems);
    EXPECT_EQ(collection.name, "cURL Import");
    EXPECT_EQ(collection.description, "Imported from cURL commands");
    ASSERT_EQ(collection.items.size(), 2u);
    EXPECT_EQ(collection.items[0].name(), "cURL Request 1");
    EXPECT_EQ(collection.items[1].name(), "cURL Request 3");
    EXPECT_EQ(collection.items[1].requestItem().request.method, "POST");
    EXPECT_EQ(collection.items[1].requestItem().request.url, "https://a.test/3");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Error parsing cURL command 4: Not a valid cURL command: a quote is not closed");
}

TEST(CurlImport, NamesItemsAfterTheCommentAboveAndKeepsNamesUnique)
{
    const Collection collection
        = importCurlCommands("# List\ncurl https://a.test/1\n\n# list\ncurl https://a.test/2\n\n"
                             "# Stray note\n\ncurl https://a.test/3");
    ASSERT_EQ(collection.items.size(), 3u);
    EXPECT_EQ(collection.items[0].name(), "List");
    EXPECT_EQ(collection.items[1].name(), "list (1)");
    EXPECT_EQ(collection.items[2].name(), "cURL Request 4");
    EXPECT_TRUE(importCurlCommands("nothing here").items.empty());

    // Names taken literally by other comments are skipped over.
    std::string script = "# Same (2)\ncurl https://a.test/0\n\n";
    for (int i = 1; i <= 4'000; ++i)
        script += "# Same\ncurl https://a.test/" + std::to_string(i) + "\n\n";
    const Collection same = importCurlCommands(script);
    ASSERT_EQ(same.items.size(), 4'001u);
    EXPECT_EQ(same.items[1].name(), "Same");
    EXPECT_EQ(same.items[2].name(), "Same (1)");
    EXPECT_EQ(same.items[3].name(), "Same (3)");
    EXPECT_EQ(same.items[4'000].name(), "Same (4000)");
}

} // namespace
} // namespace brindlet
