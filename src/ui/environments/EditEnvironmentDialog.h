#pragma once

#include "core/model/TextMap.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace brindlet {

/// What the edit dialog's buttons ask for: keep the name, or keep it and go on to the variables.
enum class EditEnvironmentChoice { Save, ManageVariables };

/// "Edit Environment": the name of a new or existing environment above a read-only list of its
/// variables, with a link to manage them. It stays open while `submit` refuses the name.
class EditEnvironmentDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the dialog may close.
    using Submit = std::function<bool(const QString& name, EditEnvironmentChoice choice)>;

    EditEnvironmentDialog(
        const QString& name, const TextMap& variables, Submit submit, QWidget* parent = nullptr);

    void submit(EditEnvironmentChoice choice);

private:
    QWidget* variablesList(const TextMap& variables);

    Submit m_submit;
    QLineEdit* m_name;
};

} // namespace brindlet
