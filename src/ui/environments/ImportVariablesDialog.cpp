/*
 * Previews variables in a read-only table and asks whether existing ones should be overwritten.
 * The map is used only to fill the table and is not kept, so the callback has to know itself what
 * to import. The toggle button leads to setOverwrite(), which stores the choice, and submit()
 * hands that choice to the callback. The dialog is accepted only when the callback answers true.
 */
#include "ui/environments/ImportVariablesDialog.h"

#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"
#include "ui/environments/EnvironmentMessages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Counted before the dots are added: a value of 50 characters is shown whole, one of 51 as its
// first 50 and "...".
constexpr qsizetype kShownValueLength = 50;
// Caps the height of the table; further rows are reached by scrolling.
constexpr int kVisibleRows = 8;

QString shortened(const QString& value)
{
    return value.size() > kShownValueLength ? value.left(kShownValueLength) + QStringLiteral("...") : value;
}

} // namespace

ImportVariablesDialog::ImportVariablesDialog(const TextMap& variables, Submit submit, QWidget* parent)
    : QDialog(parent)
    , m_submit(std::move(submit))
{
    setObjectName(QStringLiteral("importVariablesDialog"));
    setWindowTitle(tr("Import Environment Variables"));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    layout->addLayout(dialog::iconHeading(
        QStringLiteral("import"), IconTone::Primary, tr("Import Environment Variables"), 20));

    const auto variableCount = static_cast<qsizetype>(variables.size());
    auto* found = new QLabel(
        environmentMessages::foundVariables(variableCount, QStringLiteral("<b>%1</b>").arg(variableCount)));
    found->setObjectName(QStringLiteral("foundVariablesLabel"));
    found->setTextFormat(Qt::RichText);
    layout->addWidget(found);
    layout->addWidget(table(variables));

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("overwriteBox"));
    box->setProperty("box", QStringLiteral("neutral"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 10, 12, 10);
    boxLayout->setSpacing(8);
    auto* questionRow = new QHBoxLayout;
    auto* question = new QLabel(tr("Overwrite existing variables with same name?"));
    question->setProperty("role", QStringLiteral("strong"));
    questionRow->addWidget(question, 1);
    m_toggle = new QPushButton;
    m_toggle->setObjectName(QStringLiteral("overwriteToggle"));
    m_toggle->setCheckable(true);
    m_toggle->setAutoDefault(false);
    m_toggle->setProperty("size", QStringLiteral("small"));
    // Connected to setOverwrite() and not to a plain assignment, so a click and a call from code
    // update the same choice, label and explanation.
    connect(m_toggle, &QPushButton::toggled, this, &ImportVariablesDialog::setOverwrite);
    questionRow->addWidget(m_toggle);
    boxLayout->addLayout(questionRow);
    m_explanation = new QLabel;
    m_explanation->setObjectName(QStringLiteral("overwriteExplanation"));
    m_explanation->setProperty("role", QStringLiteral("hint"));
    m_explanation->setWordWrap(true);
    boxLayout->addWidget(m_explanation);
    layout->addWidget(box);

    QPushButton* ok = nullptr;
    // The import button comes back through `ok`. Its click goes to submit() and not straight to
    // accept(), which gives the callback the chance to refuse.
    layout->addLayout(dialog::buttons(this, tr("Import"), QStringLiteral("importButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &ImportVariablesDialog::submit);
    // Has to come last, as it writes to the toggle and the explanation, which must both exist. An
    // unchecked button sends no signal when set to unchecked, so the first texts need this direct
    // call.
    setOverwrite(false);
}

// Fills one row for each map entry, in the map's order. The table is returned without a parent,
// and the dialog owns it once it is in the layout.
QWidget* ImportVariablesDialog::table(const TextMap& variables)
{
    auto* table = new QTableWidget(static_cast<int>(variables.size()), 2);
    table->setObjectName(QStringLiteral("importedVariablesTable"));
    table->setHorizontalHeaderLabels({ tr("Variable"), tr("Value") });
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont code(QStringLiteral("DejaVu Sans Mono"));
    code.setStyleHint(QFont::Monospace);
    code.setPixelSize(12);
    int row = 0;
    for (const auto& [name, value] : variables) {
        auto* nameItem = new QTableWidgetItem(QString::fromStdString(name));
        nameItem->setFont(code);
        const QString full = QString::fromStdString(value);
        // Line breaks become a visible return sign, so a value of several lines fits one row: "a",
        // a line break and "b" show as "a↵b". The tooltip keeps the full value.
        auto* valueItem = new QTableWidgetItem(shortened(full).replace(QLatin1Char('\n'), QChar(0x21b5)));
        valueItem->setToolTip(full);
        valueItem->setData(Qt::ForegroundRole, Theme::instance().colors().primary);
        table->setItem(row, 0, nameItem);
        table->setItem(row, 1, valueItem);
        ++row;
    }
    table->resizeRowsToContents();
    // Must follow resizeRowsToContents(), which sets the height read here. The first row stands
    // for all; 28 is used when there is no row to measure.
    const int rowHeight = table->rowCount() > 0 ? table->rowHeight(0) : 28;
    // Room for at least 1 and at most 8 rows below the header: 3 variables give 3 row heights, 20
    // give 8, and an empty map gives one of 28 pixels.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 2
        + rowHeight * std::min(kVisibleRows, std::max(1, table->rowCount())));
    return table;
}

// Reached from clicks as well as from code. setChecked() sends toggled, which calls this method
// again, but the button then already has that state and sends nothing more, so it ends after one
// repeat.
void ImportVariablesDialog::setOverwrite(bool overwrite)
{
    m_overwrite = overwrite;
    m_toggle->setChecked(overwrite);
    m_toggle->setText(overwrite ? tr("Yes, overwrite") : tr("No, skip duplicates"));
    m_toggle->setProperty("role", overwrite ? QStringLiteral("primary") : QString());
    // Makes the style sheet take up the changed "role" of the button.
    m_toggle->style()->unpolish(m_toggle);
    m_toggle->style()->polish(m_toggle);
    m_explanation->setText(overwrite
            ? tr("Existing variables will be replaced with values from the .env file")
            : tr("Only new variables will be added, existing ones will be kept unchanged"));
}

// On a refusal the dialog stays open with the choice as it was, so the user can change it and try
// again.
void ImportVariablesDialog::submit()
{
    if (m_submit(m_overwrite))
        accept();
}

} // namespace brindlet
