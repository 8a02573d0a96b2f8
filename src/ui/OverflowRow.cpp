/*
 * Places buttons left to right at their hinted sizes and hides those that do not fit, leaving
 * their actions reachable from a menu. A new button, a resize or a changed button leads to
 * place(), which alone decides what is hidden. The hidden state is the only record of that
 * decision: overflowing() reads it, and fillMenu() builds the menu from it each time the menu
 * opens.
 */
#include "ui/OverflowRow.h"

#include "ui/ThemedIconEngine.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace brindlet {

namespace {

constexpr int kSpacing = 6;

} // namespace

OverflowRow::OverflowRow(QWidget* parent)
    : QWidget(parent)
    , m_more(new QToolButton(this))
{
    m_more->setObjectName(QStringLiteral("overflowMenuButton"));
    m_more->setIcon(ThemedIconEngine::icon(QStringLiteral("more"), IconTone::Secondary));
    m_more->setToolTip(tr("More actions"));
    m_more->setAccessibleName(tr("More actions"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setProperty("rowMenu", true);
    auto* menu = new QMenu(m_more);
    connect(menu, &QMenu::aboutToShow, this, &OverflowRow::fillMenu);
    m_more->setMenu(menu);
    m_more->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OverflowRow::addButton(QAbstractButton* button)
{
    button->setParent(this);
    m_buttons.push_back(button);
    updateGeometry();
    place();
}

// isHidden() reads the button's own flag, so the answer also holds while the row itself is not on
// screen.
std::vector<QAbstractButton*> OverflowRow::overflowing() const
{
    std::vector<QAbstractButton*> hidden;
    std::ranges::copy_if(
        m_buttons, std::back_inserter(hidden), [](QAbstractButton* b) { return b->isHidden(); });
    return hidden;
}

// Counts hidden buttons too, so the width does not depend on what is in the menu now and place()
// can tell when all fit again.
QSize OverflowRow::sizeHint() const
{
    int width = 0;
    int height = m_more->sizeHint().height();
    for (const QAbstractButton* button : m_buttons) {
        width += (width > 0 ? kSpacing : 0) + button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    return { width, height };
}

QSize OverflowRow::minimumSizeHint() const
{
    return { m_more->sizeHint().width(), sizeHint().height() };
}

void OverflowRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool OverflowRow::event(QEvent* event)
{
    // A button's text or icon changed: its width did too.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void OverflowRow::place()
{
    const bool allFit = sizeHint().width() <= width();
    // With three buttons 80 wide, a row of 200 and a menu button of 24, the row needs 252, so room
    // is 170: two buttons end at 166, the third is hidden, and the menu button spans 172 to 196.
    const int room = allFit ? width() : width() - kSpacing - m_more->sizeHint().width();
    const int height = sizeHint().height();
    int x = 0;
    bool full = false;
    for (QAbstractButton* button : m_buttons) {
        const QSize hint = button->sizeHint();
        // Once one button is too wide, those after it are hidden as well, even narrower ones, so
        // the order stays the same.
        full = full || x + hint.width() > room;
        // Hidden rather than removed: the button keeps its shortcuts' and tests' identity.
        button->setVisible(!full);
        if (!full) {
            button->setGeometry(x, (height - hint.height()) / 2, hint.width(), hint.height());
            x += hint.width() + kSpacing;
        }
    }
    m_more->setVisible(!allFit);
    if (!allFit) {
        const QSize hint = m_more->sizeHint();
        m_more->setGeometry(x, (height - hint.height()) / 2, hint.width(), hint.height());
    }
}

void OverflowRow::fillMenu()
{
    QMenu* menu = m_more->menu();
    menu->clear();
    for (QAbstractButton* button : overflowing()) {
        // A button that shows only an icon is named by its tooltip.
        const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
        QAction* action = menu->addAction(button->icon(), text);
        action->setEnabled(button->isEnabled());
        connect(action, &QAction::triggered, button, &QAbstractButton::click);
    }
}

} // namespace brindlet
