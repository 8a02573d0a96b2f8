/*
 * Turns mouse, keyboard and hover events on the tree into part clicks, row activations and menu
 * requests. The delegate supplies the geometry: partAt() finds the row under a point, then asks
 * the delegate which part was hit. A press stores its row and part, and the release compares them
 * with what lies under the pointer by then, so a click needs both in that order.
 */
#include "ui/collections/CollectionTreeView.h"

#include "ui/collections/CollectionTreeModel.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace brindlet {

namespace {

bool isButton(RowPart part)
{
    return part != RowPart::None && part != RowPart::Body;
}

} // namespace

CollectionTreeView::CollectionTreeView(QWidget* parent)
    : QTreeView(parent)
    , m_delegate(new CollectionTreeDelegate(*this))
{
    setObjectName(QStringLiteral("collectionTree"));
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(16);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a mouse button is held, and updateHover() would
    // miss plain hovering.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // A drag held over a collapsed row for 700 ms opens it, so its children can be reached as drop
    // targets.
    setAutoExpandDelay(700);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(tr("Collections"));
}

QRect CollectionTreeView::partRect(const QModelIndex& index, RowPart part) const
{
    return m_delegate->partRect(visualRect(index), index, part);
}

// Takes viewport coordinates. `index` is overwritten in every case; where no row lies under the
// point it becomes invalid and the result is None.
RowPart CollectionTreeView::partAt(const QPoint& pos, QModelIndex* index) const
{
    *index = indexAt(pos);
    if (!index->isValid())
        return RowPart::None;
    return m_delegate->partAt(visualRect(*index), *index, pos);
}

void CollectionTreeView::mousePressEvent(QMouseEvent* event)
{
    QModelIndex index;
    const RowPart part = partAt(event->position().toPoint(), &index);
    m_pressedIndex = index;
    m_pressedPart = part;
    // The base class doesn't see a button press and so can't select the row; it is made current
    // here instead.
    if (event->button() == Qt::LeftButton && isButton(part)) {
        setCurrentIndex(index);
        event->accept();
        return;
    }
    // Past the tree view's own handling, which would expand on its branch area: the rows draw
    // their own arrows.
    QAbstractItemView::mousePressEvent(event);
}

void CollectionTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QModelIndex index;
    const RowPart part = partAt(event->position().toPoint(), &index);
    // The stored press is copied and cleared before any signal goes out, so a slot that changes
    // the tree meets no stale press. Being persistent, the index follows its row if the model
    // inserts or moves rows between press and release.
    const QPersistentModelIndex pressed = m_pressedIndex;
    const RowPart pressedPart = m_pressedPart;
    m_pressedIndex = QPersistentModelIndex();
    m_pressedPart = RowPart::None;
    if (event->button() == Qt::LeftButton && isButton(pressedPart)) {
        event->accept();
        if (index == pressed && part == pressedPart)
            Q_EMIT partClicked(index, part);
        return;
    }
    // Decided before the base handler runs, because that resets the drag state this test reads.
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index == pressed
        && part == RowPart::Body && state() != QAbstractItemView::DraggingState;
    QAbstractItemView::mouseReleaseEvent(event);
    if (click)
        Q_EMIT partClicked(index, RowPart::Body);
}

void CollectionTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click on a button acts again; on a row it does nothing more than the first did.
    QModelIndex index;
    const RowPart part = partAt(event->position().toPoint(), &index);
    // Qt sends press, release, double-click, release, so the second press arrives here. Storing it
    // lets the last release emit partClicked() again; for the body nothing is stored, and that
    // release finds no match.
    if (event->button() == Qt::LeftButton && isButton(part)) {
        m_pressedIndex = index;
        m_pressedPart = part;
    }
    event->accept();
}

void CollectionTreeView::mouseMoveEvent(QMouseEvent* event)
{
    updateHover(event->position().toPoint());
    // Hover is still updated, but the base class gets no move that could begin a drag from a
    // button.
    if (isButton(m_pressedPart)) {
        event->accept();
        return;
    }
    QAbstractItemView::mouseMoveEvent(event);
}

void CollectionTreeView::leaveEvent(QEvent* event)
{
    m_delegate->setHover({}, RowPart::None);
    viewport()->unsetCursor();
    QTreeView::leaveEvent(event);
}

void CollectionTreeView::updateHover(const QPoint& pos)
{
    QModelIndex index;
    const RowPart part = partAt(pos, &index);
    m_delegate->setHover(index, part);
    if (isButton(part))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void CollectionTreeView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && current.isValid()) {
        Q_EMIT rowActivated(current);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CollectionTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    QModelIndex index;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        const QRect rect = visualRect(index);
        global = viewport()->mapToGlobal(QPoint(rect.left() + 24, rect.bottom()));
    } else {
        index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    }
    // An invalid index yields no data, which toInt() turns into 0, the value of Collection; the
    // kind alone can't rule it out, hence the isValid() test.
    const auto kind = static_cast<TreeRowKind>(index.data(CollectionTreeModel::KindRole).toInt());
    if (!index.isValid() || kind == TreeRowKind::Empty)
        return;
    event->accept();
    Q_EMIT menuRequested(index, global);
}

bool CollectionTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QModelIndex index;
        const RowPart part = partAt(help->pos(), &index);
        const QString tip = isButton(part) ? CollectionTreeDelegate::partToolTip(index, part)
                                           : index.data(Qt::ToolTipRole).toString();
        // Empty space has an invalid index and so an empty tip, which hides one still showing. The
        // rectangle passed below makes Qt drop the tip once the pointer leaves that part.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), partRect(index, part));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void CollectionTreeView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const
{
    // The rows draw their own arrows; the indentation stays blank.
}

} // namespace brindlet
