/*
 * Builds the form that turns one response value into an environment variable and writes it through
 * the store. The constructor fills the widgets from the value, its key and the environments known
 * at that moment; the list is not refreshed later. The Save button calls save(), which checks the
 * input, dispatches the change and reports the result through the notifier, and it closes the
 * dialog only when save() answers true.
 */
#include "ui/response/SaveVariableDialog.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/response/ResponseFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

SaveVariableDialog::SaveVariableDialog(
    Store& store, Notifier& notifier, const QString& value, const QString& key, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_notifier(notifier)
    , m_value(value)
    , m_name(new QLineEdit(this))
    , m_usage(new QLabel(this))
    , m_environment(new QComboBox(this))
{
    setObjectName(QStringLiteral("saveVariableDialog"));
    setWindowTitle(tr("Save to Environment Variable"));
    setFixedWidth(450);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);
    auto* intro
        = new QLabel(tr("Save this value to an environment variable for use in other requests."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(6);
    // This field only displays the value; save() writes m_value.
    auto* valueField = new QLineEdit(value, this);
    valueField->setObjectName(QStringLiteral("variableValue"));
    valueField->setReadOnly(true);
    // A long value is shown from its beginning rather than from its end.
    valueField->setCursorPosition(0);
    form->addRow(tr("Value"), valueField);

    m_name->setObjectName(QStringLiteral("variableName"));
    m_name->setPlaceholderText(tr("e.g., ACCESS_TOKEN"));
    m_usage->setObjectName(QStringLiteral("variableUsage"));
    m_usage->setProperty("role", QStringLiteral("hint"));
    m_usage->setTextFormat(Qt::PlainText);
    // Connected before the name is set below, so the hint is filled from the proposed name
    // straight away.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& name) {
        m_usage->setText(tr("Use as: ") + QStringLiteral("{{") + name + QStringLiteral("}}"));
    });
    m_name->setText(variableNameFor(key));
    auto* nameBox = new QVBoxLayout;
    nameBox->setSpacing(4);
    nameBox->addWidget(m_name);
    nameBox->addWidget(m_usage);
    form->addRow(tr("Variable Name"), nameBox);

    m_environment->setObjectName(QStringLiteral("variableEnvironment"));
    m_environment->setPlaceholderText(tr("Select environment"));
    const EnvironmentState& environments = store.state().environment;
    // -1 leaves the box without a choice, so save() asks for one; otherwise the first environment
    // stands unless an active one is found. count() is read before addItem(), so it equals the
    // index the new entry gets.
    int preselected = environments.environments.empty() ? -1 : 0;
    for (const Environment& environment : environments.environments) {
        const bool active = environments.activeEnvironmentId == environment.id;
        if (active)
            preselected = m_environment->count();
        m_environment->addItem(
            QString::fromStdString(environment.name) + (active ? tr(" (Active)") : QString()),
            QString::fromStdString(environment.id));
    }
    m_environment->setCurrentIndex(preselected);
    form->addRow(tr("Environment"), m_environment);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveVariableButton"));
    saveButton->setProperty("role", QStringLiteral("primary"));
    saveButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("saveVariableCancel"));
    // The dialog stays open after a refusal, with what was typed still in place.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_name->setFocus();
}

bool SaveVariableDialog::save()
{
    const QString typed = m_name->text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        m_notifier.notify(Notice(NoticeKind::Error, tr("Please enter a variable name").toStdString()));
        return false;
    }
    const int index = m_environment->currentIndex();
    if (index < 0) {
        m_notifier.notify(Notice(NoticeKind::Error, tr("Please select an environment").toStdString()));
        return false;
    }
    // The id travels as item data because the shown text may carry an " (Active)" suffix.
    const std::string id = m_environment->itemData(index).toString().toStdString();
    m_store.dispatch(ops::environment::AddVariable { id, name.toStdString(), m_value.toStdString() });
    // The word "environment" stands in when no entry in the state has this id after the dispatch.
    QString environmentName = tr("environment");
    for (const Environment& environment : m_store.state().environment.environments) {
        if (environment.id == id)
            environmentName = QString::fromStdString(environment.name);
    }
    // Both values go to one arg() call, so a "%2" inside the name is not taken for a placeholder.
    m_notifier.notify(
        Notice(NoticeKind::Success, tr("Saved \"%1\" to %2").arg(typed, environmentName).toStdString()));
    // Emptying the name makes a second save() on the same dialog stop at the first check until a
    // new name is typed.
    m_name->clear();
    return true;
}

} // namespace brindlet
