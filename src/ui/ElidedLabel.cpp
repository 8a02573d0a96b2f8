/*
 * Keeps the whole text in `m_text` and gives QLabel a copy cut to the current width. A new text,
 * format, fixed tooltip, width, font or style leads to `elide`, which starts again from `m_text`,
 * so the text grows back when there is room. The preferred width is measured on the whole text,
 * not the cut one.
 */
#include "ui/ElidedLabel.h"

#include <QEvent>

namespace brindlet {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_text = text;
    elide();
    updateGeometry();
}

void ElidedLabel::setFormat(std::function<QString(const QString&)> format)
{
    m_format = std::move(format);
    setTextFormat(m_format ? Qt::RichText : Qt::PlainText);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4, QLabel::minimumSizeHint().height() };
}

QSize ElidedLabel::sizeHint() const
{
    return { fontMetrics().horizontalAdvance(m_text) + 2, QLabel::sizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::setFixedToolTip(const QString& toolTip)
{
    m_fixedToolTip = toolTip;
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    // The cut comes first, so it never splits markup. The result is shown as rich text, so
    // `format` must escape what it is given.
    setText(m_format ? m_format(shown) : shown);
    if (!m_fixedToolTip.isEmpty())
        setToolTip(m_fixedToolTip);
    else
        setToolTip(shown == m_text ? QString() : m_text);
}

} // namespace brindlet
