/*
 * Draws a turning icon: a timer that runs between show and hide advances the angle and requests a
 * repaint, and painting rotates the icon by that angle.
 */
#include "ui/Spinner.h"

#include "ui/ThemedIconEngine.h"

#include <QPainter>

namespace brindlet {

Spinner::Spinner(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setInterval(60);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The floating-point centre keeps the turn from wobbling: at size 16 it is (8, 8), where
    // QRect::center() would give (7, 7).
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(m_angle);
    painter.translate(-centre);
    ThemedIconEngine::icon(QStringLiteral("spinner"), IconTone::Primary).paint(&painter, rect());
}

void Spinner::showEvent(QShowEvent* event)
{
    m_turn.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

} // namespace brindlet
