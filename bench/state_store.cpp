// Costs on the store's thread with a large state: 5,000 requests in 50 collections and 50 history
// entries. Each cost is shown next to a reference measured in the same run (plain nlohmann work
// on the same data), so the figures read as ratios on any machine.

#include "support/LargeState.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Logger.h"
#include "core/state/PersistedBlob.h"
#include "core/state/StatePersistence.h"
#include "core/state/StorageAdapter.h"
#include "core/state/TextMembers.h"

#include <benchmark/benchmark.h>

namespace brindlet {
namespace {

// Keeps the last written blob; answers at once, as a disk on another thread would later.
class MemoryStorage : public StorageAdapter {
public:
    std::string blob;
    void getItem(std::string, ReadDone done) override
    {
        done(blob.empty() ? std::nullopt : std::optional(blob));
    }
    void setItem(std::string, std::string value, WriteDone done) override
    {
        blob = std::move(value);
        done({});
    }
    void moveItem(std::string, std::string, WriteDone done) override { done({}); }
};

// A rehydrated store holding the large state, with its persistence wired as in the program.
struct Fixture {
    Fixture()
    {
        persistence.start();
        executor.runPending();
        fillLargeState(store);
        executor.runPending();
    }
    ManualExecutor executor;
    Store store { executor };
    MemoryStorage storage;
    Logger logger { {}, {} };
    StatePersistence persistence { store, executor, storage, logger, {} };
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_RequestEditWithPersistenceScheduling(benchmark::State& state)
{
    Fixture& f = fixture();
    const Collection& collection = f.store.state().collection.collections[kCollections / 2];
    const std::string collectionId = collection.id;
    const RequestItem item
        = collection.items[kFoldersPerCollection / 2].folder().items[kRequestsPerFolder / 2].requestItem();
    Request request = item.request;
    int n = 0;
    for (auto _ : state) {
        request.url = "https://api.example.test/edited/" + std::to_string(++n);
        f.store.dispatch(ops::collection::UpdateRequest { collectionId, item.id, item.name, request });
        state.PauseTiming();
        f.executor.runPending(); // the deferred write, measured below
        state.ResumeTiming();
    }
}
// Each iteration also runs the deferred write outside the timing, so the count stays small.
BENCHMARK(BM_RequestEditWithPersistenceScheduling)->Unit(benchmark::kMicrosecond)->Iterations(300);

// One keystroke in the URL field of the active tab, with 20 tabs open: the typed text is split
// into the URL and the parameter rows, the draft changes and its write is scheduled (it runs
// later, after the gathering delay, outside the timing).
void BM_DraftKeystrokeWithWriteScheduling(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string url = f.store.state().request.draft().url + "?page=2&q=";
    int n = 0;
    for (auto _ : state) {
        url += static_cast<char>('a' + n % 26);
        f.store.dispatch(ops::request::SetUrlText { url });
        if (++n % 50 == 0) {
            state.PauseTiming();
            f.executor.advance(std::chrono::seconds(1));
            state.ResumeTiming();
        }
    }
    state.counters["tabs"] = static_cast<double>(f.store.state().request.tabs.size());
}
BENCHMARK(BM_DraftKeystrokeWithWriteScheduling)->Unit(benchmark::kMicrosecond)->Iterations(1000);

// Reference: copying the one request that was edited.
void BM_ReferenceCopyOneRequest(benchmark::State& state)
{
    const Request request = sampleRequest(1);
    for (auto _ : state) {
        Request copy = request;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ReferenceCopyOneRequest)->Unit(benchmark::kMicrosecond);

void BM_SerialiseCollectionSection(benchmark::State& state)
{
    const State& current = fixture().store.state();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeSection(current, Section::Collection));
    state.counters["bytes"] = static_cast<double>(encodeSection(current, Section::Collection).size());
}
BENCHMARK(BM_SerialiseCollectionSection)->Unit(benchmark::kMillisecond);

// Reference: dumping an already built JSON tree of the same section.
void BM_ReferenceDumpCollectionJson(benchmark::State& state)
{
    const Json tree = fixture().store.state().collection;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.dump());
}
BENCHMARK(BM_ReferenceDumpCollectionJson)->Unit(benchmark::kMillisecond);

void BM_WriteAfterOneEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string collectionId = f.store.state().collection.collections[0].id;
    for (auto _ : state) {
        state.PauseTiming();
        f.store.dispatch(ops::collection::UpdateCollection {
            collectionId, "Collection 0", std::to_string(state.iterations()) });
        state.ResumeTiming();
        f.executor.runPending();
    }
    state.counters["blobBytes"] = static_cast<double>(f.storage.blob.size());
}
BENCHMARK(BM_WriteAfterOneEdit)->Unit(benchmark::kMillisecond);

// The write that follows typing in a draft: only the open tabs changed, every other section is
// written back as it stands. It runs on the window's thread, so it should cost about as little as
// copying the blob (the reference below).
void BM_WriteAfterDraftEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    std::string url = f.store.state().request.draft().url;
    for (auto _ : state) {
        state.PauseTiming();
        url += 'x';
        f.store.dispatch(ops::request::SetUrlText { url });
        state.ResumeTiming();
        f.executor.advance(std::chrono::seconds(1));
    }
    state.counters["blobBytes"] = static_cast<double>(f.storage.blob.size());
}
BENCHMARK(BM_WriteAfterDraftEdit)->Unit(benchmark::kMillisecond);

void BM_ReferenceCopyBlob(benchmark::State& state)
{
    const std::string blob = fixture().storage.blob;
    for (auto _ : state) {
        std::string copy = blob;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_ReferenceCopyBlob)->Unit(benchmark::kMillisecond);

void BM_RestoreWholeBlob(benchmark::State& state)
{
    const std::string blob = fixture().storage.blob;
    ManualExecutor executor;
    for (auto _ : state) {
        Store store(executor);
        auto sections = decodeBlob(blob);
        store.replaceSections(std::move(*sections));
        benchmark::DoNotOptimize(store.state().collection.collections.size());
    }
    state.counters["blobBytes"] = static_cast<double>(blob.size());
}
BENCHMARK(BM_RestoreWholeBlob)->Unit(benchmark::kMillisecond);

// The first step of a restore: the blob's members, each section's text unescaped.
void BM_ReadBlobMembers(benchmark::State& state)
{
    const std::string blob = fixture().storage.blob;
    for (auto _ : state)
        benchmark::DoNotOptimize(readTextMembers(blob));
}
BENCHMARK(BM_ReadBlobMembers)->Unit(benchmark::kMillisecond);

// Reference: parsing the same blob and its section texts into JSON trees, without records.
void BM_ReferenceParseBlobJson(benchmark::State& state)
{
    const std::string blob = fixture().storage.blob;
    for (auto _ : state) {
        const Json outer = Json::parse(blob);
        for (const auto& [name, text] : outer.items())
            benchmark::DoNotOptimize(Json::parse(text.get<std::string>()));
    }
}
BENCHMARK(BM_ReferenceParseBlobJson)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet
