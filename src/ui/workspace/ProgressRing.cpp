/*
 * Paints an arc whose length follows the percentage, with the number in the middle, and turns it
 * by a timer while spinning is on. The setters only store state and ask for a repaint; the drawing
 * is all done in paintEvent.
 */
#include "ui/workspace/ProgressRing.h"

#include "ui/Theme.h"

#include <QPainter>

namespace brindlet {

ProgressRing::ProgressRing(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(sizeHint());
    m_spin.setInterval(40);
    // 12 degrees every 40 ms makes 30 ticks a turn, about 1.2 seconds.
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void ProgressRing::setValue(int percent)
{
    m_value = std::clamp(percent, 0, 100);
    update();
}

void ProgressRing::setSpinning(bool spinning)
{
    if (spinning)
        m_spin.start();
    else
        m_spin.stop();
    m_angle = 0;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    const ThemeColors& colors = Theme::instance().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal kPen = 6;
    const QRectF ring = QRectF(rect()).adjusted(kPen, kPen, -kPen, -kPen);
    painter.setPen(QPen(colors.divider, kPen, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(colors.primary, kPen, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    const int start = (90 - m_angle) * 16;
    // A negative span runs clockwise: 25 percent gives -25 * 360 * 16 / 100 = -1440 sixteenths, a
    // quarter circle.
    painter.drawArc(ring, start, -m_value * 360 * 16 / 100);
    painter.setPen(colors.text);
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_value) + QLatin1Char('%'));
}

} // namespace brindlet
