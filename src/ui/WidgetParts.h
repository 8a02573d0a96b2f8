#pragma once

// Small pieces the panels build their rows and lists from.

#include "ui/ThemedIconEngine.h"

#include <QString>

#include <initializer_list>

class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace brindlet {

/// `widgets` side by side from the left, the rest of the line left empty.
QWidget* widgetRow(std::initializer_list<QWidget*> widgets);

/// `content` in a borderless scroll area named after it (with "Scroll" added), so a page taller
/// than its room scrolls instead of making its window taller.
QScrollArea* scrolledPage(QWidget* content);

/// A borderless vertically scrolling list; `rows` receives its layout, which ends in a stretch
/// so that items inserted before it stay at the top.
QScrollArea* scrollList(const QString& objectName, QVBoxLayout*& rows);

/// A small icon button whose tooltip also names it for screen readers.
QToolButton* iconButton(
    const QString& icon, IconTone tone, const QString& toolTip, const QString& objectName);

/// Styles `widget` again after a property the style sheet selects on has changed: Qt does not
/// look at such properties again by itself.
void repolish(QWidget* widget);

} // namespace brindlet
