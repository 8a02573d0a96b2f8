#pragma once

#include "core/model/TextMap.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace brindlet {

class CollectionVariablesTable;

/// Renames a collection, folder or request (and sets the description and variables of the first
/// two). It stays open while `submit` refuses the values, so the user can correct them.
class EditItemDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the values were taken.
    using Submit
        = std::function<bool(const QString& name, const QString& description, const TextMap& variables)>;

    /// `kind` is "collection", "folder" or "request"; without a description or variables there
    /// is no field for them.
    EditItemDialog(const QString& kind, const QString& name, const std::optional<QString>& description,
        const std::optional<TextMap>& variables, Submit submit, QWidget* parent = nullptr);

    void submit();

private:
    Submit m_submit;
    QLineEdit* m_name;
    QPlainTextEdit* m_description = nullptr;
    CollectionVariablesTable* m_variables = nullptr;
};

} // namespace brindlet
