/*
 * Builds a notification card and runs its lifetime. The constructor lays out the icon, text,
 * optional action and close button, then starts a single-shot timer that hovering pauses. Timeout,
 * close button and action all end in dismiss(), which hides the card and emits closed; freeing the
 * card is left to whoever listens.
 */
#include "ui/Toast.h"

#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace brindlet {

namespace {

struct KindLook {
    const char* property;
    const char* icon;
    IconTone tone;
};

KindLook lookOf(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Success:
        return { "success", "notice-success", IconTone::Success };
    case NoticeKind::Info:
        return { "info", "notice-info", IconTone::Primary };
    case NoticeKind::Warning:
        return { "warning", "notice-warning", IconTone::Warning };
    case NoticeKind::Error:
        return { "error", "notice-error", IconTone::Error };
    }
    return { "info", "notice-info", IconTone::Primary };
}

} // namespace

// An action raises a short duration to the minimum: 4000 ms becomes 10000, while 15000 stays.
// m_remaining copies m_duration, so m_duration has to stay declared before it.
Toast::Toast(Notice notice, QWidget* parent)
    : QFrame(parent)
    , m_kind(notice.kind)
    , m_duration(notice.action ? std::max(notice.duration, kActionDuration) : notice.duration)
    , m_remaining(m_duration)
{
    const KindLook look = lookOf(notice.kind);
    setObjectName(QStringLiteral("toast"));
    setProperty("kind", QString::fromLatin1(look.property));
    setAttribute(Qt::WA_StyledBackground);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(10);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("toastIcon"));
    icon->setPixmap(ThemedIconEngine::icon(QString::fromLatin1(look.icon), look.tone).pixmap(18, 18));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("toastText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setText(QString::fromStdString(notice.message));
    layout->addWidget(text, 1, Qt::AlignVCenter);

    if (notice.action) {
        auto* action = new QPushButton(QString::fromStdString(notice.action->label), this);
        action->setObjectName(QStringLiteral("toastAction"));
        action->setProperty("role", QStringLiteral("link"));
        action->setCursor(Qt::PointingHandCursor);
        // The callback is moved into the handler because it must outlive the constructor; an empty
        // one just closes the card.
        connect(action, &QPushButton::clicked, this, [this, run = std::move(notice.action->run)] {
            if (run)
                run();
            dismiss();
        });
        layout->addWidget(action, 0, Qt::AlignVCenter);
    }

    auto* closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("toastClose"));
    closeButton->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    closeButton->setIconSize(QSize(14, 14));
    closeButton->setToolTip(tr("Close"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QToolButton::clicked, this, &Toast::dismiss);
    layout->addWidget(closeButton, 0, Qt::AlignTop);

    setFixedWidth(kWidth);
    // Wrapped text makes the height depend on the width, so this is worked out once everything is
    // in the layout.
    setFixedHeight(heightForWidth(kWidth));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toast::dismiss);
    m_timer.start(m_remaining);
    m_running.start();
}

QString Toast::text() const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("toastText"));
    return label != nullptr ? label->text() : QString();
}

void Toast::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    // Subtracts only the time used since the last start: 10000 ms left and 3000 elapsed leaves
    // 7000.
    m_remaining -= std::chrono::milliseconds(m_running.elapsed());
}

void Toast::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (m_closed || m_timer.isActive())
        return;
    // At least 500 ms remain after the pointer leaves, even if the balance is down to 200 or below
    // zero. Restarting the clock keeps the next hover from subtracting earlier time twice.
    m_timer.start(std::max(m_remaining, std::chrono::milliseconds(500)));
    m_running.restart();
}

void Toast::dismiss()
{
    if (m_closed)
        return;
    // Set before hide() and the signal, so a nested call returns early and closed is emitted at
    // most once.
    m_closed = true;
    m_timer.stop();
    hide();
    Q_EMIT closed();
}

} // namespace brindlet
