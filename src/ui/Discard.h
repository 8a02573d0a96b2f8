#pragma once

#include <QLayoutItem>
#include <QWidget>

namespace brindlet {

/// Drops an item taken out of a layout. Its widget goes later, not at once: the list being
/// rebuilt may have been changed by a click on that very widget, whose handler is still running.
inline void discard(QLayoutItem* item)
{
    if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
    }
    delete item;
}

} // namespace brindlet
