// Finding a value by JSON path in a 10 MB body, against parsing the whole body into a tree and
// against one plain pass over its bytes, in the same run.

#include "core/checks/JsonPath.h"
#include "core/model/Json.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace brindlet;

// A list of records, then the member looked up: the path walks past every record.
const std::string& body10Mb()
{
    static const std::string body = [] {
        std::string text = R"({"items": [)";
        for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) {
            text += i ? "," : "";
            text += R"({"id": )" + std::to_string(i)
                + R"(, "name": "item \"quoted\" [not a bracket]", "price": 12.50, "tags": ["a", "b"], "nested": {"x": [1, 2, {"y": null}]}})";
        }
        return text + R"(], "meta": {"total": 42}})";
    }();
    return body;
}

void BM_JsonPath10MbLocate(benchmark::State& state)
{
    const std::string& body = body10Mb();
    const JsonPath path = *parseJsonPath("$.meta.total");
    for (auto _ : state) {
        auto found = locateJsonValue(body, path);
        if (!found || !*found || (*found)->text != "42")
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsonPath10MbLocate)->Unit(benchmark::kMillisecond);

void BM_JsonPath10MbReferenceParseTree(benchmark::State& state)
{
    const std::string& body = body10Mb();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(body));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsonPath10MbReferenceParseTree)->Unit(benchmark::kMillisecond);

void BM_JsonPath10MbReferenceOnePass(benchmark::State& state)
{
    const std::string& body = body10Mb();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(body.begin(), body.end(), '"'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsonPath10MbReferenceOnePass)->Unit(benchmark::kMillisecond);

} // namespace
