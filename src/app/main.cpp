#include "core/host/DataDir.h"
#include "ui/AppCore.h"
#include "ui/AppRoot.h"
#include "ui/MainWindow.h"
#include "ui/ToastOverlay.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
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
    brindlet::AppRoot root(window, core);
    root.start();
    window.show();
    if (!window.isVisible()) {
        std::fprintf(stderr, "Brindlet could not open its main window.\n");
        return 1;
    }
    return QApplication::exec();
}
