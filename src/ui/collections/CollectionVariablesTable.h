#pragma once

#include "core/model/TextMap.h"

#include <QWidget>

class QTableWidget;

namespace brindlet {

/// The variables of a collection or folder as an editable table of names and values, with
/// buttons to add and remove rows. Rows without a name are dropped when read back.
class CollectionVariablesTable final : public QWidget {
    Q_OBJECT
public:
    explicit CollectionVariablesTable(const TextMap& variables, QWidget* parent = nullptr);

    /// The rows with a name, in table order; a repeated name keeps its last value.
    TextMap variables() const;

    void addRow();
    void removeSelectedRows();

private:
    void appendRow(const QString& name, const QString& value);

    QTableWidget* m_table;
};

} // namespace brindlet
