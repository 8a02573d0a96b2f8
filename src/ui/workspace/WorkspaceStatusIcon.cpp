/*
 * Paints a square picture of fixed size for the current state and lets mouse events through to
 * what lies beneath. setState is the way in: it stores the state, shows or hides the spinner child
 * and asks for a repaint, and paintEvent later picks icon, tone and dot from the stored state.
 * Syncing is drawn by the child alone.
 */
#include "ui/workspace/WorkspaceStatusIcon.h"

#include "ui/Spinner.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"

#include <QPainter>

namespace brindlet {

WorkspaceStatusIcon::WorkspaceStatusIcon(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_spinner(new Spinner(size, this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The first state is Unlinked and setState returns early for an unchanged state, so without
    // this the spinner would appear along with its parent.
    m_spinner->hide();
}

void WorkspaceStatusIcon::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_spinner->setVisible(state == State::Syncing);
    update();
}

void WorkspaceStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = rect();
    const auto draw = [&](const QString& name, IconTone tone) {
        ThemedIconEngine::icon(name, tone).paint(&painter, box);
    };
    bool dot = false;
    switch (m_state) {
    case State::Unlinked:
        draw(QStringLiteral("folder"), IconTone::Neutral);
        break;
    case State::Syncing:
        break; // the spinner child turns on top
    case State::Error:
        draw(QStringLiteral("notice-error"), IconTone::Error);
        break;
    case State::Unsaved:
        draw(QStringLiteral("folder"), IconTone::Secondary);
        dot = true;
        break;
    case State::Saved:
        draw(QStringLiteral("check"), IconTone::Success);
        break;
    case State::LinkedFolder:
    case State::LinkedFolderUnsaved:
        draw(QStringLiteral("folder"), IconTone::Success);
        dot = m_state == State::LinkedFolderUnsaved;
        break;
    }
    if (dot) {
        const ThemeColors& colors = Theme::instance().colors();
        const qreal radius = m_size / 6.0;
        painter.setPen(QPen(colors.sidebar, 1.5));
        painter.setBrush(colors.warning);
        // With a size of 24 the radius is 4 and box.right() is 23, so the centre is (19, 5) and
        // the dot spans 15 to 23 across and 1 to 9 down. The extra 1 keeps the outline inside the
        // widget.
        painter.drawEllipse(QPointF(box.right() - radius, box.top() + radius + 1), radius, radius);
    }
}

} // namespace brindlet
