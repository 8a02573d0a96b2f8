#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brindlet {

class Diagnostics;
class Spinner;

/// Shows the diagnostics' rows with their status marks, the "Run Tests" button and the verdict.
class DiagnosticsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsPanel(Diagnostics& diagnostics, QWidget* parent = nullptr);

private:
    void refresh();

    Diagnostics& m_diagnostics;
    QPushButton* m_run = nullptr;
    Spinner* m_spinner = nullptr;
    QWidget* m_intro = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_verdict = nullptr;
};

} // namespace brindlet
