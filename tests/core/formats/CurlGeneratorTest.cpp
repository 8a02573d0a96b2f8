/*
 * Checks the curl command text generated from a Request for a Unix shell, cmd and PowerShell, and
 * that the parser turns it back into the same request. The first tests compare whole commands
 * literally, so changes in option order, spacing or quoting show up here. The round-trip tests
 * send generated text through parseCurlCommand and compare the result with the original, mostly in
 * the JSON form that describe() gives. The last tests cover scripts for a collection or a single
 * request, including a stored fixture and the import back.
 */
#include "core/formats/CurlGenerator.h"
#include "core/formats/CurlParser.h"
#include "core/formats/CurlScripts.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using test::describe;

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    KeyValueRow r;
    r.key = std::move(key);
    r.value = std::move(value);
    r.enabled = enabled;
    return r;
}

Request request(std::string method, std::string url)
{
    Request r;
    r.id = "r1";
    r.method = std::move(method);
    r.url = std::move(url);
    return r;
}

// Failure is reported without ending the test and yields an empty command. Callers that expect a
// refusal use generateCurlCommand directly.
std::string generate(const Request& r, CurlShell shell = CurlShell::Unix, bool multiLine = false)
{
    auto command = generateCurlCommand(r, { multiLine, shell });
    EXPECT_TRUE(command.has_value());
    return command.value_or("");
}

TEST(CurlGenerator, RequiresAUrl)
{
    // Two blanks count as no URL. Reading error() straight away relies on the call being refused.
    EXPECT_EQ(generateCurlCommand(request("GET", "  ")).error().message,
        "URL is required for generating cURL command");
}

TEST(CurlGenerator, KeepsTheBodyOnEveryMethodAsStored)
{
    Request r = request("GET", "https://a.test/x");
    r.headers = { row("Accept", "*/*"), row("Off", "1", false), row("  ", "blank key"), row("X-Empty", "") };
    r.bodyType = "json";
    // The text must survive byte for byte: parsing and rewriting the JSON could turn 1.50 into 1.5
    // and drop the repeated "a" key.
    r.body.json = "{\n  \"a\": 1.50,\n  \"a\": [1, 2]\n}";
    // The disabled row and the blank key leave no trace. "X-Empty;" is curl's way to send a header
    // without a value, as a colon with nothing after it would remove the header instead. The line
    // feeds in the body call for the $'...' form of quoting.
    EXPECT_EQ(generate(r),
        "curl -X GET 'https://a.test/x' -H 'Accept: */*' -H 'X-Empty;' "
        "--data-raw $'{\\n  \"a\": 1.50,\\n  \"a\": [1, 2]\\n}' --compressed");

    r.method = "HEAD";
    r.bodyType = "raw";
    // With --data, curl would take a leading @ as the name of a file to send; --data-raw passes it
    // as plain text.
    r.body.raw = "@/etc/hostname";
    EXPECT_EQ(generate(r),
        "curl -X HEAD 'https://a.test/x' -H 'Accept: */*' -H 'X-Empty;' --data-raw '@/etc/hostname' "
        "--compressed");
}

TEST(CurlGenerator, TextFormFieldsCannotNameAFile)
{
    Request r = request("POST", "https://a.test");
    r.bodyType = "form-data";
    FormDataRow note;
    note.key = "note";
    // -F would read this value as a file reference, so text fields are written with --form-string,
    // which gives a leading @ no special meaning.
    note.value = "@/etc/hostname";
    FormDataRow file;
    file.key = "upload";
    file.type = "file";
    // In a -F value a semicolon starts further settings such as the type, so the path is put in
    // double quotes inside the shell's own quotes.
    file.value = "/tmp/a;b.txt";
    r.body.formData = std::vector<FormDataRow> { note, file };
    EXPECT_EQ(generate(r),
        R"(curl -X POST 'https://a.test' --form-string 'note=@/etc/hostname' -F 'upload=@"/tmp/a;b.txt"' --compressed)");
}

TEST(CurlGenerator, RefusesWhatAShellCannotCarry)
{
    // A space, a line feed, an empty name and a double quote are all outside the token characters
    // HTTP allows in a method, so the command is refused rather than quoted.
    for (const std::string method : { "GET -o /tmp/x", "GET\nid", "", "G\"ET" }) {
        const auto command = generateCurlCommand(request(method, "https://a.test"));
        ASSERT_FALSE(command.has_value()) << *command;
        EXPECT_EQ(command.error().message,
            "The method \"" + method
                + "\" is not an HTTP method name (letters, digits and !#$%&'*+-.^_`|~ only)");
    }
    // A token may still hold characters that are special to a shell: it is quoted then.
    EXPECT_EQ(generate(request("M$`|&", "https://a.test")), "curl -X 'M$`|&' 'https://a.test' --compressed");

    Request r = request("PUT", "https://a.test");
    r.bodyType = "raw";
    // The carriage return is what cmd refuses; the other two shells carry one, as a later
    // round-trip test shows.
    r.body.raw = "line\r\n";
    EXPECT_EQ(generateCurlCommand(r, { false, CurlShell::Cmd }).error().message,
        "cmd cannot carry a carriage return inside an argument; use the unix shell or PowerShell");
}

TEST(CurlGenerator, AppendsEnabledParamsAndTheQueryApiKey)
{
    Request r = request("GET", "https://a.test/?x=1");
    r.params = { row("a", "1"), row("b", "x y"), row("c", "off", false), row(" ", "blank") };
    // The URL already has a query, so the params join it with & rather than a second question
    // mark. The space becomes %20, and the disabled and blank rows are left out.
    EXPECT_EQ(generate(r), "curl -X GET 'https://a.test/?x=1&a=1&b=x%20y' --compressed");

    Request keyed = request("GET", "https://a.test/p%41");
    keyed.auth = AuthConfig {};
    keyed.auth->type = "apikey";
    keyed.auth->apiKey = ApiKey { "api_key", "k&1", "query", {} };
    // Two layers meet here. The key k&1 is first URL-encoded to k%261, then each percent sign is
    // doubled for cmd, giving k%%261; the %41 already in the path becomes %%41 and is not encoded
    // again.
    EXPECT_EQ(generate(keyed, CurlShell::Cmd),
        R"(curl.exe -X GET ^"https://a.test/p%%41?api_key=k%%261^" --compressed)");
}

TEST(CurlGenerator, QuotesForEachShell)
{
    // One value holds the special characters of all three shells, so each expected string shows
    // both what that shell escapes and what it leaves alone.
    const std::string value = R"(it's "$5" 100% ^up `tick` C:\dir\ a\"b & x|y “q”)";
    // Inside single quotes a Unix shell expands nothing, so just the single quote needs work:
    // close the string, write \' and open it again.
    EXPECT_EQ(quoteShellArgument(value, CurlShell::Unix),
        R"('it'\''s "$5" 100% ^up `tick` C:\dir\ a\"b & x|y “q”')");
    // Text for cmd is escaped twice, for cmd itself with carets and for the program that splits
    // its own arguments. In a\"b the backslash is doubled, one more escapes the quote and a caret
    // precedes it, giving a\\\^"b.
    EXPECT_EQ(quoteShellArgument(value, CurlShell::Cmd),
        R"(^"it's \^"$5\^" 100%% ^^up `tick` C:\dir\ a\\\^"b ^& x^|y “q”^")");
    // PowerShell also accepts typographic double quotes as string delimiters, so they get a
    // backtick like the plain ones.
    EXPECT_EQ(quoteShellArgument(value, CurlShell::PowerShell),
        R"("it's `"`$5`" 100`% `^up ``tick`` C:\dir\ a\`"b & x|y `“q`”")");
    EXPECT_EQ(quoteShellArgument("C:\\dir\\", CurlShell::PowerShell), R"("C:\dir`\")");
    // The last backslash is doubled, since \" would otherwise be read as an escaped quote and the
    // argument would not end there.
    EXPECT_EQ(quoteShellArgument("C:\\dir\\", CurlShell::Cmd), R"(^"C:\dir\\^")");
    EXPECT_EQ(quoteShellArgument("a\nb", CurlShell::Cmd), "^\"a^\n\nb^\"");
    EXPECT_EQ(quoteShellArgument("a\nb\r'", CurlShell::Unix), R"($'a\nb\r\'')");
    EXPECT_EQ(quoteShellArgument("a\nb", CurlShell::PowerShell), R"("a`nb")");
}

TEST(CurlGenerator, WritesAuthenticationBesideAnApiKeyHeader)
{
    Request r = request("GET", "https://a.test");
    r.auth = AuthConfig {};
    // The token type is written as the scheme, so MAC appears where Bearer would be usual, and the
    // enabled API key header is added beside it.
    r.auth->type = "oauth2";
    r.auth->oauth2 = OAuth2 { "tok", "MAC", {} };
    r.auth->apiKeyEnabled = true;
    r.auth->apiKey = ApiKey { "X-Key", "k", "header", {} };
    EXPECT_EQ(
        generate(r), "curl -X GET 'https://a.test' -H 'Authorization: MAC tok' -H 'X-Key: k' --compressed");

    r.auth = AuthConfig {};
    r.auth->type = "basic";
    r.auth->basicAuthMode = "encoded";
    r.auth->basicAuthToken = "dTpw";
    EXPECT_EQ(generate(r), "curl -X GET 'https://a.test' -H 'Authorization: Basic dTpw' --compressed");
    // The mode is still "encoded", but with an empty token the command falls back to the user and
    // password. Both are empty and the colon remains, because curl asks for a password when -u has
    // none.
    r.auth->basicAuthToken = "";
    r.auth->basicAuth = BasicAuth { "", "", {} };
    EXPECT_EQ(generate(r), "curl -X GET 'https://a.test' -u ':' --compressed");
}

TEST(CurlGenerator, SpreadsOverLinesWithEachShellsContinuation)
{
    Request r = request("POST", "https://a.test");
    r.headers = { row("A", "1") };
    // The Unix form indents its continued lines by two spaces, while those for cmd and PowerShell
    // start in the first column.
    EXPECT_EQ(generate(r, CurlShell::Unix, true),
        "curl -X POST \\\n  'https://a.test' \\\n  -H 'A: 1' \\\n  --compressed");
    EXPECT_EQ(generate(r, CurlShell::Cmd, true),
        "curl.exe -X POST ^\n^\"https://a.test^\" ^\n-H ^\"A: 1^\" ^\n--compressed");
    EXPECT_EQ(generate(r, CurlShell::PowerShell, true),
        "curl.exe -X POST `\n\"https://a.test\" `\n-H \"A: 1\" `\n--compressed");
}

TEST(CurlGenerator, DetectsTheShell)
{
    EXPECT_EQ(detectCurlShell("Win32", ""), CurlShell::PowerShell);
    EXPECT_EQ(detectCurlShell("", "Mozilla/5.0 (Windows NT 10.0)"), CurlShell::PowerShell);
    // "darwin" contains "win", so a loose search for that text would take macOS for Windows.
    EXPECT_EQ(detectCurlShell("darwin", "Mozilla/5.0 (Macintosh)"), CurlShell::Unix);
    EXPECT_EQ(detectCurlShell("", ""), CurlShell::Unix);
}

// Every body type through every shell: what the generator writes, the parser reads back.
Request withBody(const std::string& type)
{
    // The query holds a bare space and a {{q}} placeholder, both of which must come back unencoded
    // as params.
    Request r = request("POST", "https://a.test/items?tag=a b&q={{q}}");
    r.headers = { row("X-Quote", R"(it's "$HOME" 100% ^c `t`)") };
    r.bodyType = type;
    if (type == "json") {
        r.headers.push_back(row("Content-Type", "application/json"));
        r.body.json = R"({"s":"a\nb \"q\" \\ 50% $x","n":[1,2.5,null]})";
    } else if (type == "raw") {
        r.body.raw = R"(plain 'text' "with" $HOME %PATH% ^c `t` C:\dir\ end\)";
    } else if (type == "x-www-form-urlencoded") {
        r.headers.push_back(row("Content-Type", "application/x-www-form-urlencoded"));
        r.body.urlencoded = std::vector<KeyValueRow> { row("a", "1 & 2"), row("b", "é=\"x\"") };
    } else if (type == "form-data") {
        FormDataRow text;
        text.key = "note";
        text.value = "hello world";
        FormDataRow file;
        file.key = "upload";
        file.type = "file";
        file.value = "/tmp/my file.png";
        file.fileName = "my file.png";
        r.body.formData = std::vector<FormDataRow> { text, file };
    } else if (type == "binary") {
        r.body.binaryPath = "/tmp/data.bin";
    } else if (type == "url-encoded file") {
        // "url-encoded file" is a label of this test, not a body type: it stands for a binary body
        // whose file is sent URL-encoded under the name q.
        r.bodyType = "binary";
        r.body.binaryPath = "/tmp/my query.txt";
        r.body.binaryUrlEncoded = "q";
    }
    r.auth = AuthConfig {};
    r.auth->type = "bearer";
    // The dollar sign would start an expansion in a Unix shell or PowerShell if the token were not
    // quoted or escaped.
    r.auth->bearerToken = "t0k$n";
    return r;
}

class CurlRoundTrip : public testing::TestWithParam<std::tuple<std::string, CurlShell, bool>> { };

TEST_P(CurlRoundTrip, GivesBackTheSameRequest)
{
    // The order of the names must match the order of the lists given to testing::Combine.
    const auto& [type, shell, multiLine] = GetParam();
    const Request original = withBody(type);
    const std::string command = generate(original, shell, multiLine);
    const auto parsed = parseCurlCommand(command);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message << "\n" << command;
    // The parser splits the query off the URL into params, so those two fields are replaced;
    // everything else must equal the original.
    Json expected = describe(original);
    expected["url"] = "https://a.test/items";
    expected["params"] = { "tag=a b", "q={{q}}" };
    EXPECT_EQ(describe(*parsed), expected) << command;
}

// Six body types, three shells and two layouts give 36 cases.
INSTANTIATE_TEST_SUITE_P(AllBodiesAllShells, CurlRoundTrip,
    testing::Combine(
        testing::Values("json", "raw", "x-www-form-urlencoded", "form-data", "binary", "url-encoded file"),
        testing::Values(CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell), testing::Bool()));

TEST(CurlRoundTrip, RawLineBreaksSurviveEveryShellThatCanCarryThem)
{
    Request r = request("PUT", "https://a.test");
    r.bodyType = "raw";
    r.body.raw = "line 1\r\nline 'two'\n";
    for (const CurlShell shell : { CurlShell::Unix, CurlShell::PowerShell }) {
        const auto parsed = parseCurlCommand(generate(r, shell));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->body.raw, r.body.raw);
    }
    // cmd carries a line feed as a caret before an empty line.
    r.body.raw = "line 1\nline 'two'\n";
    // Each line feed becomes a caret and two line feeds, so the one at the end of the body leaves
    // an empty line before the closing caret and quote.
    EXPECT_EQ(generate(r, CurlShell::Cmd),
        "curl.exe -X PUT ^\"https://a.test^\" --data-raw ^\"line 1^\n\nline 'two'^\n\n^\" --compressed");
    const auto parsed = parseCurlCommand(generate(r, CurlShell::Cmd));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->body.raw, r.body.raw);
}

// "^\"" is how the reader tells a command for cmd, so a Unix command never holds it.
TEST(CurlRoundTrip, CaretBeforeAQuoteStaysInAUnixCommand)
{
    // The caret and the quote are kept apart: the single-quoted part closes after the caret and
    // the quote follows as \". In the $'...' form the backslash alone separates them.
    EXPECT_EQ(quoteShellArgument("a^\"b", CurlShell::Unix), R"('a^'\"'b')");
    EXPECT_EQ(quoteShellArgument("a^\"b\n", CurlShell::Unix), R"($'a^\"b\n')");
    Request r = request("PUT", "https://a.test/^\"x");
    r.bodyType = "raw";
    r.body.raw = "say ^\"hi^\"\n";
    for (const CurlShell shell : { CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell }) {
        const std::string command = generate(r, shell);
        const auto parsed = parseCurlCommand(command);
        ASSERT_TRUE(parsed.has_value()) << command;
        EXPECT_EQ(parsed->url, r.url) << command;
        EXPECT_EQ(parsed->body.raw, r.body.raw) << command;
    }
}

// The schemes libcurl carries out go out as curl's own options and read back whole.
TEST(CurlRoundTrip, TransportSchemesComeBackWhole)
{
    AuthConfig digest;
    digest.type = "digest";
    // The password holds a colon itself, so user and password must be split at the first one.
    digest.digestAuth = BasicAuth { "admin", "pa:ss 'q'", {} };
    AuthConfig ntlm;
    ntlm.type = "ntlm";
    ntlm.ntlmAuth = BasicAuth { "CORP\\jo", "pw", {} };
    AuthConfig aws;
    aws.type = "awsv4";
    aws.awsSigV4 = AwsSigV4 { "AKID", "se/cret", "eu-west-1", "execute-api", "TOKEN", {} };
    AuthConfig awsFromHost;
    awsFromHost.type = "awsv4";
    // The three empty fields must come back empty, not filled with values derived from the host.
    awsFromHost.awsSigV4 = AwsSigV4 { "AKID", "{{secret}}", "", "", "", {} };
    for (const AuthConfig& auth : { digest, ntlm, aws, awsFromHost }) {
        for (const CurlShell shell : { CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell }) {
            Request r = request("GET", "https://a.test/x");
            r.auth = auth;
            const std::string command = generate(r, shell);
            const auto parsed = parseCurlCommand(command);
            ASSERT_TRUE(parsed.has_value()) << command;
            ASSERT_TRUE(parsed->auth) << command;
            EXPECT_EQ(Json(*parsed->auth), Json(auth)) << command;
            // Whatever the command carries for the scheme, the session token included, must be
            // read back into auth and not left behind as a plain header.
            EXPECT_TRUE(parsed->headers.empty()) << command;
        }
    }
}

RequestItem item(std::string name, Request r)
{
    RequestItem i;
    // The id is built before name is moved away; in the other order it could lose the name.
    i.id = "i-" + name;
    i.name = std::move(name);
    i.request = std::move(r);
    return i;
}

TEST(CurlScripts, CollectionScriptImportsBackIntoTheSameRequests)
{
    Folder folder;
    folder.id = "f1";
    folder.name = "Users";
    folder.items.push_back(CollectionNode { item("Create user", withBody("json")) });
    // A request without a URL has no command, so the script leaves it out and two requests come
    // back instead of three.
    folder.items.push_back(CollectionNode { item("No url", request("GET", "")) });
    Collection collection;
    collection.id = "c1";
    collection.name = "Demo API";
    collection.items.push_back(CollectionNode { item("List users", request("GET", "https://a.test/users")) });
    collection.items.push_back(CollectionNode { folder });

    const auto script = curlCollectionScript(collection);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->fileName, "Demo API_curl.sh");
    EXPECT_EQ(script->mediaType, "text/plain");
    // The whole script is compared, so a deliberate change of format needs the fixture updated
    // too.
    EXPECT_EQ(script->text, test::readFixture("demo_curl.sh"));

    const Collection back = importCurlCommands(script->text);
    // Folders are not rebuilt: the request from "Users" comes back at the top level, in script
    // order.
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[0].name(), "List users");
    EXPECT_EQ(
        describe(back.items[0].requestItem().request), describe(request("GET", "https://a.test/users")));
    EXPECT_EQ(back.items[1].name(), "Create user");
    Json expected = describe(withBody("json"));
    expected["url"] = "https://a.test/items";
    expected["params"] = { "tag=a b", "q={{q}}" };
    EXPECT_EQ(describe(back.items[1].requestItem().request), expected);
}

TEST(CurlScripts, ExportsNothingWithoutRequests)
{
    Collection empty;
    Folder folder;
    folder.name = "Empty";
    empty.items.push_back(CollectionNode { folder });
    test::RecordingSaver saver;
    // A collection that holds just an empty folder gives false, and the saver must not be called
    // at all.
    EXPECT_FALSE(exportCollectionToCurl(empty, saver));
    EXPECT_TRUE(saver.files.empty());

    EXPECT_FALSE(exportRequestToCurl(item("Blank", request("GET", " ")), saver).has_value());
    // An empty name falls back to "request.sh", and a single request is written in the multi-line
    // Unix layout. The count of one below also proves that the refused blank request saved
    // nothing.
    EXPECT_TRUE(exportRequestToCurl(item("", request("GET", "https://a.test")), saver).has_value());
    ASSERT_EQ(saver.files.size(), 1u);
    EXPECT_EQ(saver.files[0].fileName, "request.sh");
    EXPECT_EQ(saver.files[0].text, "curl -X GET \\\n  'https://a.test' \\\n  --compressed");
}

} // namespace
} // namespace brindlet
