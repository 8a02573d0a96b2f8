// Reading and writing a collection of 5,000 requests through the records, against plain JSON
// parsing and writing of the same text in the same run: the ratio is the cost of the mapping.

#include "core/model/Collection.h"
#include "core/model/JsonRecord.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace brindlet;

constexpr int kFolders = 50;
constexpr int kRequestsPerFolder = 100;

Request makeRequest(int n)
{
    Request request;
    request.id = "req-" + std::to_string(n);
    request.method = n % 3 == 0 ? "POST" : "GET";
    request.url = "{{baseUrl}}/api/v2/customers/" + std::to_string(n) + "/orders";
    request.headers = {
        { "Accept", "application/json", true, {} },
        { "Content-Type", "application/json", true, {} },
        { "Authorization", "Bearer {{token}}", true, {} },
        { "X-Trace-Id", "trace-" + std::to_string(n), n % 2 == 0, {} },
    };
    request.params = {
        { "page", "1", true, {} },
        { "limit", "50", true, {} },
        { "sort", "-createdAt", false, {} },
    };
    request.bodyType = "json";
    request.body.json = R"({"customer": {"id": )" + std::to_string(n)
        + R"(, "name": "Zoë Example", "tags": ["a", "b"]}, "items": [{"sku": "X-1", "qty": 2}]})";
    fillBodyDefaults(request.body);
    AuthConfig auth;
    auth.type = "bearer";
    auth.bearerToken = "{{token}}";
    request.auth = auth;
    if (n % 4 == 0) {
        RequestSettings settings;
        settings.timeout_ms = 30000;
        settings.followRedirects = true;
        request.settings = settings;
    }
    return request;
}

// 50 folders of 100 requests; every fifth folder sits inside the one before it.
std::string collectionText()
{
    Collection collection;
    collection.id = "col";
    collection.name = "Benchmark";
    collection.description = "5,000 requests";
    int n = 0;
    for (int f = 0; f < kFolders; ++f) {
        Folder folder;
        folder.id = "folder-" + std::to_string(f);
        folder.name = "Folder " + std::to_string(f);
        for (int r = 0; r < kRequestsPerFolder; ++r, ++n)
            folder.items.push_back({ RequestItem {
                "item-" + std::to_string(n), "Request " + std::to_string(n), makeRequest(n), {} } });
        if (f % 5 == 4 && !collection.items.empty())
            collection.items.back().folder().items.push_back({ std::move(folder) });
        else
            collection.items.push_back({ std::move(folder) });
    }
    return writeJsonFile(Json(collection));
}

const std::string& text()
{
    static const std::string kText = collectionText();
    return kText;
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

void referenceParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text()));
    setBytes(state);
}

void recordRead(benchmark::State& state)
{
    for (auto _ : state) {
        auto collection = recordFromJsonText<Collection>(text());
        if (!collection)
            state.SkipWithError(collection.error().message.c_str());
        benchmark::DoNotOptimize(collection);
    }
    setBytes(state);
}

void referenceWrite(benchmark::State& state)
{
    const Json json = Json::parse(text());
    for (auto _ : state)
        benchmark::DoNotOptimize(writeJsonFile(json));
    setBytes(state);
}

// Writing through records builds a JSON tree first; this measures building one (a copy of the
// parsed tree) plus the same dump without records, to tell the mapping from the tree's own cost.
void referenceTreeWrite(benchmark::State& state)
{
    const Json json = Json::parse(text());
    for (auto _ : state) {
        const Json copy = json;
        benchmark::DoNotOptimize(writeJsonFile(copy));
    }
    setBytes(state);
}

void recordWrite(benchmark::State& state)
{
    const Collection collection = *recordFromJsonText<Collection>(text());
    for (auto _ : state)
        benchmark::DoNotOptimize(writeJsonFile(Json(collection)));
    setBytes(state);
}

} // namespace

BENCHMARK(referenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(recordRead)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceTreeWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(recordWrite)->Unit(benchmark::kMillisecond);
