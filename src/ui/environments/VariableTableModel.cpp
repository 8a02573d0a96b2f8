/*
 * Feeds the variables of one environment to a table view and narrows them by a search term. The
 * table model keeps its own copy of the map; `setVariables` compares a new map with that copy and
 * either resets the table or announces row removals, insertions and value changes while it edits
 * the copy to match. The filter model sits on top and reads rows through `NameRole` and
 * `ValueRole`, so it searches the full text and not the shortened text on display.
 */
#include "ui/environments/VariableTableModel.h"

#include "ui/Theme.h"

#include <QFont>

namespace brindlet {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// URLs and keys stand out in the value column.
bool highlighted(const QString& value)
{
    // A plain text test that respects case: a value that starts with "http" or holds "key"
    // anywhere counts, and the variable's name plays no part.
    return value.startsWith(QLatin1String("http")) || value.contains(QLatin1String("key"));
}

} // namespace

VariableTableModel::VariableTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void VariableTableModel::setVariables(
    const std::optional<std::string>& environmentId, const TextMap& variables)
{
    // Two unset ids compare equal, so a first call without an environment goes on to the
    // row-by-row path, starting from an empty table.
    if (environmentId != m_environmentId) {
        beginResetModel();
        m_environmentId = environmentId;
        m_variables = variables;
        endResetModel();
        return;
    }
    // Rows are matched by name from both ends; what lies between is replaced. One edit (add,
    // delete, change in place, a rename that moves a name to the end) touches only its rows.
    const auto& before = m_variables.entries;
    const auto& after = variables.entries;
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head].first == after[head].first)
        ++head;
    // The tail may not reach back into the head, or a row would count twice and the sizes below
    // would go negative. Deleting b from a, b, c gives head 1 and tail 1, so one row is removed at
    // index 1 and none is inserted.
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
        && before[before.size() - 1 - tail].first == after[after.size() - 1 - tail].first)
        ++tail;
    const int removed = static_cast<int>(before.size() - head - tail);
    const int inserted = static_cast<int>(after.size() - head - tail);
    const int first = static_cast<int>(head);
    // Qt wants the rows named before the data changes, with the last row inclusive. Removing first
    // leaves `first` as the right place for the insertion.
    if (removed > 0) {
        beginRemoveRows({}, first, first + removed - 1);
        m_variables.entries.erase(
            m_variables.entries.begin() + first, m_variables.entries.begin() + first + removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, first, first + inserted - 1);
        m_variables.entries.insert(
            m_variables.entries.begin() + first, after.begin() + first, after.begin() + first + inserted);
        endInsertRows();
    }
    // Both lists now hold the same names in the same order, so one index serves both. Inserted
    // rows already carry their new value and are skipped; what remains are kept rows whose value
    // differs.
    for (std::size_t row = 0; row < after.size(); ++row) {
        if (m_variables.entries[row].second == after[row].second)
            continue;
        m_variables.entries[row].second = after[row].second;
        const int changed = static_cast<int>(row);
        Q_EMIT dataChanged(index(changed, NameColumn), index(changed, ValueColumn));
    }
}

int VariableTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, which is a cell, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_variables.size());
}

int VariableTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VariableTableModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid and out-of-range indexes, and those of another model, before the row is
    // used as a subscript.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto& [name, value] = m_variables.entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameRole:
        return qs(name);
    case ValueRole:
        return qs(value);
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return qs(name);
        if (index.column() == ValueColumn) // one line in the table; the tooltip has them all
            return qs(value).replace(QLatin1Char('\n'), QChar(0x21b5));
        return {};
    case Qt::ToolTipRole:
        if (index.column() == NameColumn)
            return qs(name);
        if (index.column() == ValueColumn)
            return qs(value);
        return {};
    case Qt::FontRole:
        if (index.column() == NameColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        // The test sees the full value, and the colour is fetched on each call, so a repaint picks
        // up the theme's current one.
        if (index.column() == ValueColumn && highlighted(qs(value)))
            return Theme::instance().colors().primary;
        return {};
    default:
        return {};
    }
}

QVariant VariableTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Name");
    case ValueColumn:
        return tr("Value");
    case ActionsColumn:
        return tr("Actions");
    default:
        return {};
    }
}

VariableFilterModel::VariableFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void VariableFilterModel::setTerm(const QString& term)
{
    if (term == m_term)
        return;
    m_term = term;
    // Only the row filter depends on the term, so the columns are not filtered again.
    invalidateRowsFilter();
}

bool VariableFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_term.isEmpty())
        return true;
    // The two roles answer the same for each column of a row, so column 0 is enough to read both
    // name and value.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return index.data(VariableTableModel::NameRole).toString().contains(m_term, Qt::CaseInsensitive)
        || index.data(VariableTableModel::ValueRole).toString().contains(m_term, Qt::CaseInsensitive);
}

} // namespace brindlet
