/*
 * Fills a read-only table with header names and values, from the JSON object of a response or from
 * the rows of a request. Both setters empty the table before appending through addRow, so they
 * replace what was shown. On each resize the first column is set to its share of the viewport and
 * the stretched last column takes what remains.
 */
#include "ui/response/HeadersTable.h"

#include <QHeaderView>

namespace brindlet {

HeadersTable::HeadersTable(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({ tr("Header"), tr("Value") });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(true);
    setShowGrid(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Together with word wrap this lets a long value grow its row instead of being cut off.
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void HeadersTable::addRow(const QString& name, const QString& value)
{
    const int row = rowCount();
    insertRow(row);
    auto* nameItem = new QTableWidgetItem(name);
    QFont bold = nameItem->font();
    bold.setWeight(QFont::DemiBold);
    nameItem->setFont(bold);
    // The table takes ownership of the item and deletes it when the rows are cleared.
    setItem(row, 0, nameItem);
    auto* valueItem = new QTableWidgetItem(value);
    // Values of up to 80 characters get an empty tooltip, which shows nothing.
    valueItem->setToolTip(value.size() > 80 ? value : QString());
    setItem(row, 1, valueItem);
}

void HeadersTable::setHeaders(const Json& headers)
{
    setRowCount(0);
    // Checked after clearing, so a null or other non-object value leaves an empty table, not the
    // previous rows.
    if (!headers.is_object())
        return;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        if (it->is_array()) {
            // Strings are read directly because dump() would add quotes; other values appear as
            // their JSON text. An empty list adds no row.
            for (const Json& value : *it)
                addRow(name,
                    value.is_string() ? QString::fromStdString(value.get<std::string>())
                                      : QString::fromStdString(value.dump()));
        } else {
            addRow(name,
                it->is_string() ? QString::fromStdString(it->get<std::string>())
                                : QString::fromStdString(it->dump()));
        }
    }
}

void HeadersTable::setRows(const std::vector<KeyValueRow>& rows)
{
    setRowCount(0);
    for (const KeyValueRow& row : rows) {
        if (row.enabled && !row.key.empty())
            addRow(QString::fromStdString(row.key), QString::fromStdString(row.value));
    }
}

void HeadersTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    fitColumns();
}

void HeadersTable::fitColumns()
{
    // Multiplies before dividing to stay exact in integers: a viewport 500 wide gives 200.
    setColumnWidth(0, viewport()->width() * 2 / 5);
}

} // namespace brindlet
