#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brindlet {

class Diagnostics;
class DiagnosticsPanel;
class Notifier;

/// "Help": questions and answers by category with a search, the way to the tour and the
/// documentation, a few tips, and the network diagnostics.
class HelpDialog final : public QDialog {
    Q_OBJECT
public:
    /// `startTour`, when given, offers the tour: it closes the help and starts it.
    HelpDialog(Diagnostics& diagnostics, Notifier& notifier, std::function<void()> startTour,
        QWidget* parent = nullptr);

    /// The ids of the entries shown, in order.
    QStringList shownEntries() const;
    bool diagnosticsShown() const;

private:
    QWidget* buildExtras();
    void refresh();
    void toggleDiagnostics();

    Notifier& m_notifier;
    std::function<void()> m_startTour;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_entries = nullptr;
    QLabel* m_noMatch = nullptr;
    QWidget* m_extras = nullptr;
    DiagnosticsPanel* m_diagnostics = nullptr;
    QPushButton* m_diagnosticsToggle = nullptr;
    QStringList m_shown;
};

} // namespace brindlet
