#pragma once

#include <QDialog>

#include <optional>

namespace brindlet {

/// Asks before a destructive action: a title, a text and a dangerous button beside "Cancel".
/// "Cancel" holds the focus, so Enter or Escape never destroy anything by accident.
class ConfirmDialog final : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(
        const QString& title, const QString& text, const QString& confirmLabel, QWidget* parent = nullptr);

    /// True when the user pressed the dangerous button.
    static bool ask(QWidget* parent, const QString& title, const QString& text, const QString& confirmLabel);
    /// Tests answer the next `ask` with `confirm` instead of showing the dialog.
    static void setNextAnswer(bool confirm);

private:
    static std::optional<bool> s_nextAnswer;
};

} // namespace brindlet
