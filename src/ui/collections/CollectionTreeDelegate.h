#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace brindlet {

/// The clickable parts of a row of the collections tree.
enum class RowPart { None, Body, Arrow, Run, Star, AddRequest, More, EmptyAddRequest, EmptyAddFolder };

/// Draws the collections tree: collection rows as card headers (arrow, icon, bold name, count
/// badge, the run, star, add and more buttons), folder and request rows with their icons, method
/// tags, star and more button, the highlight of the active row, and the notice of an empty
/// collection with its two buttons. The geometry of every part lives here so that painting and
/// hit testing cannot disagree.
class CollectionTreeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CollectionTreeDelegate(QTreeView& view);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The part of the row at `index` under `pos`; `rect` is the row's visual rect.
    RowPart partAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const;
    QRect partRect(const QRect& rect, const QModelIndex& index, RowPart part) const;
    /// The tooltip of a button part ("Run Collection", "Add to Favorites", ...).
    static QString partToolTip(const QModelIndex& index, RowPart part);

    /// The part the pointer is over, drawn raised.
    void setHover(const QModelIndex& index, RowPart part);

private:
    void paintCollection(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintNode(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintEmpty(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintButton(QPainter* painter, const QRect& rect, const QModelIndex& index, RowPart part,
        const QPixmap& icon) const;
    /// The row's buttons show under the pointer and on the current row; elsewhere only a
    /// favourite's filled star stays, so that names keep the width of a narrow sidebar.
    bool showsButtons(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    /// Where the name and badge or tag of a row must end, left of what is drawn on its right.
    int textRight(const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& box) const;
    void paintRowButtons(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QTreeView& m_view;
    QPersistentModelIndex m_hoverIndex;
    RowPart m_hoverPart = RowPart::None;
};

} // namespace brindlet
