#pragma once

#include <QDialog>

class QVBoxLayout;

namespace brindlet {

/// "Quick Tour": five steps with a progress bar, "Previous" and "Next", and "Skip Tour" or
/// "Get Started", which complete it. Closing only hides it; every opening starts at step 1.
class QuickTour final : public QDialog {
    Q_OBJECT
public:
    explicit QuickTour(QWidget* parent = nullptr);

    /// Shows step 1.
    void start();
    int step() const { return m_step; }

Q_SIGNALS:
    /// "Get Started" or "Skip Tour" was pressed.
    void completed();

private:
    void showStep(int step);
    QWidget* buildStep(int step);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
    int m_step = 0;
};

} // namespace brindlet
