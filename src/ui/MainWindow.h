#pragma once

#include <QMainWindow>

namespace brindlet {

/// The one main window of the desktop program.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1200;
    static constexpr int kDefaultHeight = 800;

    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace brindlet
