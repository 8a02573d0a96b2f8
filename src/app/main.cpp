#include "ui/MainWindow.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral("Brindlet"));
    QApplication::setApplicationVersion(QStringLiteral(BRINDLET_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("brindlet.dev"));
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/brindlet.svg")));

    brindlet::MainWindow window;
    window.show();
    if (!window.isVisible()) {
        std::fprintf(stderr, "Brindlet could not open its main window.\n");
        return 1;
    }
    return QApplication::exec();
}
