// Importing a 10 MB OpenAPI document through the "Import" dialog, as a user drops it: the longest
// time the GUI thread stops answering, against the same conversion called directly on the
// calling thread (what the window would freeze for if the dialog converted on it).
#include "core/model/Json.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/transfer/CollectionConversion.h"
#include "ui/transfer/CollectionImportTab.h"
#include "ui/transfer/ImportDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>

using namespace brindlet;

namespace {

// The generated document is written to a file and imported through the dialog while a timer on the
// same thread records how long the event loop goes without a tick. A nested event loop keeps that
// thread serving events until the tab stops running; then the same text is converted directly for
// comparison, and the imported collections are deleted. The dialog and its core are shared by all
// iterations, so this clean-up is what keeps one import from adding to the next. The time per
// iteration is the whole import, while the stall and the reference appear as counters.
constexpr std::size_t kDocumentBytes = 10'000'000;

// Operations over a few shared schemas, with long descriptions, until the text reaches 10 MB.
const std::string& openApiText()
{
    static const std::string text = [] {
        Json document = { { "openapi", "3.0.3" }, { "info", { { "title", "Large API" } } },
            { "servers", { { { "url", "https://api.example.com/v1" } } } } };
        const Json schema = { { "type", "object" },
            { "properties",
                { { "id", { { "type", "integer" } } }, { "name", { { "type", "string" } } },
                    { "tags", { { "type", "array" }, { "items", { { "type", "string" } } } } } } } };
        document["components"]["schemas"]["Item"] = schema;
        const std::string prose(1800, 'x');
        // This reference points into `document`, so nothing else is added to the document's top
        // level while the loop uses it.
        Json& paths = document["paths"];
        // Measuring the size means writing out the whole document, so it is done once per 50
        // resources. Each batch adds 100 operations with 1800 characters of prose, at least
        // 180,000 bytes, so at most 56 batches are needed.
        for (int i = 0; document.dump().size() < kDocumentBytes; i += 50) {
            for (int j = i; j < i + 50; ++j) {
                const std::string path = "/resource" + std::to_string(j) + "/{id}";
                for (const char* method : { "get", "post" }) {
                    // The remainder spreads the resources over 20 tags: resources 0, 20 and 40 all
                    // carry "group0".
                    Json operation = { { "tags", { "group" + std::to_string(j % 20) } },
                        { "summary", std::string(method) + " resource " + std::to_string(j) },
                        { "description", prose },
                        { "parameters",
                            { { { "name", "id" }, { "in", "path" }, { "required", true } },
                                { { "name", "limit" }, { "in", "query" }, { "example", "10" } } } } };
                    // Converted to a string because comparing two C strings with == would compare
                    // their addresses.
                    if (std::string(method) == "post")
                        operation["requestBody"]["content"]["application/json"]["schema"]["$ref"]
                            = "#/components/schemas/Item";
                    paths[path][method] = std::move(operation);
                }
            }
        }
        return document.dump();
    }();
    return text;
}

QApplication& application()
{
    // QApplication keeps references to argc and argv for its whole life, so they have to be
    // static. The platform variable is set before construction because it is read there;
    // "offscreen" needs no display.
    static int argc = 1;
    static char name[] = "bench_import_dialog";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class SilentNotifier final : public Notifier {
public:
    void notify(Notice) override { }
};

// Ticks every millisecond on the GUI thread and keeps the longest gap between two ticks.
class StallProbe {
public:
    StallProbe()
    {
        // A coarse timer may shift its ticks to save wake-ups, which would blur gaps of a few
        // milliseconds.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // The handler captures `this`, so a probe has to stay where it was constructed. A tick can
        // only arrive when the event loop runs, so the time since the last one includes whatever
        // blocked the thread.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        // Counts the gap still open at the end; a stall lasting until stop() has no later tick to
        // record it. The result is in milliseconds: 12,500,000 ns gives 12.5.
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        return static_cast<double>(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

void BM_ImportDialog_OpenApi10MB_LongestStall(benchmark::State& state)
{
    // Has to come before any widget is created, since Qt requires an application object first.
    application();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large-openapi.json"));
    {
        // The inner scope closes the file, which flushes it, before the import reads it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(openApiText().data(), static_cast<qint64>(openApiText().size()));
    }
    QObject context;
    SilentNotifier notifier;
    AppCore core(&context, std::nullopt, notifier, [](std::string_view) {});
    QWidget window;
    ImportDialog dialog(core, &window);
    dialog.show();
    CollectionImportTab* tab = dialog.collectionTab();
    StallProbe probe;
    double longestStallMs = 0;
    double referenceMs = 0;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        // Started before importFile() so that work the call does on this thread before returning
        // counts as a stall.
        probe.start();
        tab->importFile(path);
        QEventLoop loop;
        QTimer poll;
        // Checks every 2 ms whether the import is over, which adds up to about that much to the
        // measured time. Quitting from a timer also covers an import that finished before exec(),
        // where an earlier quit() would have no effect.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!tab->running())
                loop.quit();
        });
        poll.start(2);
        loop.exec();
        const double stall = probe.stop();
        // UseManualTime makes the library take this value, in seconds, in place of its own clock.
        state.SetIterationTime(static_cast<double>(total.nsecsElapsed()) / 1e9);
        longestStallMs = std::max(longestStallMs, stall);

        state.PauseTiming();
        QElapsedTimer direct;
        direct.start();
        benchmark::DoNotOptimize(convertCollectionText(openApiText(), "unknown"));
        // The largest value is kept on both sides, so the ratio below compares worst case with
        // worst case.
        referenceMs = std::max(referenceMs, static_cast<double>(direct.nsecsElapsed()) / 1e6);
        dialog.reject();
        // Loops over a copy, because each deletion changes the list held by the store.
        for (const Collection& added : std::vector(core.store().state().collection.collections))
            core.store().dispatch(ops::collection::DeleteCollection { added.id });
        state.ResumeTiming();
    }
    state.counters["doc_MB"] = static_cast<double>(openApiText().size()) / 1e6;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["reference_direct_ms"] = referenceMs;
    // Below 1 the window was blocked for less time than a direct conversion takes: a 5 ms stall
    // against 100 ms gives 0.05.
    state.counters["stall_x_reference"] = longestStallMs / referenceMs;
}
// The count is fixed at three, so the library does not search for one by repeating this slow
// set-up.
BENCHMARK(BM_ImportDialog_OpenApi10MB_LongestStall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
