/*
 * Paints a checkable button as a track with a knob, leaving clicks, keys and the checked state to
 * QAbstractButton. Colours are read from the theme at each paint.
 */
#include "ui/editor/ToggleSwitch.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace brindlet {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return { 32, 18 };
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = Theme::instance().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 32 by 18 the track is 30 by 16 and the inset leaves room for the focus outline. The knob
    // is 16 - 4 = 12 wide, at x = 3 when off and 31 - 12 - 2 = 17 when on.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = isChecked() ? colors.primary : colors.textDisabled;
    if (!isEnabled())
        fill.setAlphaF(0.4F);
    painter.setPen(hasFocus() ? QPen(colors.primaryHover, 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.textOnPrimary);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace brindlet
