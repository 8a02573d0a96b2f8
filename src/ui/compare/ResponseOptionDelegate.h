#pragma once

#include <QStyledItemDelegate>

namespace brindlet {

/// Draws a response option on two lines: the status tag, the URL and "Expired" when the body
/// is gone, then the environment and the time; expired options are dimmed.
class ResponseOptionDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace brindlet
