/*
 * Shows one environment as a card and turns clicks on it into signals that carry the environment's
 * id. Data comes in through display(), which stores the id and fills the labels, so it has to run
 * before the signals mean anything. A click changes nothing on the card itself: the active look
 * follows when the owner calls display() again. The uncut name is kept in the "fullName" property
 * of the name label, and elideName() cuts the visible text from it whenever the name, the width or
 * the font changes.
 */
#include "ui/environments/EnvironmentCard.h"

#include "core/model/Environment.h"
#include "ui/ThemedIconEngine.h"
#include "ui/environments/EnvironmentMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr int kIconSize = 16;

// Made without a parent: the card becomes its owner once the button's row is added to the card's
// layout.
QToolButton* cardButton(const QString& icon, IconTone tone, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(ThemedIconEngine::icon(icon, tone));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Style sheet rules that match on a dynamic property are not evaluated again when the property
// changes; taking the style off and putting it back forces that.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

EnvironmentCard::EnvironmentCard(QWidget* parent)
    : QFrame(parent)
    , m_icon(new QToolButton)
    , m_name(new QLabel)
    , m_count(new QLabel)
    , m_edit(cardButton(QStringLiteral("edit"), IconTone::Secondary, tr("Edit Environment"),
          QStringLiteral("editEnvironmentButton")))
    , m_delete(cardButton(QStringLiteral("trash"), IconTone::Error, tr("Delete Environment"),
          QStringLiteral("deleteEnvironmentButton")))
    , m_activate(new QPushButton)
{
    setObjectName(QStringLiteral("environmentCard"));
    setProperty("role", QStringLiteral("environmentCard"));
    setCursor(Qt::PointingHandCursor);
    // Two lines, so the card fits the narrowest sidebar: the name with its edit and delete
    // buttons, then the variable count with the activate button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    // A button only to draw its icon at paint time, in the colours of the current theme.
    m_icon->setObjectName(QStringLiteral("environmentIcon"));
    m_icon->setProperty("role", QStringLiteral("plainIcon"));
    m_icon->setIconSize(QSize(kIconSize, kIconSize));
    m_icon->setFocusPolicy(Qt::NoFocus);
    // Lets a click on the icon fall through to the card, so it activates the environment like a
    // click beside it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(m_icon);
    top->addSpacing(4);
    m_name->setObjectName(QStringLiteral("environmentName"));
    m_name->setTextFormat(Qt::PlainText);
    // The label's own text width is ignored, so a long name cannot widen the card; the stretch of
    // 1 then gives it the room the buttons leave.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(m_name, 1);
    top->addWidget(m_edit);
    top->addWidget(m_delete);
    layout->addLayout(top);

    auto* bottom = new QHBoxLayout;
    // 16 + 8 = 24 pixels: the icon size plus the two gaps of 4 that stand before the name in the
    // row above.
    bottom->setContentsMargins(kIconSize + 8, 0, 0, 0);
    m_count->setObjectName(QStringLiteral("variableCount"));
    m_count->setProperty("role", QStringLiteral("hint"));
    bottom->addWidget(m_count, 1);
    m_activate->setObjectName(QStringLiteral("activateEnvironmentButton"));
    m_activate->setProperty("size", QStringLiteral("small"));
    m_activate->setAutoDefault(false);
    bottom->addWidget(m_activate);
    layout->addLayout(bottom);

    // The id is read at the time of the click, so a card that is given another environment by
    // display() sends the new id without reconnecting.
    connect(m_edit, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(m_id); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_id); });
    connect(m_activate, &QPushButton::clicked, this, [this] { Q_EMIT activateRequested(m_id); });
}

void EnvironmentCard::display(const Environment& environment, bool active)
{
    m_id = QString::fromStdString(environment.id);
    const QString name = QString::fromStdString(environment.name);
    // Compares with the property, since the label's text may be cut and would then differ from an
    // unchanged name.
    if (m_name->property("fullName").toString() != name) {
        m_name->setProperty("fullName", name);
        m_name->setToolTip(name);
        elideName();
    }
    m_count->setText(environmentMessages::variableCount(static_cast<int>(environment.variables.size())));
    // Skips the costly restyling when the state is the same. The icon test is for the first call:
    // m_active starts as false, so an inactive environment would otherwise return here and leave
    // the card without icon and button text.
    if (active == m_active && !m_icon->icon().isNull())
        return;
    m_active = active;
    m_icon->setIcon(active ? ThemedIconEngine::icon(QStringLiteral("check"), IconTone::Success)
                           : ThemedIconEngine::icon(QStringLiteral("environments"), IconTone::Secondary));
    m_activate->setText(active ? tr("Active") : tr("Set Active"));
    m_activate->setToolTip(active ? tr("Active Environment") : tr("Set as Active"));
    m_activate->setProperty("role", active ? QStringLiteral("primary") : QString());
    setProperty("active", active);
    // The name label has no changed property of its own, but its look depends on the card's
    // "active" property, so it is restyled as well.
    for (QWidget* widget :
        { static_cast<QWidget*>(this), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_activate) })
        repolish(widget);
    elideName(); // the active name is bold, so wider
}

// Cuts from the full name and not from the shown text, so that letters come back when the card
// gets wider.
void EnvironmentCard::elideName()
{
    const QString full = m_name->property("fullName").toString();
    // Before the first layout there is no width to fit; the resize brings it.
    m_name->setText(
        m_name->width() > 0 ? m_name->fontMetrics().elidedText(full, Qt::ElideRight, m_name->width()) : full);
}

void EnvironmentCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elideName();
}

void EnvironmentCard::mousePressEvent(QMouseEvent* event)
{
    // Taking the press makes the release come here, where the click is decided.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void EnvironmentCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the card and released outside does not count as a click. An
    // already active card still sends the request.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activateRequested(m_id);
    QFrame::mouseReleaseEvent(event);
}

} // namespace brindlet
