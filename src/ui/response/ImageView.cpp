/*
 * Draws one image centred in the widget, shrunk when it does not fit inside the margin. paintEvent
 * asks imageRect for the place each time, and that is computed from the current widget size, so a
 * resize needs no handling here.
 */
#include "ui/response/ImageView.h"

#include "ui/Theme.h"

#include <QPainter>

namespace brindlet {

namespace {

constexpr int kMargin = 12;

} // namespace

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(80, 80);
}

void ImageView::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

QRect ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSize room = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin).size();
    QSize size = m_image.size();
    // Room of zero or less is raised to one pixel before scaling. An 800 by 400 picture in 200 by
    // 200 becomes 200 by 100.
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(rect().center());
    return placed;
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ThemeColors& colors = Theme::instance().colors();
    painter.fillRect(rect(), colors.jsonBackground);
    if (m_image.isNull())
        return;
    const QRect target = imageRect();
    // Smoothing is only turned on when the picture is scaled; at its own size the pixels stay as
    // they are.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_image.size());
    painter.setPen(colors.divider);
    // A one-pixel outline is drawn one pixel beyond a rectangle's width and height, so moving only
    // the top left corner puts the frame just outside the picture.
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
    painter.drawImage(target, m_image);
}

} // namespace brindlet
