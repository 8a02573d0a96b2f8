/*
 * Turns the request history into a flat list of options for one side of a comparison. setEntries
 * replaces the whole list inside a model reset, and data and flags then answer from that snapshot,
 * so a change in the history or the cache shows after the next setEntries. Rows shift between
 * rebuilds; a selection is kept by its choice string and found again with rowOf.
 */
#include "ui/compare/ResponseOptionsModel.h"

#include <QDateTime>
#include <QLocale>

namespace brindlet {

namespace {

/// The second line of an option: the environment, when recorded, and the month, day and time.
QString detailOf(const HistoryEntry& entry)
{
    const QString when
        = QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.timestamp), QStringLiteral("MMM d, HH:mm"));
    if (!entry.environment || entry.environment->name.empty())
        return when;
    return QStringLiteral("%1 · %2").arg(QString::fromStdString(entry.environment->name), when);
}

} // namespace

ResponseOptionsModel::ResponseOptionsModel(bool offerCurrent, QObject* parent)
    : QAbstractListModel(parent)
    , m_offerCurrent(offerCurrent)
{
    // The current response is offered at row 0 even before the first setEntries, which clears the
    // list and adds it again.
    if (m_offerCurrent)
        m_options.push_back({ currentChoice(), tr("Current Response"), {}, -1, false });
}

void ResponseOptionsModel::setEntries(
    const std::vector<HistoryEntry>& entries, const ResponseBodyCacheState& cache)
{
    beginResetModel();
    m_options.clear();
    if (m_offerCurrent)
        m_options.push_back({ currentChoice(), tr("Current Response"), {}, -1, false });
    // The history is kept newest first.
    for (const HistoryEntry& entry : entries) {
        // Skipped entries take no row, so a row number is not an index into the history.
        if (!entry.response)
            continue;
        // An entry whose body is missing from the cache still gets its row, marked expired.
        m_options.push_back({ QString::fromStdString(entry.id), QString::fromStdString(entry.request.url),
            detailOf(entry), entry.response->metadata.status, cachedBody(cache, entry.id) == nullptr });
    }
    endResetModel();
}

int ResponseOptionsModel::rowOf(const QString& choice) const
{
    for (std::size_t row = 0; row < m_options.size(); ++row) {
        if (m_options[row].choice == choice)
            return static_cast<int>(row);
    }
    return -1;
}

int ResponseOptionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_options.size());
}

QVariant ResponseOptionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Option& option = m_options[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return option.url;
    case Qt::ToolTipRole:
        return option.url;
    case ChoiceRole:
        return option.choice;
    case StatusRole:
        return option.status;
    case DetailRole:
        return option.detail;
    case ExpiredRole:
        return option.expired;
    default:
        return {};
    }
}

Qt::ItemFlags ResponseOptionsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without any flags the row stays visible but can be neither selected nor activated.
    if (data(index, ExpiredRole).toBool())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace brindlet
