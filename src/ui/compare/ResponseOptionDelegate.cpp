/*
 * Draws one row of the response picker and tells the view how tall that row is. sizeHint and paint
 * both read the option through the roles of ResponseOptionsModel and share the same padding, so a
 * change to the spacing in one needs the same change in the other. Painting fills the background
 * first, then claims space from both ends, the status tag at the left and "Expired" at the right,
 * and gives the URL what remains between them.
 */
#include "ui/compare/ResponseOptionDelegate.h"

#include "ui/Theme.h"
#include "ui/compare/ResponseOptionsModel.h"
#include "ui/response/ResponseFormat.h"

#include <QPainter>
#include <QPainterPath>

namespace brindlet {

namespace {

constexpr int kPadding = 8;
constexpr int kTagPadding = 5;
constexpr qreal kExpiredOpacity = 0.45;

QColor toneColor(Tone tone, const ThemeColors& colors)
{
    switch (tone) {
    case Tone::Success:
        return colors.success;
    case Tone::Processing:
        return colors.primary;
    case Tone::Warning:
        return colors.warning;
    case Tone::Error:
        return colors.error;
    case Tone::Neutral:
        break;
    }
    return colors.textSecondary;
}

/// Draws `text` as an outlined tag starting at `left`; answers where the tag ends.
int drawTag(QPainter& painter, int left, int top, int height, const QString& text, const QColor& color)
{
    const int width = painter.fontMetrics().horizontalAdvance(text) + 2 * kTagPadding;
    // The half-pixel shift puts the edges on pixel centres, where a one-pixel outline falls on
    // whole pixels rather than across two.
    const QRectF box(left + 0.5, top + 0.5, width, height);
    QPainterPath path;
    path.addRoundedRect(box, 3, 3);
    painter.setPen(color);
    painter.drawPath(path);
    painter.drawText(box, Qt::AlignCenter, text);
    return left + width;
}

} // namespace

QSize ResponseOptionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With a 16-pixel line, a row takes 8 * 2 + 16 = 32 pixels, or 32 + 16 + 4 = 52 with a detail
    // line. The 4 is the gap paint leaves between the lines.
    const int line = option.fontMetrics.height();
    const bool twoLines = !index.data(ResponseOptionsModel::DetailRole).toString().isEmpty();
    return { 200, kPadding * 2 + line + (twoLines ? line + 4 : 0) };
}

void ResponseOptionDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ThemeColors& colors = Theme::instance().colors();
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, colors.primarySoft);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, colors.hover);
    // Opacity is set after the background is filled, so a highlight keeps its strength while the
    // tags and texts drawn later are dimmed.
    const bool expired = index.data(ResponseOptionsModel::ExpiredRole).toBool();
    if (expired)
        painter->setOpacity(kExpiredOpacity);

    painter->setFont(option.font);
    const QFontMetrics metrics = painter->fontMetrics();
    const int lineHeight = metrics.height();
    const QRect area = option.rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    int left = area.left();
    const int status = index.data(ResponseOptionsModel::StatusRole).toInt();
    // A negative status means there is no tag, and the URL then starts at the left edge.
    if (status >= 0)
        left = drawTag(*painter, left, area.top(), lineHeight, QString::number(status),
                   toneColor(statusTone(status), colors))
            + kPadding;
    int right = area.right();
    if (expired) {
        const QString text = tr("Expired");
        const int width = metrics.horizontalAdvance(text) + 2 * kTagPadding;
        drawTag(*painter, right - width, area.top(), lineHeight, text, colors.textSecondary);
        // Moving `right` in makes the URL below elide before the tag instead of running under it.
        right -= width + kPadding;
    }
    painter->setPen(colors.text);
    const QString url
        = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, right - left);
    painter->drawText(QRect(left, area.top(), right - left, lineHeight), Qt::AlignVCenter, url);

    const QString detail = index.data(ResponseOptionsModel::DetailRole).toString();
    if (!detail.isEmpty()) {
        painter->setPen(colors.textSecondary);
        painter->drawText(QRect(area.left(), area.top() + lineHeight + 4, area.width(), lineHeight),
            Qt::AlignVCenter, metrics.elidedText(detail, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

} // namespace brindlet
