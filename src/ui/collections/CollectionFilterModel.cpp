/*
 * Narrows the collections tree to the rows matching a search term, testing each row's texts by its
 * kind and leaving it to Qt's recursive filtering to keep the parents of matches visible.
 */
#include "ui/collections/CollectionFilterModel.h"

#include "ui/collections/CollectionTreeModel.h"

namespace brindlet {

CollectionFilterModel::CollectionFilterModel(CollectionTreeModel& source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    // A row whose own text does not match still passes when a row below it does.
    setRecursiveFilteringEnabled(true);
    setSourceModel(&source);
}

void CollectionFilterModel::setTerm(const QString& term)
{
    // An unchanged term returns early, which spares a new pass over the tree.
    if (term == m_term)
        return;
    m_term = term;
    invalidateFilter();
}

bool CollectionFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const CollectionTreeModel::RowText row = m_source.rowText(m_source.index(sourceRow, 0, sourceParent));
    if (m_term.isEmpty())
        return true;
    const auto has = [&](const QString* text) { return text->contains(m_term, Qt::CaseInsensitive); };
    switch (row.kind) {
    case TreeRowKind::Collection:
    case TreeRowKind::Folder:
        return has(row.name) || has(row.description);
    case TreeRowKind::Request:
        return has(row.name) || has(row.url);
    // A row of this kind shows only while the term is empty, as it has no text to match.
    case TreeRowKind::Empty:
        break;
    }
    return false;
}

} // namespace brindlet
