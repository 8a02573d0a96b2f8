// Costs of the history and comparison screens, offscreen. The raw diff of two 400 KB JSON
// bodies is shown next to a plain dtl line diff of the same texts measured in the same run;
// building the history panel and filling the comparison selectors are shown next to building
// the same number of plain labels.

#include "support/ScreenBenchmarkMain.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/SendController.h"
#include "ui/compare/ComparisonRules.h"
#include "ui/compare/ComparisonTask.h"
#include "ui/compare/DiffView.h"
#include "ui/compare/ResponseComparisonDialog.h"
#include "ui/history/HistoryPanel.h"

#include <benchmark/benchmark.h>
#include <dtl/dtl.hpp>

#include <QLabel>
#include <QVBoxLayout>

#include <sstream>

namespace brindlet {
namespace {

constexpr std::size_t kBodyBytes = 400 * 1024;
constexpr int kEntries = 50;

class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

/// A compact JSON list of records of about `bytes`, as a server sends it; `changeEvery`
/// alters one value in that many records (0: none).
std::string jsonBody(std::size_t bytes, int changeEvery)
{
    std::string body = "[";
    for (int i = 0; body.size() < bytes; ++i) {
        const bool changed = changeEvery > 0 && i % changeEvery == 0;
        body += (i == 0 ? "" : ",");
        body += R"({"id":)" + std::to_string(i) + R"(,"name":"user )" + std::to_string(i)
            + R"(","email":"user)" + std::to_string(i) + R"(@example.test","active":)"
            + (i % 3 == 0 ? "true" : "false") + R"(,"score":)" + std::to_string(changed ? i * 7 + 1 : i * 7)
            + R"(,"tags":["a","b"],"address":{"city":"Town )" + std::to_string(i % 97) + R"(","zip":")"
            + std::to_string(10000 + i) + R"("}})";
    }
    return body + "]";
}

struct Bodies {
    std::string baseline = jsonBody(kBodyBytes, 0);
    std::string compared = jsonBody(kBodyBytes, 50);
    std::string baselinePretty = rawDiffText(baseline);
    std::string comparedPretty = rawDiffText(compared);
};

const Bodies& bodies()
{
    static const Bodies instance;
    return instance;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> split;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        split.push_back(line);
    return split;
}

void BM_Reference_DtlLineDiff(benchmark::State& state)
{
    const std::vector<std::string> a = lines(bodies().baselinePretty);
    const std::vector<std::string> b = lines(bodies().comparedPretty);
    for (auto _ : state) {
        dtl::Diff<std::string> diff(a, b);
        diff.compose();
        benchmark::DoNotOptimize(diff.getEditDistance());
    }
    state.counters["lines"] = static_cast<double>(a.size());
}
BENCHMARK(BM_Reference_DtlLineDiff)->Unit(benchmark::kMillisecond);

// What the Raw tab costs from the two bodies as received: re-indenting both, the line diff with
// the character marks of every changed pair, and drawing the first screen of it.
void BM_RawTabComputeAndShow(benchmark::State& state)
{
    DiffView view;
    view.resize(1000, 560);
    for (auto _ : state) {
        view.setDiff(rawBodyDiff(bodies().baseline, bodies().compared), QStringLiteral("Baseline"),
            QStringLiteral("Compare To"));
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_RawTabComputeAndShow)->Unit(benchmark::kMillisecond);

// The line diff alone, on the same re-indented texts as the reference.
void BM_LineDiffOfIndentedTexts(benchmark::State& state)
{
    const QString a = QString::fromStdString(bodies().baselinePretty);
    const QString b = QString::fromStdString(bodies().comparedPretty);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeLineDiff(a, b));
}
BENCHMARK(BM_LineDiffOfIndentedTexts)->Unit(benchmark::kMillisecond);

// Everything the comparison's worker does for one pair: verdict, both JSON trees, raw diff.
void BM_WholeComparisonOnTheWorker(benchmark::State& state)
{
    Response baseline;
    baseline.body = bodies().baseline;
    Response compared;
    compared.body = bodies().compared;
    for (auto _ : state)
        benchmark::DoNotOptimize(runComparison(baseline, compared));
}
BENCHMARK(BM_WholeComparisonOnTheWorker)->Unit(benchmark::kMillisecond);

struct Program {
    SilentNotifier notifier;
    QObject context;
    AppCore core { &context, std::nullopt, notifier, [](std::string_view) {} };
    SendController sends { core };

    Program()
    {
        for (int i = 0; i < kEntries; ++i) {
            HistoryEntry entry;
            entry.id = "entry-" + std::to_string(i);
            entry.timestamp = 1'800'000'000'000 - i * 60'000;
            entry.request.method = i % 4 == 0 ? "POST" : "GET";
            entry.request.url = "https://api.example.test/v1/resources/" + std::to_string(i) + "?page=2";
            entry.status = i % 9 == 0 ? 404 : 200;
            entry.duration = 80 + i * 13;
            entry.response = Response {};
            entry.response->metadata.status = *entry.status;
            entry.response->body = R"({"id":)" + std::to_string(i) + "}";
            core.store().dispatch(ops::history::AddHistoryEntry { entry });
            core.store().dispatch(ops::responseBodyCache::CacheBody { entry.id, entry.response->body });
        }
    }
};

Program& program()
{
    static Program instance;
    return instance;
}

void BM_Reference_FiftyLabels(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget list;
        auto* layout = new QVBoxLayout(&list);
        for (int i = 0; i < kEntries; ++i)
            layout->addWidget(
                new QLabel(QStringLiteral("GET https://api.example.test/v1/resources/%1").arg(i)));
        list.resize(320, 800);
        benchmark::DoNotOptimize(list.grab());
    }
}
BENCHMARK(BM_Reference_FiftyLabels)->Unit(benchmark::kMillisecond);

void BM_HistoryPanelWithFiftyEntries(benchmark::State& state)
{
    Program& p = program();
    for (auto _ : state) {
        HistoryPanel panel(p.core, p.sends);
        panel.resize(320, 800);
        benchmark::DoNotOptimize(panel.grab());
    }
}
BENCHMARK(BM_HistoryPanelWithFiftyEntries)->Unit(benchmark::kMillisecond);

// Opening the comparison window: both selectors filled from fifty entries, no comparison yet.
void BM_ComparisonSelectorsWithFiftyEntries(benchmark::State& state)
{
    Program& p = program();
    for (auto _ : state) {
        ResponseComparisonDialog dialog(p.core, std::nullopt, {});
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_ComparisonSelectorsWithFiftyEntries)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet

int main(int argc, char** argv)
{
    return brindlet::runScreenBenchmarks(argc, argv);
}
