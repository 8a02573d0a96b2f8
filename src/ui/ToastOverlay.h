#pragma once

#include "core/runtime/Notifier.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace brindlet {

class Toast;

/// Shows notices as cards stacked in the bottom-right corner of `host`, newest at the bottom.
/// It adds no widget of its own over the host, so nothing below the cards is blocked.
class ToastOverlay final : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr int kMaxVisible = 5;
    static constexpr int kMargin = 16;
    static constexpr int kSpacing = 8;

    explicit ToastOverlay(QWidget* host);

    void notify(Notice notice) override;
    /// The cards on screen, oldest first.
    QList<Toast*> toasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_host;
    QList<QPointer<Toast>> m_toasts;
};

} // namespace brindlet
