/*
 * Mirrors the store's history as a flat, filtered and ordered list. A store change, a new filter
 * and a flipped order all end in `refresh`, which copies the matching entries and announces a
 * model reset, so views need to handle no other signal. The store must outlive the model, which
 * unsubscribes from it on destruction.
 */
#include "ui/history/HistoryListModel.h"

#include "core/state/Store.h"

namespace brindlet {

HistoryListModel::HistoryListModel(Store& store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    m_subscription = store.subscribe([this](const StoreChange& change) {
        if (change.section == Section::History && change.changed)
            refresh();
    });
    refresh();
}

HistoryListModel::~HistoryListModel()
{
    // The callback captures `this`, so it must not stay registered once the model is gone.
    m_store.unsubscribe(m_subscription);
}

void HistoryListModel::setFilter(HistoryFilter filter)
{
    // The new filter is not compared with the old one, so each call resets the model, even with an
    // equal filter.
    m_filter = std::move(filter);
    refresh();
}

void HistoryListModel::setOldestFirst(bool oldestFirst)
{
    if (oldestFirst == m_oldestFirst)
        return;
    m_oldestFirst = oldestFirst;
    refresh();
}

// The pointer leads into `m_rows`, so the next `refresh` invalidates it; use it at once or copy
// the entry.
const HistoryEntry* HistoryListModel::entryAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(row)];
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    const HistoryEntry* entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 %2").arg(
            QString::fromStdString(entry->request.method), QString::fromStdString(entry->request.url));
    case Qt::ToolTipRole:
        return QString::fromStdString(entry->request.url);
    case IdRole:
        return QString::fromStdString(entry->id);
    case TimestampRole:
        return QVariant::fromValue<qint64>(entry->timestamp);
    case FavoriteRole:
        // A favourite flag that was never set counts as false.
        return entry->isFavorite.value_or(false);
    default:
        return {};
    }
}

void HistoryListModel::refresh()
{
    // At most a few dozen entries: a reset is cheaper to get right than row-by-row moves.
    beginResetModel();
    m_rows.clear();
    // The filter yields pointers into the store's state, which are good only until that changes,
    // so the entries are copied here.
    for (const HistoryEntry* entry :
        filteredEntries(m_store.state().history.entries, m_filter, m_oldestFirst))
        m_rows.push_back(*entry);
    endResetModel();
}

} // namespace brindlet
