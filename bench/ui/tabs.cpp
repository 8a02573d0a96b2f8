// Switching between request tabs, offscreen: 20 open tabs, each with a 1 MB JSON response of
// its own, in the real tab bar, editor and response pane. "switch_ms" is how long one switch
// holds the UI thread (a frame at 60 Hz is 16.7 ms), "body_shown_ms" how long until the new
// tab's body is on screen (its preparation runs on a worker meanwhile). The reference switches
// a stack of 20 plain text views holding the same bodies.

#include "support/ScreenBenchmarkMain.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/RequestEditor.h"
#include "ui/ResponseViewer.h"
#include "ui/SendController.h"
#include "ui/WorkspacePanel.h"
#include "ui/tabs/RequestTabBar.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {
namespace {

constexpr int kTabs = 20;
constexpr std::size_t kBodyBytes = 1'000'000;

class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

std::string jsonBody(int seed)
{
    std::string body = "[";
    for (int i = 0; body.size() < kBodyBytes; ++i)
        body += (i == 0 ? "" : ",") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"user )"
            + std::to_string(i + seed) + R"(","active":true,"tags":["a","b"]})";
    return body + "]";
}

Response jsonResponse(int seed)
{
    Response response;
    response.body = jsonBody(seed);
    response.metadata.status = 200;
    response.metadata.headers = Json { { "content-type", "application/json" } };
    return response;
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The work area as the program builds it, with 20 tabs that each got a response.
struct WorkArea {
    WorkArea()
        : core(QCoreApplication::instance(), std::nullopt, notifier, [](std::string_view) {})
        , sends(core)
    {
        auto* layout = new QVBoxLayout(&window);
        tabs = new RequestTabBar(core);
        auto* editor = new RequestEditor(core, sends);
        panel = new WorkspacePanel(core, sends, editor);
        layout->addWidget(tabs);
        layout->addWidget(panel, 1);
        window.resize(1200, 800);
        window.show();
        for (int t = 0; t < kTabs; ++t) {
            if (t > 0)
                core.store().dispatch(ops::request::NewTab {});
            core.store().dispatch(
                ops::request::SetUrl { "https://api.example.test/users/" + std::to_string(t) });
            sends.showOutcome(jsonResponse(t));
            waitForBody();
        }
    }

    void waitForBody()
    {
        while (panel->viewer()->isPreparingBody())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    SilentNotifier notifier;
    AppCore core;
    SendController sends;
    QWidget window;
    RequestTabBar* tabs;
    WorkspacePanel* panel;
};

void BM_SwitchBetween20TabsWith1MbResponses(benchmark::State& state)
{
    WorkArea area;
    double worst = 0;
    double worstShown = 0;
    double total = 0;
    int switches = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        area.tabs->activateNeighbour(1);
        QCoreApplication::processEvents();
        area.window.repaint();
        const double held = msSince(timer);
        area.waitForBody();
        area.window.repaint();
        worst = std::max(worst, held);
        worstShown = std::max(worstShown, msSince(timer));
        total += held;
        ++switches;
    }
    state.counters["switch_ms"] = total / switches;
    state.counters["worst_switch_ms"] = worst;
    state.counters["body_shown_ms"] = worstShown;
}
BENCHMARK(BM_SwitchBetween20TabsWith1MbResponses)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReferenceSwitchBetween20PlainTextViews(benchmark::State& state)
{
    QStackedWidget stack;
    for (int t = 0; t < kTabs; ++t) {
        auto* view = new QPlainTextEdit;
        view->setReadOnly(true);
        view->setPlainText(QString::fromStdString(jsonBody(t)));
        stack.addWidget(view);
    }
    stack.resize(1200, 800);
    stack.show();
    QCoreApplication::processEvents();
    double worst = 0;
    double total = 0;
    int switches = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        stack.setCurrentIndex((stack.currentIndex() + 1) % kTabs);
        QCoreApplication::processEvents();
        stack.repaint();
        const double held = msSince(timer);
        worst = std::max(worst, held);
        total += held;
        ++switches;
    }
    state.counters["switch_ms"] = total / switches;
    state.counters["worst_switch_ms"] = worst;
}
BENCHMARK(BM_ReferenceSwitchBetween20PlainTextViews)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
} // namespace brindlet

int main(int argc, char** argv)
{
    return brindlet::runScreenBenchmarks(argc, argv);
}
