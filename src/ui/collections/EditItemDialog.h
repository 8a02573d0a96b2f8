#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace brindlet {

/// Renames a collection, folder or request (and sets the description of the first two). It
/// stays open while `submit` refuses the values, so the user can correct them.
class EditItemDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the values were taken.
    using Submit = std::function<bool(const QString& name, const QString& description)>;

    /// `kind` is "collection", "folder" or "request"; without a description there is no field.
    EditItemDialog(const QString& kind, const QString& name, const std::optional<QString>& description,
        Submit submit, QWidget* parent = nullptr);

    void submit();

private:
    Submit m_submit;
    QLineEdit* m_name;
    QPlainTextEdit* m_description = nullptr;
};

} // namespace brindlet
