/*
 * Collects a new name and, where offered, a description and variables, and hands them to a
 * callback that decides whether the dialog may close. The constructor fixes which fields exist,
 * and `submit` later tells them apart by their null pointers. No validation happens here.
 */
#include "ui/collections/EditItemDialog.h"

#include "ui/collections/CollectionVariablesTable.h"
#include "ui/collections/DialogParts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

EditItemDialog::EditItemDialog(const QString& kind, const QString& name,
    const std::optional<QString>& description, const std::optional<TextMap>& variables, Submit submit,
    QWidget* parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
    , m_name(new QLineEdit(name))
{
    setObjectName(QStringLiteral("editItemDialog"));
    setWindowTitle(tr("Edit %1").arg(kind));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    m_name->setObjectName(QStringLiteral("editNameField"));
    m_name->setPlaceholderText(tr("Enter name"));
    layout->addWidget(dialog::labelled(tr("Name"), m_name));
    // Only a missing value leaves the field out; an empty description still gets an empty field to
    // fill in.
    if (description) {
        m_description = dialog::multiLine(
            QStringLiteral("editDescriptionField"), tr("Enter description (optional)"), 4);
        m_description->setPlainText(*description);
        layout->addWidget(dialog::labelled(tr("Description"), m_description));
    }
    if (variables) {
        m_variables = new CollectionVariablesTable(*variables);
        layout->addWidget(dialog::labelled(tr("Variables"), m_variables));
    }

    QPushButton* ok = nullptr;
    layout->addLayout(dialog::buttons(this, tr("OK"), QStringLiteral("editOkButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &EditItemDialog::submit);
    m_name->selectAll();
    m_name->setFocus();
}

// The name is passed untrimmed. A field that was not offered arrives as an empty value, just like
// one the user cleared, so the callback must know which fields it asked for. `m_submit` must hold
// a callable, since calling an empty `std::function` throws.
void EditItemDialog::submit()
{
    if (m_submit(m_name->text(), m_description != nullptr ? m_description->toPlainText() : QString(),
            m_variables != nullptr ? m_variables->variables() : TextMap {}))
        accept();
}

} // namespace brindlet
