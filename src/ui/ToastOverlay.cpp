/*
 * Stacks toasts over a host widget. Cards are added by notify(), and place() recomputes the
 * positions whenever a card comes or goes or the host changes size.
 */
#include "ui/ToastOverlay.h"

#include "ui/Toast.h"

#include <QEvent>
#include <QWidget>

namespace brindlet {

ToastOverlay::ToastOverlay(QWidget* host)
    : QObject(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("toastOverlay"));
    host->installEventFilter(this);
}

void ToastOverlay::notify(Notice notice)
{
    auto* toast = new Toast(std::move(notice), m_host);
    connect(toast, &Toast::closed, this, [this, toast] {
        m_toasts.removeAll(toast);
        // Deferred because the signal comes from inside the card's own dismiss(), which still has
        // to return.
        toast->deleteLater();
        place();
    });
    m_toasts.append(toast);
    // dismiss() runs the handler above at once, which shortens the list and so ends the loop.
    while (m_toasts.size() > kMaxVisible)
        m_toasts.constFirst()->dismiss();
    toast->show();
    toast->raise();
    place();
}

QList<Toast*> ToastOverlay::toasts() const
{
    QList<Toast*> out;
    for (const auto& toast : m_toasts) {
        if (toast)
            out.append(toast);
    }
    return out;
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QObject::eventFilter(watched, event);
}

void ToastOverlay::place()
{
    // Works upwards from the newest: in a host 600 high, a 50 high card sits at y 534 and the next
    // one ends at 526.
    int bottom = m_host->height() - kMargin;
    for (auto it = m_toasts.crbegin(); it != m_toasts.crend(); ++it) {
        Toast* toast = *it;
        if (!toast)
            continue;
        toast->move(m_host->width() - kMargin - toast->width(), bottom - toast->height());
        toast->raise();
        bottom -= toast->height() + kSpacing;
    }
}

} // namespace brindlet
