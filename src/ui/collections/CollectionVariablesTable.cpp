/*
 * Shows name and value pairs in a two-column table that is itself the working copy: the
 * constructor fills it from a map, the buttons change its rows, and variables() builds a new map
 * from the cells. Edits don't reach the map passed in, so a caller has to read the result back.
 */
#include "ui/collections/CollectionVariablesTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace brindlet {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CollectionVariablesTable::CollectionVariablesTable(const TextMap& variables, QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(0, 2, this))
{
    setObjectName(QStringLiteral("collectionVariables"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("collectionVariablesTable"));
    m_table->setHorizontalHeaderLabels({ tr("Name"), tr("Value") });
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setMinimumHeight(140);
    for (const auto& [name, value] : variables)
        appendRow(qs(name), qs(value));
    layout->addWidget(m_table);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add Variable"));
    add->setObjectName(QStringLiteral("addCollectionVariableButton"));
    auto* remove = new QPushButton(tr("Remove"));
    remove->setObjectName(QStringLiteral("removeCollectionVariableButton"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CollectionVariablesTable::addRow);
    connect(remove, &QPushButton::clicked, this, &CollectionVariablesTable::removeSelectedRows);
}

TextMap CollectionVariablesTable::variables() const
{
    TextMap variables;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* name = m_table->item(row, 0);
        const QTableWidgetItem* value = m_table->item(row, 1);
        // Names are trimmed but values are kept as typed: " host " with " a " is stored as "host"
        // with " a ". A name of blanks alone counts as empty, and a missing value item reads as an
        // empty string.
        const QString key = name != nullptr ? name->text().trimmed() : QString();
        if (!key.isEmpty())
            variables.set(key.toStdString(), value != nullptr ? value->text().toStdString() : std::string());
    }
    return variables;
}

void CollectionVariablesTable::addRow()
{
    appendRow({}, {});
    m_table->setCurrentCell(m_table->rowCount() - 1, 0);
    m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
}

void CollectionVariablesTable::removeSelectedRows()
{
    // A selected row yields an index for each of its cells, so the set reduces them to one entry.
    // Descending order keeps the remaining numbers right: for rows 1 and 3, removing 1 first would
    // shift row 3 to 2.
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    for (const int row : rows)
        m_table->removeRow(row);
}

void CollectionVariablesTable::appendRow(const QString& name, const QString& value)
{
    // The row count before insertion is the new last row. Both cells get an item, owned by the
    // table from then on; addRow() relies on the name item to open its editor.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(value));
}

} // namespace brindlet
