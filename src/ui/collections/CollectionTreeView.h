#pragma once

#include "ui/collections/CollectionTreeDelegate.h"

#include <QPersistentModelIndex>
#include <QTreeView>

namespace brindlet {

/// The tree of the collections panel. Rows draw their own arrows and buttons, so the view turns
/// presses into part clicks: buttons act on release over the same part, a click elsewhere on a
/// row activates it, and dragging a folder or request moves it. Enter activates the current
/// row and the menu key opens its menu.
class CollectionTreeView final : public QTreeView {
    Q_OBJECT
public:
    explicit CollectionTreeView(QWidget* parent = nullptr);

    /// The visual rect of one part of a row, in viewport coordinates.
    QRect partRect(const QModelIndex& index, RowPart part) const;

Q_SIGNALS:
    void partClicked(const QModelIndex& index, brindlet::RowPart part);
    void rowActivated(const QModelIndex& index);
    void menuRequested(const QModelIndex& index, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    RowPart partAt(const QPoint& pos, QModelIndex* index) const;
    void updateHover(const QPoint& pos);

    CollectionTreeDelegate* m_delegate;
    QPersistentModelIndex m_pressedIndex;
    RowPart m_pressedPart = RowPart::None;
};

} // namespace brindlet
