/*
 * Stacks an icon, a heading and a text in one column, with stretches of 1 above and 2 below that
 * hold the group somewhat above the middle. Each label starts hidden and is shown by its setter
 * when it has content. The button does not exist until `setAction` makes it.
 */
#include "ui/EmptyState.h"

#include "ui/ThemedIconEngine.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr int kIconSize = 40;

QLabel* makeLabel(const char* objectName, const char* role, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    if (role != nullptr)
        label->setProperty("role", QString::fromLatin1(role));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Hidden until filled, so an unused label takes no space or spacing in the layout.
    label->hide();
    return label;
}

} // namespace

EmptyState::EmptyState(QWidget* parent)
    : QWidget(parent)
    , m_icon(makeLabel("emptyIcon", nullptr, this))
    , m_heading(makeLabel("emptyHeading", "heading", this))
    , m_text(makeLabel("emptyText", "secondary", this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_icon);
    layout->addWidget(m_heading);
    layout->addWidget(m_text);
    layout->addStretch(2);
}

void EmptyState::setIcon(const QString& name)
{
    m_icon->setVisible(!name.isEmpty());
    if (!name.isEmpty())
        m_icon->setPixmap(ThemedIconEngine::icon(name, IconTone::Neutral).pixmap(kIconSize, kIconSize));
}

void EmptyState::setHeading(const QString& heading)
{
    m_heading->setText(heading);
    m_heading->setVisible(!heading.isEmpty());
}

void EmptyState::setText(const QString& text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

QPushButton* EmptyState::setAction(const QString& label, const QString& objectName)
{
    // Later calls return the same button, so a caller should connect to it once, not after each
    // relabelling.
    if (m_action == nullptr) {
        m_action = new QPushButton(this);
        m_action->setProperty("role", QStringLiteral("primary"));
        m_action->setCursor(Qt::PointingHandCursor);
        auto* layout = static_cast<QVBoxLayout*>(this->layout());
        // The constructor's items are stretch 0, icon 1, heading 2, text 3, stretch 4. The gap
        // goes in at 4 and the button at 5, which pushes the closing stretch to 6 and keeps the
        // button in the group.
        layout->insertSpacing(layout->indexOf(m_text) + 1, 8);
        layout->insertWidget(layout->indexOf(m_text) + 2, m_action, 0, Qt::AlignHCenter);
    }
    m_action->setObjectName(objectName);
    m_action->setText(label);
    return m_action;
}

void EmptyState::setActionVisible(bool visible)
{
    if (m_action != nullptr)
        m_action->setVisible(visible);
}

QString EmptyState::heading() const
{
    return m_heading->text();
}

QString EmptyState::text() const
{
    return m_text->text();
}

} // namespace brindlet
