/*
 * Draws a rounded outline around one control as an overlay child of the window. showAround()
 * stores the control and sizes the overlay to it, and the event filter on the window repeats that
 * when the window is resized or asks for a new layout. The control is held weakly, so place() does
 * nothing once it is destroyed.
 */
#include "ui/onboarding/TourHighlight.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>

namespace brindlet {

namespace {

constexpr int kRing = 3;

} // namespace

TourHighlight::TourHighlight(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("tourHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    window->installEventFilter(this);
}

void TourHighlight::showAround(QWidget* target)
{
    m_target = target;
    place();
    show();
    raise();
}

void TourHighlight::clear()
{
    m_target = nullptr;
    hide();
}

void TourHighlight::place()
{
    if (!m_target)
        return;
    const QRect around(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
    // Each side grows by 4 + 3 = 7 pixels: a 100 by 30 control at (50, 40) gives an overlay of 114
    // by 44 at (43, 33).
    setGeometry(around.adjusted(-kGap - kRing, -kGap - kRing, kGap + kRing, kGap + kRing));
}

bool TourHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && m_target
        && !isHidden())
        place();
    return QWidget::eventFilter(watched, event);
}

void TourHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::instance().colors().primary, kRing));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width is kept inside the widget's edge or the
    // outer half would be cut off.
    const qreal half = kRing / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 8, 8);
}

} // namespace brindlet
