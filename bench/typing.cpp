// Typing in the request editor, offscreen: each key press handled and the editor painted, in the
// URL field and in a JSON body of 1 MB. The figure that matters is "worst_key_ms", the longest a
// single key held the UI thread (a frame at 60 Hz is 16.7 ms); the reference types the same keys
// into a bare QLineEdit and a bare QPlainTextEdit holding the same text.
#include "core/runtime/Notifier.h"
#include "core/state/RequestSection.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/RequestEditor.h"
#include "ui/SendController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <string>

namespace {

constexpr int kKeys = 40;
constexpr std::size_t kJsonBytes = 1'000'000;

class SilentNotifier final : public brindlet::Notifier {
public:
    void notify(brindlet::Notice) override { }
};

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_typing";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

std::string jsonBody()
{
    std::string body = "{\n  \"items\": [\n";
    for (int i = 0; body.size() < kJsonBytes; ++i)
        body += "    { \"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(i)
            + "\", \"active\": true },\n";
    return body + "    {}\n  ]\n}\n";
}

// Types `kKeys` letters into `target`, painting `window` after each as the event loop would, and
// answers the longest a key took in milliseconds.
double typeInto(QWidget* target, QWidget* window)
{
    target->setFocus();
    QCoreApplication::processEvents();
    double worst = 0;
    QElapsedTimer held;
    for (int i = 0; i < kKeys; ++i) {
        const QString text(QChar(u'a' + i % 26));
        held.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
        window->repaint();
        worst = std::max(worst, static_cast<double>(held.nsecsElapsed()) / 1e6);
    }
    return worst;
}

struct Editor {
    Editor()
        : core(&application(), std::nullopt, notifier, [](std::string_view) {})
        , sends(core)
        , editor(core, sends)
    {
        editor.resize(900, 800);
        editor.show();
    }

    SilentNotifier notifier;
    brindlet::AppCore core;
    brindlet::SendController sends;
    brindlet::RequestEditor editor;
};

void report(benchmark::State& state, double worst)
{
    state.counters["worst_key_ms"] = worst;
}

void BM_TypeInUrl(benchmark::State& state)
{
    Editor e;
    auto* url = e.editor.findChild<QLineEdit*>(QStringLiteral("urlInput"));
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, typeInto(url, &e.editor));
    report(state, worst);
}
BENCHMARK(BM_TypeInUrl)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TypeInJsonBody(benchmark::State& state)
{
    Editor e;
    e.core.store().dispatch(brindlet::ops::request::SetMethod { "POST" });
    e.core.store().dispatch(brindlet::ops::request::SetBodyType { "json" });
    e.core.store().dispatch(brindlet::ops::request::SetJsonBody { jsonBody() });
    auto* tabs = e.editor.findChild<QTabWidget*>(QStringLiteral("requestTabs"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("Body"))
            tabs->setCurrentIndex(i);
    }
    QCoreApplication::processEvents();
    QWidget* text = e.editor.findChild<QWidget*>(QStringLiteral("jsonBodyText"));
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, typeInto(text, &e.editor));
    report(state, worst);
}
BENCHMARK(BM_TypeInJsonBody)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReferenceTypeInLineEdit(benchmark::State& state)
{
    application();
    QLineEdit field;
    field.resize(600, 30);
    field.show();
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, typeInto(&field, &field));
    report(state, worst);
}
BENCHMARK(BM_ReferenceTypeInLineEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReferenceTypeInPlainText(benchmark::State& state)
{
    application();
    QPlainTextEdit text;
    text.setPlainText(QString::fromStdString(jsonBody()));
    text.resize(900, 700);
    text.show();
    double worst = 0;
    for (auto _ : state)
        worst = std::max(worst, typeInto(&text, &text));
    report(state, worst);
}
BENCHMARK(BM_ReferenceTypeInPlainText)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
