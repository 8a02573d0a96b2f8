/*
 * Paints one icon in a fixed square and repaints it on a theme change.
 */
#include "ui/IconLabel.h"

#include "ui/Theme.h"

#include <QPainter>

namespace brindlet {

IconLabel::IconLabel(const QString& name, IconTone tone, int size, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_icon(ThemedIconEngine::icon(name, tone))
{
    setFixedSize(size, size);
    // Mouse events go to whatever lies beneath, as if the icon were part of it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace brindlet
