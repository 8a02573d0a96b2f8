#pragma once

#include "core/model/TextMap.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>
#include <string>

namespace brindlet {

/// The variables of one environment as table rows (name, value, a column for the row's
/// buttons), in the environment's order. `setVariables` turns a new map into the row inserts,
/// removals and changes that lead to it, so a view keeps its place while the user edits.
class VariableTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, ActionsColumn, ColumnCount };
    enum Role { NameRole = Qt::UserRole + 1, ValueRole };

    explicit VariableTableModel(QObject* parent = nullptr);

    /// Shows the variables of the environment `environmentId`; another environment than before
    /// starts the table afresh.
    void setVariables(const std::optional<std::string>& environmentId, const TextMap& variables);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<std::string> m_environmentId;
    TextMap m_variables;
};

/// Keeps the rows whose name or value holds the search term, without regard to case.
class VariableFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit VariableFilterModel(QObject* parent = nullptr);

    void setTerm(const QString& term);
    QString term() const { return m_term; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_term;
};

} // namespace brindlet
