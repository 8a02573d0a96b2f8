/*
 * Paints the rows of the collections tree and maps points to their parts, both from one set of
 * rectangles. The row kind read from the model picks the height, the layout and the paint routine;
 * partRect turns a part into a rectangle, and partAt tries those rectangles against a pointer
 * position. Hover is the shared state: setHover stores row and part and asks for a repaint, and
 * the paint routines read it back. Names are fitted from the right, with textRight giving the
 * limit before they are elided.
 */
#include "ui/collections/CollectionTreeDelegate.h"

#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/CollectionTreeModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTreeView>

#include <array>

namespace brindlet {

namespace {

constexpr int kCardGap = 6;
constexpr int kCardInset = 6;
constexpr int kCollectionHeight = 44;
constexpr int kNodeHeight = 30;
constexpr int kEmptyHeight = 84;
constexpr int kButton = 24;
constexpr int kIcon = 16;
constexpr int kGap = 2;
constexpr int kEmptyButtonHeight = 28;
const QColor kFavoriteColor = QColor::fromRgb(0xfaad14u);

TreeRowKind kindOf(const QModelIndex& index)
{
    return static_cast<TreeRowKind>(index.data(CollectionTreeModel::KindRole).toInt());
}

// The sidebar keeps its own short list: only the five common methods have a colour there.
QColor methodColor(const QString& method)
{
    static const std::array kColored { QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
        QStringLiteral("DELETE"), QStringLiteral("PATCH") };
    // Case is ignored, so "get" is coloured like "GET"; a method outside the list gets the grey
    // below without asking the theme.
    for (const QString& known : kColored) {
        if (method.compare(known, Qt::CaseInsensitive) == 0)
            return Theme::methodColor(method);
    }
    return QColor::fromRgb(0x8c8c8cu);
}

// An icon of the resources in any colour (method colours are not theme tones).
void drawIcon(QPainter* painter, const QRect& rect, const QString& name, const QColor& color)
{
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // The pixmap is made in device pixels: a 16 by 16 rect at ratio 2 needs a 32 by 32 image to
    // stay sharp.
    const QSize size = (QSizeF(rect.size()) * dpr).toSize();
    // Colour and device size belong in the key because the cached image already carries both;
    // without them a change of theme or screen would bring back the old one.
    const QString key = QStringLiteral("brindlet-tinted:%1:%2:%3x%4")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(size.width())
                            .arg(size.height());
    QPixmap image;
    if (!QPixmapCache::find(key, &image)) {
        image = ThemedIconEngine::icon(name).pixmap(size);
        // At ratio 1 the painter's coordinates agree with image.rect(), so the fill below covers
        // the whole pixmap.
        image.setDevicePixelRatio(1.0);
        QPainter tint(&image);
        // SourceIn keeps the alpha of the icon and replaces its colour, so the tint stays within
        // the drawn shape.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), color);
        tint.end();
        QPixmapCache::insert(key, image);
    }
    // Set on this copy after the cache step, so that the 32 device pixels of the example are drawn
    // as 16 logical ones.
    image.setDevicePixelRatio(dpr);
    painter->drawPixmap(rect.topLeft(), image);
}

// Style sheets size fonts in pixels, which leaves no point size to scale.
QFont scaled(const QFont& font, qreal factor)
{
    QFont result = font;
    // Qt reports -1 for the unit a font was not set in, so the branch must follow the unit in use.
    // A 13 pixel font at 0.85 becomes 11 (11.05 rounded), and the lower bound of 1 keeps the size
    // valid.
    if (font.pixelSize() > 0)
        result.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        result.setPointSizeF(font.pointSizeF() * factor);
    return result;
}

QRect centered(const QRect& box, int size)
{
    // A 16 pixel icon in a 24 pixel button starts 4 pixels in from the left and the top.
    return QRect(box.left() + (box.width() - size) / 2, box.top() + (box.height() - size) / 2, size, size);
}

QRect cardRect(const QRect& rect)
{
    // The gap is taken at the top alone: a 44 pixel row holds a 38 pixel card, and a card starts 6
    // pixels below the row above it.
    return rect.adjusted(kCardInset, kCardGap, -kCardInset, 0);
}

QRect buttonFromRight(const QRect& box, int slot, int margin)
{
    // Slot 0 is the rightmost. With box.right() at 299 and a margin of 6, slot 0 covers x 270 to
    // 293 and slot 1 covers 244 to 267, which leaves 2 pixels between them. QRect::right() is the
    // last pixel inside the box, hence the + 1 below.
    const int right = box.right() - margin - slot * (kButton + kGap);
    return QRect(right - kButton + 1, box.center().y() - kButton / 2 + 1, kButton, kButton);
}

QRect arrowRect(const QRect& box, int left)
{
    // The + 1 evens out the integer centre of an even height: in a 30 pixel row from y 0 the
    // centre is 14, so the arrow covers 7 to 22 with 7 pixels free on both sides.
    return QRect(left, box.center().y() - kIcon / 2 + 1, kIcon, kIcon);
}

// The widths in partRect and the painted labels both come from here, so a longer translation
// widens its button too.
QString emptyButtonText(RowPart part)
{
    return part == RowPart::EmptyAddRequest ? CollectionTreeDelegate::tr("Add Request")
                                            : CollectionTreeDelegate::tr("Add Folder");
}

} // namespace

// The view is parent as well as reference, so Qt deletes the delegate along with the view it
// points to.
CollectionTreeDelegate::CollectionTreeDelegate(QTreeView& view)
    : QStyledItemDelegate(&view)
    , m_view(view)
{
}

QSize CollectionTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Heights are fixed by kind and do not follow the font; the one for collections includes the
    // gap above the card.
    switch (kindOf(index)) {
    case TreeRowKind::Collection:
        return QSize(option.rect.width(), kCollectionHeight);
    case TreeRowKind::Empty:
        return QSize(option.rect.width(), kEmptyHeight);
    case TreeRowKind::Folder:
    case TreeRowKind::Request:
        break;
    }
    return QSize(option.rect.width(), kNodeHeight);
}

// Works in the coordinates of `rect`. A part the row kind lacks gives a null QRect, which contains
// no point, so partAt can try the same list on any row.
QRect CollectionTreeDelegate::partRect(const QRect& rect, const QModelIndex& index, RowPart part) const
{
    switch (kindOf(index)) {
    case TreeRowKind::Collection: {
        const QRect card = cardRect(rect);
        switch (part) {
        case RowPart::Arrow:
            return arrowRect(card, card.left() + 8);
        // Slots count from the right. textRight relies on Run being the leftmost button here and
        // Star the leftmost on folder and request rows, so a new button further left must be taken
        // up there as well.
        case RowPart::More:
            return buttonFromRight(card, 0, 6);
        case RowPart::AddRequest:
            return buttonFromRight(card, 1, 6);
        case RowPart::Star:
            return buttonFromRight(card, 2, 6);
        case RowPart::Run:
            return buttonFromRight(card, 3, 6);
        case RowPart::Body:
            return card;
        default:
            return {};
        }
    }
    case TreeRowKind::Folder:
    case TreeRowKind::Request:
        switch (part) {
        case RowPart::Arrow:
            return kindOf(index) == TreeRowKind::Folder ? arrowRect(rect, rect.left() + 4) : QRect();
        case RowPart::More:
            return buttonFromRight(rect, 0, 6);
        case RowPart::Star:
            return buttonFromRight(rect, 1, 6);
        case RowPart::Body:
            return rect;
        default:
            return {};
        }
    case TreeRowKind::Empty: {
        if (part != RowPart::EmptyAddRequest && part != RowPart::EmptyAddFolder)
            return {};
        const QFontMetrics metrics(m_view.font());
        // A button is its label plus 28 pixels. Labels of 72 and 62 give 100 and 90, and in a 300
        // pixel row the pair with its 8 pixel gap starts at 51.
        const int first = metrics.horizontalAdvance(emptyButtonText(RowPart::EmptyAddRequest)) + 28;
        const int second = metrics.horizontalAdvance(emptyButtonText(RowPart::EmptyAddFolder)) + 28;
        const int left = rect.left() + (rect.width() - first - second - 8) / 2;
        const int top = rect.top() + 40;
        return part == RowPart::EmptyAddRequest ? QRect(left, top, first, kEmptyButtonHeight)
                                                : QRect(left + first + 8, top, second, kEmptyButtonHeight);
    }
    }
    return {};
}

RowPart CollectionTreeDelegate::partAt(const QRect& rect, const QModelIndex& index, const QPoint& pos) const
{
    // Body is left out and tested last, because it contains the other parts of its row and would
    // hide them.
    static constexpr std::array kButtons { RowPart::Arrow, RowPart::Run, RowPart::Star, RowPart::AddRequest,
        RowPart::More, RowPart::EmptyAddRequest, RowPart::EmptyAddFolder };
    for (const RowPart part : kButtons) {
        if (partRect(rect, index, part).contains(pos))
            return part;
    }
    const QRect body = partRect(rect, index, RowPart::Body);
    // None remains for points such as the gap above a card or the text of the empty notice, which
    // has no Body.
    return body.contains(pos) ? RowPart::Body : RowPart::None;
}

QString CollectionTreeDelegate::partToolTip(const QModelIndex& index, RowPart part)
{
    switch (part) {
    case RowPart::Run:
        return tr("Run Collection");
    case RowPart::Star:
        return index.data(CollectionTreeModel::FavoriteRole).toBool() ? tr("Remove from Favorites")
                                                                      : tr("Add to Favorites");
    case RowPart::AddRequest:
        return tr("Add Request");
    case RowPart::More:
        return tr("More actions");
    // Parts without an entry give an empty string, among them the two buttons of the empty notice,
    // which carry their label.
    default:
        return {};
    }
}

void CollectionTreeDelegate::setHover(const QModelIndex& index, RowPart part)
{
    // The pointer moving within one part asks for no repaint.
    if (index == m_hoverIndex && part == m_hoverPart)
        return;
    // Saved before it is overwritten, as the old row needs a repaint to lose its highlight. An
    // invalid index clears the hover. The stored index is persistent, so it follows its row
    // through moves and turns invalid when the row is removed.
    const QModelIndex old = m_hoverIndex;
    m_hoverIndex = index;
    m_hoverPart = part;
    if (old.isValid())
        m_view.update(old);
    if (index.isValid())
        m_view.update(index);
}

void CollectionTreeDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view paints its rows with a shared painter, so pens, fonts and the render hint must not
    // leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (kindOf(index)) {
    case TreeRowKind::Collection:
        paintCollection(painter, option, index);
        break;
    case TreeRowKind::Folder:
    case TreeRowKind::Request:
        paintNode(painter, option, index);
        break;
    case TreeRowKind::Empty:
        paintEmpty(painter, option, index);
        break;
    }
    painter->restore();
}

void CollectionTreeDelegate::paintButton(
    QPainter* painter, const QRect& rect, const QModelIndex& index, RowPart part, const QPixmap& icon) const
{
    // Row and part must both match, or the same button would be raised in every row that shows it.
    if (index == m_hoverIndex && part == m_hoverPart) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::instance().colors().hover.darker(104));
        painter->drawRoundedRect(rect, 4, 4);
    }
    painter->drawPixmap(centered(rect, kIcon).topLeft(), icon);
}

bool CollectionTreeDelegate::showsButtons(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Any one of the three is enough. textRight and paintRowButtons both ask here, so the space
    // kept free matches the buttons drawn.
    return (option.state & QStyle::State_MouseOver) != 0 || index == m_hoverIndex
        || index == m_view.currentIndex();
}

int CollectionTreeDelegate::textRight(
    const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& box) const
{
    const bool collection = kindOf(index) == TreeRowKind::Collection;
    // The leftmost visible button sets the limit, less 4 pixels. For a card whose right() is 299
    // that is 188 with all buttons (Run starts at 192), 214 with just a favourite's star (at 218),
    // and 293 with neither.
    if (showsButtons(option, index))
        return partRect(option.rect, index, collection ? RowPart::Run : RowPart::Star).left() - 4;
    if (index.data(CollectionTreeModel::FavoriteRole).toBool())
        return partRect(option.rect, index, RowPart::Star).left() - 4;
    return box.right() - 6;
}

void CollectionTreeDelegate::paintRowButtons(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect& rect = option.rect;
    const bool favorite = index.data(CollectionTreeModel::FavoriteRole).toBool();
    const bool all = showsButtons(option, index);
    const ThemeColors& c = Theme::instance().colors();
    const auto icon = [&](const QString& name, const QColor& color) {
        const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image(QSize(kIcon, kIcon) * dpr);
        // The ratio is set before the painter opens, so the icon is drawn in logical pixels and
        // drawIcon reads the right ratio from the pixmap.
        image.setDevicePixelRatio(dpr);
        // A new pixmap has undefined content, and the icon covers only part of it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        drawIcon(&p, QRect(0, 0, kIcon, kIcon), name, color);
        return image;
    };
    if (all && kindOf(index) == TreeRowKind::Collection) {
        paintButton(painter, partRect(rect, index, RowPart::Run), index, RowPart::Run,
            icon(QStringLiteral("play"), c.primary));
        paintButton(painter, partRect(rect, index, RowPart::AddRequest), index, RowPart::AddRequest,
            icon(QStringLiteral("plus"), c.textSecondary));
    }
    // A lone star keeps its usual slot, so it does not jump when the other buttons appear beside
    // it.
    if (all || favorite) {
        paintButton(painter, partRect(rect, index, RowPart::Star), index, RowPart::Star,
            favorite ? icon(QStringLiteral("star-filled"), kFavoriteColor)
                     : icon(QStringLiteral("favorites"), c.neutralIcon));
    }
    if (all) {
        paintButton(painter, partRect(rect, index, RowPart::More), index, RowPart::More,
            icon(QStringLiteral("more"), c.textSecondary));
    }
}

void CollectionTreeDelegate::paintCollection(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ThemeColors& c = Theme::instance().colors();
    const QRect card = cardRect(option.rect);
    const bool active = index.data(CollectionTreeModel::ActiveRole).toBool();
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    painter->setPen(QPen(active ? c.primary : c.border, 1));
    painter->setBrush(active ? c.primarySoft : (hovered ? c.hover : c.surface));
    // The half pixel inset puts the 1 pixel border on pixel centres, where antialiasing leaves it
    // sharp.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if ((option.state & QStyle::State_HasFocus) != 0 && m_view.hasFocus()) {
        painter->setPen(QPen(c.primary, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    }

    const QRect arrow = partRect(option.rect, index, RowPart::Arrow);
    drawIcon(painter, arrow,
        m_view.isExpanded(index) ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
        c.textSecondary);
    const QRect icon(arrow.right() + 5, arrow.top(), kIcon, kIcon);
    drawIcon(painter, icon, QStringLiteral("collections"), active ? c.primary : c.textSecondary);

    // Badge and name are both placed leftwards from this limit, so it has to be known before
    // either is laid out.
    const int buttonsLeft = textRight(option, index, card);
    int nameRight = buttonsLeft;
    const QFont small = scaled(option.font, 0.85);
    const int count = index.data(CollectionTreeModel::NodeCountRole).toInt();
    if (count > 0) {
        const QString text = QString::number(count);
        const QFontMetrics metrics(small);
        // The minimum of 18 keeps the badge of a single digit from becoming narrower than it is
        // high: 7 pixels of text give 18, while 20 give 30.
        const int width = std::max(18, metrics.horizontalAdvance(text) + 10);
        const QRect badge(buttonsLeft - width, card.center().y() - 8, width, 17);
        painter->setPen(Qt::NoPen);
        painter->setBrush(c.hover.darker(108));
        painter->drawRoundedRect(badge, 8.5, 8.5);
        painter->setFont(small);
        painter->setPen(c.textSecondary);
        painter->drawText(badge, Qt::AlignCenter, text);
        // The name now ends 6 pixels before the badge; with a count of 0 it may run up to the
        // limit itself.
        nameRight = badge.left() - 6;
    }

    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(c.text);
    const QRect nameRect(
        icon.right() + 8, card.top(), std::max(0, nameRight - icon.right() - 8), card.height());
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));

    paintRowButtons(painter, option, index);
}

void CollectionTreeDelegate::paintNode(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ThemeColors& c = Theme::instance().colors();
    // The right edge is pulled in as far as that of a card, so row highlights and cards end in
    // line.
    const QRect row = option.rect.adjusted(0, 1, -kCardInset, -1);
    const bool active = index.data(CollectionTreeModel::ActiveRole).toBool();
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    const bool folder = kindOf(index) == TreeRowKind::Folder;
    if (active || hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(active ? c.primarySoft : c.hover);
        painter->drawRoundedRect(row, 4, 4);
    }
    // An active row has passed through the block above, so the pen is already off and the 3 pixel
    // bar gets no outline.
    if (active) {
        painter->setBrush(c.primary);
        painter->drawRect(QRect(row.left(), row.top(), 3, row.height()));
    }
    if ((option.state & QStyle::State_HasFocus) != 0 && m_view.hasFocus()) {
        painter->setPen(QPen(c.primary, 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }

    const QString method = index.data(CollectionTreeModel::MethodRole).toString();
    const QColor tone = folder ? c.textSecondary : methodColor(method);
    // Worked out for requests too, though drawn for folders alone, so that the icons of both kinds
    // start at the same x.
    const QRect arrow = arrowRect(option.rect, option.rect.left() + 4);
    if (folder) {
        drawIcon(painter, arrow,
            m_view.isExpanded(index) ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
            c.textSecondary);
    }
    const QRect icon(arrow.right() + 3, arrow.top(), kIcon, kIcon);
    drawIcon(painter, icon, folder ? QStringLiteral("folder") : QStringLiteral("request"), tone);

    const int buttonsLeft = textRight(option, index, row);
    QFont nameFont = option.font;
    if (active)
        nameFont.setWeight(QFont::Medium);
    const QFontMetrics metrics(nameFont);
    int tagWidth = 0;
    QFont tagFont = scaled(option.font, 0.78);
    tagFont.setBold(true);
    const QString tag = method.toUpper();
    // Measured in the small bold tag font, the one it is drawn with. Folders keep 0, which also
    // drops the 6 pixel gap below.
    if (!folder)
        tagWidth = QFontMetrics(tagFont).horizontalAdvance(tag) + 10;
    const int nameLeft = icon.right() + 8;
    // The tag's width is set aside before the name is elided. With buttonsLeft 200, nameLeft 50
    // and a tag of 34 the name gets 110; a name that fills it puts the tag at 166, ending at 200.
    const int nameSpace = std::max(0, buttonsLeft - nameLeft - (tagWidth > 0 ? tagWidth + 6 : 0));
    const QString name = metrics.elidedText(index.data().toString(), Qt::ElideRight, nameSpace);
    painter->setFont(nameFont);
    painter->setPen(active ? c.primary : c.text);
    const QRect nameRect(nameLeft, row.top(), nameSpace, row.height());
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, name);

    if (!folder) {
        // Placed after the name as elided, so the tag follows a short name closely instead of
        // standing at the right edge.
        const QRect tagRect(
            nameLeft + metrics.horizontalAdvance(name) + 6, row.center().y() - 8, tagWidth, 16);
        QColor fill = tone;
        fill.setAlphaF(Theme::instance().mode() == ThemeMode::Dark ? 0.22 : 0.12);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(tagRect, 3, 3);
        painter->setFont(tagFont);
        painter->setPen(tone);
        painter->drawText(tagRect, Qt::AlignCenter, tag);
    }

    paintRowButtons(painter, option, index);
}

void CollectionTreeDelegate::paintEmpty(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ThemeColors& c = Theme::instance().colors();
    painter->setFont(option.font);
    painter->setPen(c.textSecondary);
    // The notice takes 26 pixels starting 8 below the top and ends at 34, 6 pixels before the
    // buttons that partRect puts at 40. The two offsets have to change together.
    painter->drawText(QRect(option.rect.left(), option.rect.top() + 8, option.rect.width(), 26),
        Qt::AlignCenter, index.data().toString());
    for (const RowPart part : { RowPart::EmptyAddRequest, RowPart::EmptyAddFolder }) {
        const QRect button = partRect(option.rect, index, part);
        const bool primary = part == RowPart::EmptyAddRequest;
        const bool hovered = index == m_hoverIndex && part == m_hoverPart;
        painter->setPen(primary ? Qt::NoPen : QPen(hovered ? c.primary : c.border, 1));
        painter->setBrush(primary ? (hovered ? c.primaryHover : c.primary) : c.surface);
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setPen(primary ? c.textOnPrimary : (hovered ? c.primary : c.text));
        painter->drawText(button, Qt::AlignCenter, emptyButtonText(part));
    }
}

} // namespace brindlet
