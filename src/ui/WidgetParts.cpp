/*
 * Builds small layout and styling pieces for panels. The widgets come back without a parent, so
 * the caller has to place or own them.
 */
#include "ui/WidgetParts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

QWidget* widgetRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

QScrollArea* scrolledPage(QWidget* content)
{
    auto* scroll = new QScrollArea;
    // The name is read now, so the content has to be named before the call: "page" gives
    // "pageScroll".
    scroll->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

QScrollArea* scrollList(const QString& objectName, QVBoxLayout*& rows)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(objectName + QStringLiteral("Content"));
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // Items go in before this stretch, at index count() - 1, which is 0 for an empty list.
    // Appended ones would land below it, at the bottom.
    rows->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QToolButton* iconButton(const QString& icon, IconTone tone, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(ThemedIconEngine::icon(icon, tone));
    button->setIconSize({ 15, 15 });
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

void repolish(QWidget* widget)
{
    // Dropping the old styling first makes the style sheet's selectors be matched again against
    // the current property values.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace brindlet
