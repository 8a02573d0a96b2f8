#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace brindlet {

/// "Add Variable" or "Edit Variable": a name and a value, both required. It stays open while
/// `submit` refuses them.
class VariableDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the dialog may close.
    using Submit = std::function<bool(const QString& name, const QString& value)>;

    /// `editing` chooses the title; the fields start with `name` and `value`.
    VariableDialog(
        bool editing, const QString& name, const QString& value, Submit submit, QWidget* parent = nullptr);

    void submit();

private:
    Submit m_submit;
    QLineEdit* m_name;
    QLineEdit* m_value;
};

} // namespace brindlet
