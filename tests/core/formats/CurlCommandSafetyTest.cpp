// Generated commands are data, never code: for requests built from awkward values, every shell's
// command reads back into the same request, and the unix script run by a real shell hands curl
// exactly those words and runs nothing else.

#include "core/formats/CurlGenerator.h"
#include "core/formats/CurlParser.h"
#include "core/formats/CurlScripts.h"
#include "core/formats/ShellWords.h"
#include "core/formats/TextUtil.h"

#include "FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace brindlet {
namespace {

namespace fs = std::filesystem;
using test::describe;

// Each would change the command if it were not quoted: quotes, escapes, expansions, command
// substitution, cmd's carets and percent signs, line breaks, non-ASCII (with PowerShell's typographic
// quotes), bytes that are not UTF-8, nothing at all, and curl's own "@file" and "<file".
const std::vector<std::string> kAwkward = {
    "it's",
    R"(say "hi" \"there\")",
    R"(back\slash\)",
    "$HOME ${PATH} $(touch PWNED)",
    "`touch PWNED`",
    "100% %PATH% ^caret^ !bang!",
    "a & b | c ; d > e < f (g) # h",
    "line\nbreak\n",
    "crlf\r\nend",
    "tab\there",
    "naïve “smart” „low” ‘single’ 日本",
    "bad \xff\xfe\xc3 utf8",
    "",
    "@/etc/hostname",
    "<notes.txt",
    "-X DELETE -o /tmp/x",
};

bool holdsLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

KeyValueRow row(std::string key, std::string value)
{
    KeyValueRow r;
    r.key = std::move(key);
    r.value = std::move(value);
    return r;
}

// One request per body type carrying `value` in every place a command holds text.
std::vector<Request> requestsCarrying(const std::string& value)
{
    Request base;
    base.method = "PATCH";
    base.url = "https://a.test/p";
    base.params = { row("q", value), row("k" + value, "1") };
    // A header cannot hold a line break on the wire, so none is composed there.
    if (!holdsLineBreak(value))
        base.headers = { row("X-Value", value) };
    base.auth = AuthConfig {};
    base.auth->type = "basic";
    base.auth->basicAuth = BasicAuth { "user", value, {} };

    std::vector<Request> requests;
    Request raw = base;
    raw.bodyType = "raw";
    raw.body.raw = value;
    requests.push_back(raw);

    Request json = base;
    json.method = "GET";
    json.headers.push_back(row("Content-Type", "application/json"));
    json.bodyType = "json";
    json.body.json = "{\n  \"v\": \"" + value + "\"\n}";
    requests.push_back(json);

    Request form = base;
    form.method = "M$`|&'%^";
    form.bodyType = "form-data";
    FormDataRow text;
    text.key = "note";
    text.value = value;
    form.body.formData = std::vector<FormDataRow> { text };
    requests.push_back(form);

    Request encoded = base;
    encoded.method = "POST";
    encoded.headers.push_back(row("Content-Type", "application/x-www-form-urlencoded"));
    encoded.bodyType = "x-www-form-urlencoded";
    encoded.body.urlencoded = std::vector<KeyValueRow> { row("f", value), row("g+" + value, "") };
    requests.push_back(encoded);
    return requests;
}

TEST(CurlCommandSafety, EveryShellReadsBackTheSameRequest)
{
    for (const std::string& value : kAwkward) {
        for (const Request& original : requestsCarrying(value)) {
            for (const CurlShell shell : { CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell }) {
                for (const bool multiLine : { false, true }) {
                    const auto command = generateCurlCommand(original, { multiLine, shell });
                    if (shell == CurlShell::Cmd && value.find('\r') != std::string::npos) {
                        EXPECT_FALSE(command.has_value()) << "cmd drops carriage returns";
                        continue;
                    }
                    ASSERT_TRUE(command.has_value()) << command.error().message;
                    const auto parsed = parseCurlCommand(*command);
                    ASSERT_TRUE(parsed.has_value()) << parsed.error().message << "\n" << *command;
                    EXPECT_TRUE(describe(*parsed) == describe(original)) << *command;
                }
            }
        }
    }
}

class ScratchFolder {
public:
    ScratchFolder()
        : m_path(fs::temp_directory_path() / ("brindlet-curl-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path / "bin");
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Every call's arguments, each ended by a NUL, after a marker line no argument can equal.
constexpr std::string_view kCallMarker = "\x01"
                                         "call";

std::vector<std::vector<std::string>> recordedCalls(const std::string& text)
{
    std::vector<std::vector<std::string>> calls;
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word == kCallMarker)
            calls.emplace_back();
        else if (!calls.empty())
            calls.back().push_back(std::move(word));
    }
    return calls;
}

TEST(CurlCommandSafety, TheUnixScriptRunsCurlWithExactlyTheWordsItShows)
{
    if (std::system("command -v bash >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no bash to run the script with";
    Collection collection;
    collection.id = "c1";
    collection.name = "Collection\ntouch PWNED";
    std::size_t number = 0;
    for (const std::string& value : kAwkward) {
        for (Request& request : requestsCarrying(value)) {
            RequestItem item;
            item.id = "i" + std::to_string(number);
            item.name = "n" + std::to_string(number++) + " " + value + "\ntouch PWNED";
            item.request = std::move(request);
            collection.items.push_back(CollectionNode { std::move(item) });
        }
    }
    const auto script = curlCollectionScript(collection);
    ASSERT_TRUE(script.has_value());

    // Read back, the script gives the same requests under their names without control characters.
    const Collection back = importCurlCommands(script->text);
    ASSERT_EQ(back.items.size(), collection.items.size());
    for (std::size_t i = 0; i < back.items.size(); ++i) {
        const RequestItem& original = collection.items[i].requestItem();
        const RequestItem& read = back.items[i].requestItem();
        EXPECT_EQ(read.name, std::string(trim(curlScriptCommentText(original.name, CurlShell::Unix))));
        EXPECT_TRUE(describe(read.request) == describe(original.request)) << read.name;
    }

    // Run by bash with a stand-in curl that records its arguments.
    const ScratchFolder scratch;
    const fs::path record = scratch.path() / "calls";
    writeFile(scratch.path() / "bin" / "curl",
        "#!/bin/sh\nprintf '%s\\0' '" + std::string(kCallMarker) + "' \"$@\" >> \"$CURL_RECORD\"\n");
    fs::permissions(scratch.path() / "bin" / "curl", fs::perms::owner_all);
    writeFile(scratch.path() / "script.sh", script->text);
    const std::string run = "cd '" + scratch.path().string() + "' && PATH='"
        + (scratch.path() / "bin").string() + "':\"$PATH\" CURL_RECORD='" + record.string()
        + "' bash script.sh";
    ASSERT_EQ(std::system(run.c_str()), 0);

    EXPECT_FALSE(fs::exists(scratch.path() / "PWNED")) << "the script ran a command of its own";
    std::vector<std::vector<std::string>> expected;
    for (ShellCommand& command : splitShellScript(script->text, isCurlProgram)) {
        ASSERT_FALSE(command.error);
        command.words.erase(command.words.begin());
        expected.push_back(std::move(command.words));
    }
    const auto calls = recordedCalls(readFile(record));
    ASSERT_EQ(calls.size(), collection.items.size());
    EXPECT_TRUE(calls == expected);
}

} // namespace
} // namespace brindlet
