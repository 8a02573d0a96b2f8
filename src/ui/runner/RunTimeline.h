#pragma once

#include "core/execution/CollectionRunner.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace brindlet {

/// "-" for no time, whole milliseconds below a second, seconds with two decimals above.
QString formatRunDuration(std::int64_t ms);

/// The request results of a finished run, one row each, in run order.
class RunTimelineModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        StatusRole = Qt::UserRole + 1, ///< "success", "failed", "running" or "skipped"
        DurationRole, ///< the formatted duration
        DetailRole, ///< "Status: … | Size: …B" when a response came, else empty
        ErrorRole, ///< the failure message, else empty
    };

    using QAbstractListModel::QAbstractListModel;

    void setResults(std::vector<RequestResult> results);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<RequestResult> m_results;
};

/// Draws a timeline entry: the status dot on the line, the name, the status tag, the duration,
/// the response line and the error in red. Painted rather than built from widgets, so a run of
/// thousands of requests shows at once.
class RunTimelineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The timeline list: the model, the delegate and a view that does not select.
class RunTimeline final : public QListView {
    Q_OBJECT
public:
    explicit RunTimeline(QWidget* parent = nullptr);

    RunTimelineModel* timelineModel() const { return m_model; }

private:
    RunTimelineModel* m_model;
};

} // namespace brindlet
