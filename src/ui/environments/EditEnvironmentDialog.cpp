/*
 * Shows an environment's name for editing above a preview of its variables, and leaves the
 * decision about the name to a callback. Both the OK button and the link end in submit, differing
 * only in the choice they pass on. The dialog closes only when the callback answers true, so a
 * refused name can be corrected in place. The variables are read once, during construction, and
 * are not part of what is submitted.
 */
#include "ui/environments/EditEnvironmentDialog.h"

#include "ui/collections/DialogParts.h"
#include "ui/environments/EnvironmentMessages.h"
#include "ui/environments/EnvironmentNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Greatest height of the variables preview in pixels; longer lists scroll.
constexpr int kListHeight = 180;

} // namespace

EditEnvironmentDialog::EditEnvironmentDialog(
    const QString& name, const TextMap& variables, Submit submit, QWidget* parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
    , m_name(environmentNameField(name))
{
    setObjectName(QStringLiteral("editEnvironmentDialog"));
    setWindowTitle(tr("Edit Environment"));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    layout->addWidget(dialog::labelled(tr("Name"), m_name));
    m_name->setFocus();
    layout->addWidget(variablesList(variables));

    auto* manage = new QPushButton(tr("Manage Variables →"));
    manage->setObjectName(QStringLiteral("manageVariablesButton"));
    manage->setProperty("role", QStringLiteral("link"));
    // Keeps Enter in the name field from following the link instead of pressing OK.
    manage->setAutoDefault(false);
    manage->setCursor(Qt::PointingHandCursor);
    // The constructor's parameter `submit` hides the method of the same name, so the method has to
    // be called through `this`.
    connect(manage, &QPushButton::clicked, this,
        [this] { this->submit(EditEnvironmentChoice::ManageVariables); });
    layout->addWidget(manage, 0, Qt::AlignLeft);

    QPushButton* ok = nullptr;
    layout->addLayout(dialog::buttons(this, tr("OK"), QStringLiteral("editEnvironmentOkButton"), &ok));
    connect(ok, &QPushButton::clicked, this, [this] { this->submit(EditEnvironmentChoice::Save); });
}

// The returned widget has no parent yet; the caller's layout takes it into the dialog, which then
// owns it.
QWidget* EditEnvironmentDialog::variablesList(const TextMap& variables)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QLabel(environmentMessages::variablesHeading(static_cast<int>(variables.size())));
    heading->setObjectName(QStringLiteral("variablesHeading"));
    heading->setProperty("role", QStringLiteral("fieldLabel"));
    column->addWidget(heading);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("variablesPreview"));
    box->setProperty("box", QStringLiteral("neutral"));
    box->setAttribute(Qt::WA_StyledBackground);
    // Names and values in two aligned columns.
    auto* rows = new QGridLayout(box);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(4);
    if (variables.empty()) {
        auto* none = new QLabel(tr("No variables defined"));
        none->setProperty("role", QStringLiteral("secondary"));
        rows->addWidget(none, 0, 0);
    }
    int row = 0;
    for (const auto& [key, value] : variables) {
        auto* nameLabel = new QLabel(QString::fromStdString(key));
        nameLabel->setProperty("role", QStringLiteral("strong"));
        // Plain text keeps a name or value such as "<b>x</b>" from being rendered as markup.
        nameLabel->setTextFormat(Qt::PlainText);
        auto* valueLabel = new QLabel;
        valueLabel->setProperty("role", QStringLiteral("variableValue"));
        valueLabel->setTextFormat(Qt::PlainText);
        const QString full = QString::fromStdString(value);
        valueLabel->setToolTip(full);
        // Each value stays on one line: line breaks become a return arrow, and text wider than 360
        // pixels ends in an ellipsis. The tooltip keeps the full value.
        valueLabel->setText(valueLabel->fontMetrics().elidedText(
            QString(full).replace(QLatin1Char('\n'), QChar(0x21b5)), Qt::ElideRight, 360));
        rows->addWidget(nameLabel, row, 0);
        rows->addWidget(valueLabel, row, 1);
        ++row;
    }
    rows->setColumnStretch(1, 1);
    // The stretch goes to an empty row below the content, so spare height does not spread the rows
    // apart. Three variables fill rows 0 to 2 and row 4 stretches; with none, the note sits in row
    // 0 and row 1 stretches.
    rows->setRowStretch(row + 1, 1);

    // A long list scrolls inside the dialog instead of stretching it past the screen.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("variablesScroll"));
    scroll->setWidget(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(kListHeight);
    // A preview needing 60 pixels gets a minimum of 60, while one needing 400 gets 180, which
    // equals the maximum and so fixes its height.
    scroll->setMinimumHeight(std::min(kListHeight, box->sizeHint().height()));
    column->addWidget(scroll);
    return holder;
}

// The name is passed on untrimmed; checking and cleaning it is the callback's task.
void EditEnvironmentDialog::submit(EditEnvironmentChoice choice)
{
    if (m_submit(m_name->text(), choice))
        accept();
}

} // namespace brindlet
