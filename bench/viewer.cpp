// The response viewer: showing a 1 MB JSON body in Pretty (just under the 1,000,000 characters
// above which a body is no longer parsed), against parsing and indenting the same body with the
// JSON library alone; opening a 50 MB text body in Raw, against only converting it to the UI's
// string type. Each viewer figure is the time until the body is painted; the counter
// "longest_ui_stall_ms" is the longest the UI thread was held at once meanwhile, since large
// bodies are prepared in the background.
#include "core/runtime/Notifier.h"
#include "ui/AppCore.h"
#include "ui/ResponseViewer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <algorithm>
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

    // Shows the response and waits until its body is painted, running the event loop as the
    // window would. Answers the longest the UI thread was held at once, in milliseconds.
    double show(const std::shared_ptr<const brindlet::Response>& response)
    {
        QElapsedTimer held;
        held.start();
        viewer.setResponse(response);
        viewer.repaint();
        double longest = static_cast<double>(held.nsecsElapsed()) / 1e6;
        while (viewer.isPreparingBody()) {
            QThread::msleep(1);
            held.restart();
            QCoreApplication::processEvents();
            if (!viewer.isPreparingBody())
                viewer.repaint();
            longest = std::max(longest, static_cast<double>(held.nsecsElapsed()) / 1e6);
        }
        return longest;
    }

    SilentNotifier notifier;
    brindlet::AppCore core;
    brindlet::ResponseViewer viewer;
};

// Times showing `response` until it is painted, and reports the longest UI-thread stall.
void measureShowing(benchmark::State& state, brindlet::Response body)
{
    const auto response = std::make_shared<const brindlet::Response>(std::move(body));
    Viewer viewer;
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, viewer.show(response));
        state.PauseTiming();
        viewer.viewer.setResponse(nullptr);
        state.ResumeTiming();
    }
    state.counters["longest_ui_stall_ms"] = longest;
}

void BM_ShowJsonInPretty(benchmark::State& state)
{
    measureShowing(state, responseWith(jsonBody(kJsonBytes), "application/json"));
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
    measureShowing(state, responseWith(textBody(50 << 20), "text/plain"));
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
