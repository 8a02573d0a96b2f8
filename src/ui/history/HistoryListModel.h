#pragma once

#include "core/model/HistoryEntry.h"
#include "ui/history/HistoryRules.h"

#include <QAbstractListModel>

#include <cstdint>
#include <vector>

namespace brindlet {

class Store;

/// The history entries that pass the panel's filters, in the panel's order, following the
/// store. Rows hold copies, so they stay valid while the store changes under them.
class HistoryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TimestampRole, FavoriteRole };

    explicit HistoryListModel(Store& store, QObject* parent = nullptr);
    ~HistoryListModel() override;

    void setFilter(HistoryFilter filter);
    const HistoryFilter& filter() const { return m_filter; }
    void setOldestFirst(bool oldestFirst);
    bool oldestFirst() const { return m_oldestFirst; }

    /// The entry of `row`, or null outside the list.
    const HistoryEntry* entryAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void refresh();

    Store& m_store;
    std::uint64_t m_subscription = 0;
    HistoryFilter m_filter;
    bool m_oldestFirst = false;
    std::vector<HistoryEntry> m_rows;
};

} // namespace brindlet
