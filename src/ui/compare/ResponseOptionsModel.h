#pragma once

#include "core/model/HistoryEntry.h"
#include "core/state/ResponseBodyCacheSection.h"

#include <QAbstractListModel>

#include <vector>

namespace brindlet {

/// The responses a comparison side can be set to: optionally "Current Response", then the
/// history entries that have a response, newest first. Entries whose body is no longer
/// cached are listed as expired and cannot be chosen.
class ResponseOptionsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ChoiceRole = Qt::UserRole + 1, StatusRole, DetailRole, ExpiredRole };
    /// The choice of the current response.
    static QString currentChoice() { return QStringLiteral("current"); }

    explicit ResponseOptionsModel(bool offerCurrent, QObject* parent = nullptr);

    /// Rebuilds the options from the history and the cache.
    void setEntries(const std::vector<HistoryEntry>& entries, const ResponseBodyCacheState& cache);
    /// The row of a choice, or -1.
    int rowOf(const QString& choice) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Option {
        QString choice;
        QString url;
        QString detail;
        /// -1 for the current response, whose status is not shown.
        int status = -1;
        bool expired = false;
    };

    bool m_offerCurrent;
    std::vector<Option> m_options;
};

} // namespace brindlet
