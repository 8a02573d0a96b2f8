#pragma once

// Pieces the settings pages share: section headings, a titled setting with its help text,
// segmented choices and the scrolling page frame.

#include "core/state/Store.h"

#include <QString>

#include <functional>

#include <initializer_list>
#include <utility>

class QButtonGroup;
class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace brindlet::settings {

/// A section heading with an optional line of explanation under it.
QWidget* section(const QString& heading, const QString& text = {});
/// A setting: its bold title, the control row and, when given, a help line.
QWidget* setting(const QString& title, QLayout* control, const QString& help = {});
/// Buttons drawn as one segmented control, one per (label, id); exactly one stays checked.
QButtonGroup* segments(QWidget* owner, const QString& objectName,
    std::initializer_list<std::pair<QString, int>> choices, QLayout* into);
/// Makes `page` scroll its content when the dialog is shorter than it; answers the content's layout.
QVBoxLayout* scrollingContent(QWidget* page, const QString& objectName);
/// A framed box in the neutral colours; `content` receives its layout.
QWidget* neutralBox(QVBoxLayout** content, int spacing = 8);
/// A store listener that runs `refresh` after each change of `section`.
Store::Listener whenChanged(Section section, std::function<void()> refresh);

} // namespace brindlet::settings
