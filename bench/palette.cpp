// The search palette's query over the large state (5,000 requests in 50 collections, 50 history
// entries), against a plain case-sensitive substring scan of the same request names and URLs
// in the same run. The palette must answer an effective query well within a frame of typing.
#include "support/LargeState.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Store.h"
#include "ui/palette/PaletteSearch.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace brindlet;

const State& largeState()
{
    static ManualExecutor executor;
    static Store store(executor);
    static const bool filled = [] {
        fillLargeState(store);
        return true;
    }();
    (void)filled;
    return store.state();
}

std::string formatTime(std::int64_t epochMs)
{
    return std::to_string(epochMs);
}

// The reference: every request's name and URL searched once, no case folding, no rows built.
std::size_t plainScan(const std::vector<CollectionNode>& nodes, const std::string& needle)
{
    std::size_t found = 0;
    for (const CollectionNode& node : nodes) {
        if (node.isFolder()) {
            found += node.folder().name.find(needle) != std::string::npos;
            found += plainScan(node.folder().items, needle);
        } else {
            const RequestItem& item = node.requestItem();
            found += item.name.find(needle) != std::string::npos
                || item.request.url.find(needle) != std::string::npos;
        }
    }
    return found;
}

// Queries by how much of the state they walk: nothing matches (the whole state), one request
// near the end matches, and a common word fills the 50 rows at once.
const char* const kQueries[] = { "no such thing", "resources/4999?", "Request" };

void BM_PaletteQuery(benchmark::State& state)
{
    const State& data = largeState();
    const std::string query = kQueries[state.range(0)];
    state.SetLabel(query);
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<PaletteItem> found = searchPalette(data, query, formatTime);
        rows = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaletteQuery)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PlainSubstringScanReference(benchmark::State& state)
{
    const State& data = largeState();
    const std::string query = kQueries[state.range(0)];
    state.SetLabel(query);
    for (auto _ : state) {
        std::size_t found = 0;
        for (const Collection& collection : data.collection.collections)
            found += plainScan(collection.items, query);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainSubstringScanReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
