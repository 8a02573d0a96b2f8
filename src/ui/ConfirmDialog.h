#pragma once

#include <QDialog>

#include <optional>

namespace brindlet {

/// Asks before a destructive action: a title, a text and a dangerous button beside "Cancel".
/// "Cancel" holds the focus, so Enter or Escape never destroy anything by accident. Asking
/// whether to save offers "Save", the dangerous "Don't Save" and "Cancel".
class ConfirmDialog final : public QDialog {
    Q_OBJECT
public:
    /// The answer to `askToSave`.
    enum class SaveChoice { Save, DontSave, Cancel };

    /// With a `saveLabel`, the dialog asks whether to save: that button comes last and accepts,
    /// the dangerous one ends the dialog with `kDiscarded`.
    ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
        QWidget* parent = nullptr, const QString& saveLabel = {});

    /// True when the user pressed the dangerous button.
    static bool ask(QWidget* parent, const QString& title, const QString& text, const QString& confirmLabel);
    /// Tests answer the next `ask` with `confirm` instead of showing the dialog.
    static void setNextAnswer(bool confirm);

    static SaveChoice askToSave(QWidget* parent, const QString& title, const QString& text);
    /// Tests answer the next `askToSave` with `choice` instead of showing the dialog.
    static void setNextSaveChoice(SaveChoice choice);

    static constexpr int kDiscarded = 2;

private:
    static std::optional<bool> s_nextAnswer;
    static std::optional<SaveChoice> s_nextSaveChoice;
};

} // namespace brindlet
