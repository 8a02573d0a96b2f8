/*
 * Builds a box from a title, a text label and an empty layout for the caller's own widgets, with
 * an optional close button beside them. The box stays hidden until present() fills and shows it;
 * the close button hides it again and then emits dismissed().
 */
#include "ui/transfer/Alert.h"

#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

Alert::Alert(const QString& kind, const QString& objectName, bool closable, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setProperty("box", kind);
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new QLabel;
    m_title->setProperty("role", "boxHeading");
    m_title->setWordWrap(true);
    m_title->setObjectName(objectName + QStringLiteral("Title"));
    column->addWidget(m_title);
    m_text = new QLabel;
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setObjectName(objectName + QStringLiteral("Text"));
    column->addWidget(m_text);
    m_body = new QVBoxLayout;
    m_body->setSpacing(4);
    column->addLayout(m_body);
    row->addLayout(column, 1);
    if (closable) {
        auto* close = new QToolButton;
        close->setObjectName(objectName + QStringLiteral("Close"));
        close->setAutoRaise(true);
        close->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
        close->setToolTip(tr("Close"));
        connect(close, &QToolButton::clicked, this, [this] {
            hide();
            Q_EMIT dismissed();
        });
        row->addWidget(close, 0, Qt::AlignTop);
    }
    // An explicit hide() keeps the box hidden when its parent is shown, so an empty box does not
    // appear before present().
    hide();
}

void Alert::present(const QString& title, const QStringList& lines)
{
    m_title->setText(title);
    m_text->setText(lines.join(QLatin1Char('\n')));
    // A hidden label takes no room in the column, so a box with only a title has no gap below it.
    m_text->setVisible(!lines.isEmpty());
    show();
}

QString Alert::title() const
{
    return m_title->text();
}

QString Alert::text() const
{
    return m_text->text();
}

} // namespace brindlet
