// Speed of the cURL reader and writer and of the export secret scan, each beside a reference pass
// over the same data measured in the same run: compare the pairs as ratios, not the absolute times.

#include "core/formats/CurlGenerator.h"
#include "core/formats/CurlParser.h"
#include "core/formats/SecretScan.h"
#include "core/formats/ShellWords.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace brindlet;

// The generated commands feed everything here: the parser, word splitter and text copy read them
// directly, while the generator, JSON writer and secret scan work on requests parsed from them.
// Each benchmark prepares its input before its timed loop, so only the operation named is
// measured. Items processed are commands or requests per iteration, which makes the rates within a
// pair directly comparable. A change to the command styles therefore shifts all the results,
// including those of the references.
constexpr int kCommands = 10000;
// bigCollection() takes the first kRequests parsed requests by index, so this must not exceed
// kCommands.
constexpr int kRequests = 5000;

// Commands in the styles users paste: browser copies for each shell, documentation examples,
// form uploads and multi-line bodies.
std::vector<std::string> variedCommands()
{
    std::vector<std::string> commands;
    commands.reserve(kCommands);
    for (int i = 0; i < kCommands; ++i) {
        const std::string n = std::to_string(i);
        // The five styles take turns, 2000 commands each, and the index in each text keeps the
        // commands distinct.
        switch (i % 5) {
        // Unix shell: backslash line continuations, single quotes and a $'...' string, in which \'
        // stands for a quote that does not end the word.
        case 0:
            commands.push_back("curl 'https://api.example.com/v1/items/" + n
                + "?page=2&q=caf%C3%A9' \\\n"
                  "  -H 'accept: application/json, text/plain, */*' \\\n  -H 'authorization: Bearer "
                  "eyJhbGciOi.J9."
                + n + "' \\\n  -H 'content-type: application/json' \\\n  --data-raw $'{\"name\":\"O\\'Brien "
                + n + "\",\"tags\":[1,2,3]}' \\\n  --compressed");
            break;
        // Windows cmd: the caret escapes the next character and, at the end of a line, continues
        // it. The quotes inside the body carry carets and a backslash, so they have to be
        // unescaped in two steps.
        case 1:
            commands.push_back("curl ^\"https://api.example.com/v1/items/" + n
                + "^\" ^\n  -H ^\"accept: */*^\" ^\n"
                  "  --data-raw ^\"^{^\\^\"q^\\^\":^\\^\"50^%^ off^\\^\"^}^\" ^\n  --compressed");
            break;
        // PowerShell: the backtick is both the escape and the line continuation. `$5 has to stay
        // the literal text $5 instead of being taken as a variable.
        case 2:
            commands.push_back("curl.exe -X PUT `\n  \"https://api.example.com/v1/items/" + n
                + "\" `\n  -H \"X-Price: `$5\" `\n  -d \"{`\"a`\":" + n + "}\" `\n  --compressed");
            break;
        // The user name ends in a colon, which gives curl an empty password, and the repeated -d
        // options are joined with & into one form body.
        case 3:
            commands.push_back("curl https://api.example.com/v1/charges \\\n  -u sk_test_" + n
                + ": \\\n  -d amount=2000 \\\n  -d currency=usd \\\n  -d \"description=Charge " + n + "\"");
            break;
        // Mixes two form parts, one with its own content type, with a -d body whose quoted text
        // spans several lines, so a line break does not always end a word.
        default:
            commands.push_back("curl -X POST https://a.test/upload/" + n
                + " -F 'file=@/tmp/a.png' -F 'meta={\"a\":1};type=application/json' -d '{\n  \"body\": "
                  "\"multi\n line\"\n}'");
        }
    }
    return commands;
}

std::vector<Request> parsedRequests()
{
    std::vector<Request> requests;
    // Each result is dereferenced directly, so a style added to variedCommands() has to be one
    // that the parser accepts.
    for (const auto& command : variedCommands())
        requests.push_back(*parseCurlCommand(command));
    return requests;
}

void BM_ParseCurlCommands(benchmark::State& state)
{
    const auto commands = variedCommands();
    for (auto _ : state)
        for (const auto& command : commands)
            benchmark::DoNotOptimize(parseCurlCommand(command));
    // One iteration handles all kCommands texts, so the reported rate is commands per second.
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ParseCurlCommands)->Unit(benchmark::kMillisecond);

// Reference: splitting the same commands into shell words only.
void BM_ReferenceSplitWords(benchmark::State& state)
{
    const auto commands = variedCommands();
    for (auto _ : state)
        for (const auto& command : commands)
            benchmark::DoNotOptimize(splitShellWords(command));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ReferenceSplitWords)->Unit(benchmark::kMillisecond);

// Reference: copying the same texts.
void BM_ReferenceCopyText(benchmark::State& state)
{
    const auto commands = variedCommands();
    for (auto _ : state)
        for (const auto& command : commands) {
            // The copy is made and destroyed inside the timed loop, so allocating and freeing are
            // part of this baseline.
            std::string copy = command;
            benchmark::DoNotOptimize(copy);
        }
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ReferenceCopyText)->Unit(benchmark::kMillisecond);

void BM_GenerateCurlCommands(benchmark::State& state)
{
    const auto requests = parsedRequests();
    // Request i gets shell i % 3 and a flag that is true for even i, so six combinations repeat: 0
    // is true with Unix, 1 false with Cmd, 2 true with PowerShell, 3 false with Unix. As the
    // styles repeat every five, 30 consecutive requests pair each style with each combination.
    const CurlShell shells[] = { CurlShell::Unix, CurlShell::Cmd, CurlShell::PowerShell };
    for (auto _ : state)
        for (std::size_t i = 0; i < requests.size(); ++i)
            benchmark::DoNotOptimize(generateCurlCommand(requests[i], { i % 2 == 0, shells[i % 3] }));
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_GenerateCurlCommands)->Unit(benchmark::kMillisecond);

// Reference: writing the same requests as compact JSON.
void BM_ReferenceRequestsToJson(benchmark::State& state)
{
    const auto requests = parsedRequests();
    for (auto _ : state)
        for (const auto& request : requests)
            benchmark::DoNotOptimize(Json(request).dump());
    state.SetItemsProcessed(state.iterations() * kCommands);
}
BENCHMARK(BM_ReferenceRequestsToJson)->Unit(benchmark::kMillisecond);

// Even indexes stay at the top level and odd ones go into the folder, 2500 each, so a scan has to
// descend to reach half of them. The folder is appended last because it is moved: filling it
// afterwards would not reach the collection.
Collection bigCollection()
{
    const auto requests = parsedRequests();
    Collection collection;
    collection.name = "Big";
    Folder folder;
    folder.name = "Folder";
    for (int i = 0; i < kRequests; ++i) {
        RequestItem item;
        item.name = "Request " + std::to_string(i);
        item.request = requests[static_cast<std::size_t>(i)];
        (i % 2 ? folder.items : collection.items).push_back(CollectionNode { std::move(item) });
    }
    collection.items.push_back(CollectionNode { std::move(folder) });
    return collection;
}

void BM_ScanCollectionForSecrets(benchmark::State& state)
{
    const Collection collection = bigCollection();
    for (auto _ : state)
        benchmark::DoNotOptimize(scanCollectionForSecrets(collection));
    // Counts requests, not nodes; the folder itself is left out, as in the copy reference.
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_ScanCollectionForSecrets)->Unit(benchmark::kMillisecond);

// Reference: a deep copy of the same collection.
void BM_ReferenceCopyCollection(benchmark::State& state)
{
    const Collection collection = bigCollection();
    for (auto _ : state) {
        // A named copy forces the nested items and their strings to be duplicated, and destroying
        // it is timed too.
        Collection copy = collection;
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_ReferenceCopyCollection)->Unit(benchmark::kMillisecond);

} // namespace
