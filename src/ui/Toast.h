#pragma once

#include "core/runtime/Notifier.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

namespace brindlet {

/// One notification card. It closes itself when its time is up; the time stands still while
/// the pointer rests on it, so an action button can be reached.
class Toast final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    /// A card with an action stays at least this long: time to read it and reach the button,
    /// so it does not go from under a click that is on its way.
    static constexpr std::chrono::milliseconds kActionDuration { 10000 };

    explicit Toast(Notice notice, QWidget* parent = nullptr);

    NoticeKind kind() const { return m_kind; }
    std::chrono::milliseconds duration() const { return m_duration; }
    QString text() const;
    /// Closes the card at once; `closed` follows.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NoticeKind m_kind;
    std::chrono::milliseconds m_duration;
    std::chrono::milliseconds m_remaining;
    QTimer m_timer;
    QElapsedTimer m_running;
    bool m_closed = false;
};

} // namespace brindlet
