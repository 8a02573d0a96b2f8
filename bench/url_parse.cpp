// Parsing every input of the URL Standard's conformance data, against a plain copy-and-scan of
// the same strings as the reference. The data is read from BRINDLET_URL_TESTDATA, else from the
// shared test data folder beside the checkout.

#include "core/url/Url.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Loads the test inputs once and times three passes over the same list: a copy with lower-casing,
// a parse, and a parse followed by serializing. Bases are parsed while loading, so the timed loops
// only hand over a pointer to a finished one. Each benchmark fetches the list before its loop and
// skips with an error when it is empty.
struct Case {
    std::string input;
    std::optional<brindlet::Url> base;
};

std::vector<Case> loadCases()
{
    // Three steps up from this source file: /w/repo/bench/url_parse.cpp leads to /w, and so to
    // /w/shared/testdata/url. The environment variable replaces the whole folder, not the file
    // name; an empty value is ignored.
    fs::path dir
        = fs::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "testdata" / "url";
    if (const char* env = std::getenv("BRINDLET_URL_TESTDATA"); env && *env)
        dir = env;
    std::ifstream in(dir / "urltestdata.json");
    if (!in)
        return {};
    std::vector<Case> cases;
    for (const auto& test : nlohmann::json::parse(in)) {
        // Entries that are not objects carry no test and are passed over.
        if (!test.is_object())
            continue;
        Case c { test.at("input").get<std::string>(), std::nullopt };
        if (test.contains("base") && test.at("base").is_string()) {
            auto base = brindlet::parseUrl(test.at("base").get<std::string>());
            // A case whose base does not parse is left out, so it counts in none of the
            // benchmarks. A null base is different: that case stays, without a base.
            if (!base)
                continue;
            c.base = std::move(*base);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

const std::vector<Case>& cases()
{
    // An empty result is kept as well; the file is not looked for again in the same run.
    static const std::vector<Case> loaded = loadCases();
    return loaded;
}

void reportPerUrl(benchmark::State& state, std::size_t count)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    // The flags multiply the count by the iterations, divide by the elapsed time and invert the
    // result, giving seconds per URL. With 800 URLs and 10 iterations in 4 ms that is 0.004 /
    // 8,000 = 0.5 µs.
    state.counters["per_url"] = benchmark::Counter(static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reference: copy each input and lower-case it, the least any parser must do.
void BM_CopyAndScanInputs(benchmark::State& state)
{
    const auto& all = cases();
    if (all.empty()) {
        state.SkipWithError("urltestdata.json not found; set BRINDLET_URL_TESTDATA");
        return;
    }
    for (auto _ : state) {
        for (const Case& c : all) {
            std::string copy = c.input;
            for (char& ch : copy)
                ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch | 0x20) : ch;
            benchmark::DoNotOptimize(copy.data());
        }
    }
    reportPerUrl(state, all.size());
}
BENCHMARK(BM_CopyAndScanInputs);

void BM_ParseUrlTestData(benchmark::State& state)
{
    const auto& all = cases();
    if (all.empty()) {
        state.SkipWithError("urltestdata.json not found; set BRINDLET_URL_TESTDATA");
        return;
    }
    for (auto _ : state) {
        for (const Case& c : all) {
            auto url = brindlet::parseUrl(c.input, c.base ? &*c.base : nullptr);
            benchmark::DoNotOptimize(url);
        }
    }
    reportPerUrl(state, all.size());
}
BENCHMARK(BM_ParseUrlTestData);

void BM_ParseAndSerializeUrlTestData(benchmark::State& state)
{
    const auto& all = cases();
    if (all.empty()) {
        state.SkipWithError("urltestdata.json not found; set BRINDLET_URL_TESTDATA");
        return;
    }
    for (auto _ : state) {
        for (const Case& c : all) {
            // Inputs that fail to parse add only their parsing time here, yet they remain in the
            // count that per_url divides by.
            if (auto url = brindlet::parseUrl(c.input, c.base ? &*c.base : nullptr)) {
                std::string href = url->href();
                benchmark::DoNotOptimize(href.data());
            }
        }
    }
    reportPerUrl(state, all.size());
}
BENCHMARK(BM_ParseAndSerializeUrlTestData);

} // namespace
