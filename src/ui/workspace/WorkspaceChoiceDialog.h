#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QPushButton;

namespace brindlet {

/// One button of a `WorkspaceChoiceDialog`: its object name (what `chosen` reports), its text
/// and its look ("primary", "danger" or plain).
struct ChoiceButton {
    QString objectName;
    QString text;
    QString role;
};

/// The workspace indicator's questions: a title, a few paragraphs and a row of buttons after
/// "Cancel". It stays open while the chosen action runs; the caller closes it.
class WorkspaceChoiceDialog final : public QDialog {
    Q_OBJECT
public:
    WorkspaceChoiceDialog(const QString& title, const QStringList& paragraphs,
        const std::vector<ChoiceButton>& buttons, QWidget* parent = nullptr);

    /// Keeps the buttons from being pressed again while an action runs.
    void setBusy(bool busy);

Q_SIGNALS:
    void chosen(const QString& objectName);

private:
    std::vector<QPushButton*> m_buttons;
};

} // namespace brindlet
