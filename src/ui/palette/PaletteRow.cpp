#include "ui/palette/PaletteRow.h"

#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

QWidget* typeMark(const PaletteItem& item)
{
    if (item.type == PaletteItemType::Request && !item.method.empty()) {
        const QString method = QString::fromStdString(item.method);
        auto* tag = new QLabel(method.left(4));
        tag->setObjectName(QStringLiteral("paletteMethod"));
        tag->setAlignment(Qt::AlignCenter);
        tag->setFixedWidth(40);
        tag->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 11px;")
                               .arg(Theme::methodColor(method).name()));
        return tag;
    }
    QString icon;
    IconTone tone = IconTone::Primary;
    switch (item.type) {
    case PaletteItemType::Collection:
        icon = QStringLiteral("collections");
        break;
    case PaletteItemType::Request:
        icon = QStringLiteral("request");
        tone = IconTone::Success;
        break;
    case PaletteItemType::Folder:
        icon = QStringLiteral("folder");
        tone = IconTone::Warning;
        break;
    case PaletteItemType::History:
        icon = QStringLiteral("history");
        tone = IconTone::Secondary;
        break;
    case PaletteItemType::Environment:
        icon = QStringLiteral("environments");
        tone = IconTone::Success;
        break;
    }
    auto* label = new QLabel;
    label->setFixedWidth(40);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(ThemedIconEngine::icon(icon, tone).pixmap(18, 18));
    return label;
}

QLabel* richLine(const QString& objectName, const QString& html, const char* role)
{
    auto* label = new QLabel(html);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    if (role)
        label->setProperty("role", role);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

PaletteRow::PaletteRow(const PaletteItem& item, const QString& query, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("paletteRow"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addWidget(typeMark(item), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(richLine(
        QStringLiteral("paletteName"), markMatches(QString::fromStdString(item.name), query), nullptr));
    if (item.subtitle && !item.subtitle->empty()) {
        // Long subtitles (URLs) are cut with an ellipsis; the plain text goes to the tooltip.
        const QString subtitle = QString::fromStdString(*item.subtitle);
        const QString shown = subtitle.size() > 90 ? subtitle.left(89) + QChar(0x2026) : subtitle;
        QLabel* line = richLine(QStringLiteral("paletteSubtitle"), markMatches(shown, query), "secondary");
        if (shown != subtitle)
            line->setToolTip(subtitle);
        texts->addWidget(line);
    }
    if (item.parentName) {
        auto* where = new QLabel(tr("in %1").arg(QString::fromStdString(*item.parentName)));
        where->setObjectName(QStringLiteral("paletteParent"));
        where->setProperty("role", "hint");
        where->setTextFormat(Qt::PlainText);
        where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(where);
    }
    layout->addLayout(texts, 1);
}

void PaletteRow::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setProperty("highlighted", highlighted);
    style()->unpolish(this);
    style()->polish(this);
}

QString PaletteRow::markMatches(const QString& text, const QString& query)
{
    if (query.isEmpty())
        return text.toHtmlEscaped();
    const QString open = QStringLiteral("<span style=\"background-color: %1;\">")
                             .arg(Theme::instance().colors().searchMatch.name());
    QString html;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, from, Qt::CaseInsensitive)) {
        html += text.mid(from, at - from).toHtmlEscaped() + open + text.mid(at, query.size()).toHtmlEscaped()
            + QStringLiteral("</span>");
        from = at + query.size();
    }
    return html + text.mid(from).toHtmlEscaped();
}

void PaletteRow::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    Q_EMIT hovered();
}

void PaletteRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen();
    QFrame::mouseReleaseEvent(event);
}

} // namespace brindlet
