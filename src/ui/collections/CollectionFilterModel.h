#pragma once

#include <QSortFilterProxyModel>

namespace brindlet {

class CollectionTreeModel;

/// The sidebar's search over the collections tree. A collection passes on its name or
/// description, a folder on its name or description, a request on its name or URL, and any row
/// passes when something below it does; inside a row that passes, only passing rows are listed.
/// Matching ignores letter case. Filtering never expands anything.
class CollectionFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CollectionFilterModel(CollectionTreeModel& source, QObject* parent = nullptr);

    void setTerm(const QString& term);
    const QString& term() const { return m_term; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    CollectionTreeModel& m_source;
    QString m_term;
};

} // namespace brindlet
