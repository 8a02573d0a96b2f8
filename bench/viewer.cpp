// The response viewer on the UI thread: showing a 1 MB JSON body in Pretty (just under the
// 1,000,000 characters above which a body is no longer parsed), against parsing and
// indenting the same body with the JSON library alone; opening a 50 MB text body in Raw, against
// only converting it to the UI's string type. Both viewer figures are the whole UI-thread stall,
// since the viewer builds its pages in one go.
#include "core/runtime/Notifier.h"
#include "ui/AppCore.h"
#include "ui/ResponseViewer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QString>

#include <string>

namespace {

constexpr std::size_t kJsonBytes = 990'000;

class SilentNotifier final : public brindlet::Notifier {
public:
    void notify(brindlet::Notice) override { }
};

std::string jsonBody(std::size_t bytes)
{
    std::string body = "[";
    for (int i = 0; body.size() < bytes; ++i) {
        if (i > 0)
            body += ',';
        body += R"({"id":)" + std::to_string(i) + R"(,"name":"item )" + std::to_string(i)
            + R"(","active":true,"price":12.5,"tags":["a","b"],"owner":null})";
    }
    return body + "]";
}

std::string textBody(std::size_t bytes)
{
    std::string body;
    body.reserve(bytes + 100);
    for (int i = 0; body.size() < bytes; ++i)
        body += "line " + std::to_string(i) + " of a large plain-text log answered by the server\n";
    return body;
}

brindlet::Response responseWith(std::string body, const char* contentType)
{
    brindlet::Response response;
    response.metadata.status = 200;
    response.metadata.time_ms = 42;
    response.metadata.size_bytes = static_cast<std::int64_t>(body.size());
    response.metadata.headers = { { "content-type", contentType } };
    response.body = std::move(body);
    return response;
}

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_viewer";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Viewer {
    Viewer()
        : core(&application(), std::nullopt, notifier, [](std::string_view) {})
        , viewer(core)
    {
        viewer.resize(1000, 800);
        viewer.QWidget::show();
    }

    // Shows the response and paints it, as the window would right after.
    void show(const brindlet::Response& response)
    {
        viewer.setResponse(response);
        viewer.repaint();
    }

    SilentNotifier notifier;
    brindlet::AppCore core;
    brindlet::ResponseViewer viewer;
};

void BM_ShowJsonInPretty(benchmark::State& state)
{
    const brindlet::Response response = responseWith(jsonBody(kJsonBytes), "application/json");
    Viewer viewer;
    for (auto _ : state) {
        viewer.show(response);
        state.PauseTiming();
        viewer.viewer.setResponse(std::nullopt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowJsonInPretty)->Unit(benchmark::kMillisecond);

void BM_ReferenceParseAndIndentJson(benchmark::State& state)
{
    const std::string body = jsonBody(kJsonBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(body).dump(2));
}
BENCHMARK(BM_ReferenceParseAndIndentJson)->Unit(benchmark::kMillisecond);

void BM_OpenTextInRaw(benchmark::State& state)
{
    const brindlet::Response response = responseWith(textBody(50 << 20), "text/plain");
    Viewer viewer;
    for (auto _ : state) {
        viewer.show(response);
        state.PauseTiming();
        viewer.viewer.setResponse(std::nullopt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTextInRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReferenceConvertText(benchmark::State& state)
{
    const std::string body = textBody(50 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromStdString(body));
}
BENCHMARK(BM_ReferenceConvertText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
