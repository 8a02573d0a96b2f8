/*
 * Asks for the name and value of one variable, to add or to edit it. Both fields feed a check that
 * enables the OK button, and submit() passes the input to the callback, which decides whether the
 * dialog closes. Storing the variable is left to that callback.
 */
#include "ui/environments/VariableDialog.h"

#include "ui/collections/DialogParts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Names and values are typed exactly: no completion or correction gets in between.
QLineEdit* plainField(const QString& text, const QString& objectName, const QString& placeholder)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // These are requests to the input method, such as an on-screen keyboard; ImhSensitiveData also
    // asks it not to remember what was typed.
    field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    return field;
}

} // namespace

// `editing` sets the title and the field that starts with focus and selection: the value when
// editing, the name when adding.
VariableDialog::VariableDialog(
    bool editing, const QString& name, const QString& value, Submit submit, QWidget* parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
    , m_name(plainField(name, QStringLiteral("variableNameField"), tr("Enter variable name")))
    , m_value(plainField(value, QStringLiteral("variableValueField"), tr("Enter variable value")))
{
    setObjectName(QStringLiteral("variableDialog"));
    setWindowTitle(editing ? tr("Edit Variable") : tr("Add Variable"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(dialog::labelled(tr("Name"), m_name));
    layout->addWidget(dialog::labelled(tr("Value"), m_value));

    QPushButton* ok = nullptr;
    layout->addLayout(dialog::buttons(this, tr("OK"), QStringLiteral("variableOkButton"), &ok));
    // Only the name is trimmed for the test: a name of spaces keeps OK disabled, while a value of
    // spaces is accepted.
    const auto updateOk
        = [this, ok] { ok->setEnabled(!m_name->text().trimmed().isEmpty() && !m_value->text().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, updateOk);
    connect(m_value, &QLineEdit::textChanged, this, updateOk);
    // Text given to the fields when they were made sent no signal to this check, so the first
    // state is set by hand.
    updateOk();
    connect(ok, &QPushButton::clicked, this, &VariableDialog::submit);
    (editing ? m_value : m_name)->setFocus();
    (editing ? m_value : m_name)->selectAll();
}

// Repeats the button's check, so a direct call with empty input does nothing. " host " is handed
// on as "host", but the value goes out exactly as typed.
void VariableDialog::submit()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_value->text().isEmpty())
        return;
    if (m_submit(name, m_value->text()))
        accept();
}

} // namespace brindlet
