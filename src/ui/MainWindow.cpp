#include "ui/MainWindow.h"

#include <QLabel>

namespace brindlet {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Brindlet"));
    resize(kDefaultWidth, kDefaultHeight);

    auto* root = new QLabel(this);
    root->setObjectName(QStringLiteral("root"));
    setCentralWidget(root);
}

} // namespace brindlet
