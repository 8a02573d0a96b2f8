/*
 * Builds a form for a new environment and turns its rows into one store operation. The constructor
 * lays out the name field, the row area and the buttons, then adds a first filled-in row. addRow
 * and removeRow keep the widgets on screen and m_rowList in step, and both refresh the remove
 * buttons afterwards. Nothing reaches the store until submit has accepted the name; a refusal
 * shows a notice and leaves the dialog open with what was typed.
 */
#include "ui/environments/CreateEnvironmentDialog.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"
#include "ui/editor/FormParts.h"
#include "ui/environments/EnvironmentMessages.h"
#include "ui/environments/EnvironmentNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

CreateEnvironmentDialog::CreateEnvironmentDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_name(environmentNameField(tr("Development")))
{
    setObjectName(QStringLiteral("createEnvironmentDialog"));
    setWindowTitle(tr("Create New Environment"));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    layout->addWidget(dialog::labelled(tr("Name"), m_name));
    m_name->setFocus();

    auto* variables = new QWidget;
    auto* column = new QVBoxLayout(variables);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QLabel(tr("Initial Variables (Optional)"));
    title->setProperty("role", QStringLiteral("fieldLabel"));
    column->addWidget(title);
    auto* hint = new QLabel(tr("You can add more variables later"));
    hint->setProperty("role", QStringLiteral("hint"));
    column->addWidget(hint);
    // addRow inserts into this inner layout, so it has to exist before the first row is added; the
    // Add button stays below the rows as they grow.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    auto* add = new QPushButton(
        ThemedIconEngine::icon(QStringLiteral("plus"), IconTone::Secondary), tr("Add Variable"));
    add->setObjectName(QStringLiteral("addVariableRowButton"));
    add->setProperty("role", QStringLiteral("dashed"));
    // In a dialog, push buttons are auto-default, and Enter in a text field could then add a row
    // instead of confirming.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { addRow()->setFocus(); });
    column->addWidget(add);
    layout->addWidget(variables);

    layout->addWidget(form::box(QStringLiteral("info"), QString(),
        tr("Tip: Use environments to easily switch between development, staging, and production APIs"),
        QStringLiteral("createEnvironmentTip")));

    // The helper hands back the confirming button through the pointer, so the connection can only
    // be made after this call.
    QPushButton* ok = nullptr;
    layout->addLayout(
        dialog::buttons(this, tr("Create Environment"), QStringLiteral("createEnvironmentOkButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &CreateEnvironmentDialog::submit);

    addRow(QStringLiteral("baseUrl"), QStringLiteral("https://api.example.com"));
}

// Returns the name field so that the caller can place the cursor there, as the Add button does;
// the constructor ignores it and leaves the focus on the environment's name.
QLineEdit* CreateEnvironmentDialog::addRow(const QString& name, const QString& value)
{
    Row row;
    row.widget = new QWidget;
    row.widget->setObjectName(QStringLiteral("variableRow"));
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    row.name = new QLineEdit(name);
    row.name->setObjectName(QStringLiteral("rowNameField"));
    row.name->setPlaceholderText(tr("Variable name"));
    row.value = new QLineEdit(value);
    row.value->setObjectName(QStringLiteral("rowValueField"));
    row.value->setPlaceholderText(tr("Value"));
    for (QLineEdit* field : { row.name, row.value })
        field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    row.remove = new QToolButton;
    row.remove->setObjectName(QStringLiteral("removeRowButton"));
    row.remove->setIcon(ThemedIconEngine::icon(QStringLiteral("trash"), IconTone::Error));
    row.remove->setToolTip(tr("Remove Variable"));
    row.remove->setAccessibleName(tr("Remove Variable"));
    // The row is identified by its widget pointer, because the local Row is copied into the list
    // and an index would shift when earlier rows go.
    QWidget* widget = row.widget;
    connect(row.remove, &QToolButton::clicked, this, [this, widget] { removeRow(widget); });
    // Spare width is shared 2 to 3 between name and value; the remove button keeps its own size.
    line->addWidget(row.name, 2);
    line->addWidget(row.value, 3);
    line->addWidget(row.remove);
    m_rows->addWidget(row.widget);
    m_rowList.append(row);
    updateRemoveButtons();
    return row.name;
}

// Refuses to remove the only row, even though its button is hidden then.
void CreateEnvironmentDialog::removeRow(QWidget* widget)
{
    if (m_rowList.size() <= 1)
        return;
    // The entry leaves the list before its widget goes, so submit cannot read fields that are
    // being deleted.
    m_rowList.removeIf([widget](const Row& row) { return row.widget == widget; });
    widget->hide();
    // The click comes from a button inside this widget, so deletion waits until its handler has
    // returned; hiding closes the gap at once.
    widget->deleteLater();
    updateRemoveButtons();
}

// Has to run after each change in the number of rows: going from one to two shows both buttons,
// and going back hides the one that is left.
void CreateEnvironmentDialog::updateRemoveButtons()
{
    // The last row stays: it is where the next variable is typed.
    for (const Row& row : m_rowList)
        row.remove->setVisible(m_rowList.size() > 1);
}

// The name is trimmed before both checks, so blanks alone count as empty and " Dev " is compared
// and stored as "Dev".
void CreateEnvironmentDialog::submit()
{
    const QString name = m_name->text().trimmed();
    Notifier& notifier = m_core.notifier();
    if (name.isEmpty()) {
        notifier.notify(Notice(NoticeKind::Warning, tr("Please enter an environment name").toStdString()));
        return;
    }
    if (environmentNameTaken(m_core.store().state().environment, name)) {
        notifier.notify(
            Notice(NoticeKind::Error, environmentMessages::environmentExists(name).toStdString()));
        return;
    }
    TextMap variables;
    // A row with a blank name is skipped whatever its value, while a named row with an empty value
    // is kept.
    for (const Row& row : m_rowList) {
        if (!row.name->text().trimmed().isEmpty())
            variables.set(row.name->text().toStdString(), row.value->text().toStdString());
    }
    m_core.store().dispatch(ops::environment::AddEnvironment { name.toStdString(), std::move(variables) });
    notifier.notify(Notice(NoticeKind::Success, environmentMessages::environmentCreated(name).toStdString()));
    accept();
}

} // namespace brindlet
