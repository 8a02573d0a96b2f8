/*
 * Puts two widgets on one line when their hinted widths and a gap fit, and stacks them otherwise.
 * Resizes and layout requests both lead to place(), which settles the arrangement, records it in
 * m_wrapped and moves the widgets. The size hint reads that flag back, so the parent layout learns
 * the new height.
 */
#include "ui/response/WrapRow.h"

#include <QEvent>

#include <algorithm>

namespace brindlet {

namespace {

constexpr int kGap = 12;
constexpr int kRowSpacing = 6;

} // namespace

WrapRow::WrapRow(QWidget* leading, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_leading(leading)
    , m_trailing(trailing)
{
    m_leading->setParent(this);
    m_trailing->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool WrapRow::fits(int width) const
{
    // Hints of 200 and 150 need 200 + 12 + 150 = 362 pixels: a width of 362 fits, 361 wraps.
    return m_leading->sizeHint().width() + kGap + m_trailing->sizeHint().width() <= width;
}

// The height follows the current arrangement: layouts inside stacked widgets and scroll areas
// do not ask for the height at a width, so the row states the height it needs as its hint.
QSize WrapRow::sizeHint() const
{
    const QSize a = m_leading->sizeHint();
    const QSize b = m_trailing->sizeHint();
    return { a.width() + kGap + b.width(),
        m_wrapped ? a.height() + kRowSpacing + b.height() : std::max(a.height(), b.height()) };
}

QSize WrapRow::minimumSizeHint() const
{
    const QSize a = m_leading->minimumSizeHint();
    const QSize b = m_trailing->minimumSizeHint();
    // Stacking is always possible, so the wider group alone sets the minimum width.
    return { std::max(a.width(), b.width()), sizeHint().height() };
}

int WrapRow::heightForWidth(int width) const
{
    const int a = m_leading->sizeHint().height();
    const int b = m_trailing->sizeHint().height();
    return fits(width) ? std::max(a, b) : a + kRowSpacing + b;
}

void WrapRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool WrapRow::event(QEvent* event)
{
    // A group whose hint changed asks for a new layout without this row being resized, so
    // resizeEvent() alone would miss it.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void WrapRow::place()
{
    const QSize a = m_leading->sizeHint();
    const QSize b = m_trailing->sizeHint();
    const bool wrapped = !fits(width());
    if (wrapped != m_wrapped) {
        // The flag must change before updateGeometry(), because sizeHint() derives the new height
        // from it.
        m_wrapped = wrapped;
        updateGeometry();
    }
    if (!m_wrapped) {
        const int h = std::max(a.height(), b.height());
        m_leading->setGeometry(0, (h - a.height()) / 2, a.width(), a.height());
        m_trailing->setGeometry(width() - b.width(), (h - b.height()) / 2, b.width(), b.height());
    } else {
        m_leading->setGeometry(0, 0, std::min(a.width(), width()), a.height());
        m_trailing->setGeometry(0, a.height() + kRowSpacing, std::min(b.width(), width()), b.height());
    }
}

} // namespace brindlet
