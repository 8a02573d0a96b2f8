#include "app/AllocatorTuning.h"
#include "core/host/DataDir.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/MainWindow.h"
#include "ui/Screens.h"
#include "ui/ToastOverlay.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// For start-up measurements: ends the program once the window has painted the restored state,
// printing how long that took since the program started.
class QuitAfterFirstPaint final : public QObject {
public:
    QuitAfterFirstPaint(QWidget& window, std::chrono::steady_clock::time_point startedAt)
        : QObject(&window)
        , m_window(window)
        , m_startedAt(startedAt)
    {
        window.installEventFilter(this);
    }

    void restored()
    {
        m_restored = true;
        m_window.update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a paint after the restore shows the user's state.
        if (event->type() == QEvent::Paint && m_restored)
            QTimer::singleShot(0, this, [this] { quit(); }); // after the paint in progress
        return QObject::eventFilter(watched, event);
    }

private:
    void quit()
    {
        if (m_quitting)
            return;
        m_quitting = true;
        const auto elapsed = std::chrono::steady_clock::now() - m_startedAt;
        std::printf("first paint: %lld ms\n",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
        std::fflush(stdout);
        QApplication::quit();
    }

    QWidget& m_window;
    std::chrono::steady_clock::time_point m_startedAt;
    bool m_quitting = false;
    bool m_restored = false;
};

} // namespace

int main(int argc, char* argv[])
{
    const auto startedAt = brindlet::tuneAllocator(argv);
    QApplication::setApplicationName(QStringLiteral("Brindlet"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLET_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("brindlet.dev"));
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/brindlet.svg")));

    auto dataDir = brindlet::resolveDataDir([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!dataDir)
        std::fprintf(stderr,
            "Brindlet found no home folder for its data (set HOME or BRINDLET_DATA_DIR); "
            "nothing will be saved.\n");

    brindlet::MainWindow window;
    brindlet::AppCore core(&app, std::move(dataDir), *window.toasts(), [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    brindlet::AppRoot root(window, core, brindlet::installScreens);
    QuitAfterFirstPaint* quitWatcher = nullptr;
    if (QApplication::arguments().contains(QStringLiteral("--quit-after-first-paint")))
        quitWatcher = new QuitAfterFirstPaint(window, startedAt);
    root.start([&window, quitWatcher] {
        if (!window.isVisible()) {
            std::fprintf(stderr, "Brindlet could not open its main window.\n");
            QApplication::exit(1);
            return;
        }
        if (quitWatcher)
            quitWatcher->restored();
    });
    return QApplication::exec();
}
