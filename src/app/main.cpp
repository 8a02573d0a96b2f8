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
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// The core's notices, shown by the window's toasts once the window is built: the core comes
// first, so the stored state is read while the window is being built.
class NoticesForWindow final : public brindlet::Notifier {
public:
    void showOn(brindlet::ToastOverlay& toasts)
    {
        m_toasts = &toasts;
        m_shown = true;
        for (brindlet::Notice& notice : std::exchange(m_waiting, {}))
            toasts.notify(std::move(notice));
    }

    void notify(brindlet::Notice notice) override
    {
        // Once the window is gone, as the core winds down, there is nobody left to tell.
        if (m_toasts)
            m_toasts->notify(std::move(notice));
        else if (!m_shown)
            m_waiting.push_back(std::move(notice));
    }

private:
    QPointer<brindlet::ToastOverlay> m_toasts;
    bool m_shown = false;
    std::vector<brindlet::Notice> m_waiting;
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

    NoticesForWindow notices;
    brindlet::AppCore core(&app, std::move(dataDir), notices, [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    core.beginRestore();
    brindlet::MainWindow window;
    notices.showOn(*window.toasts());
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
