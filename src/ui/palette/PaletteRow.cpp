/*
 * Builds one palette row from a PaletteItem: a fixed-width mark on the left and, beside it, a name
 * with an optional subtitle and parent line. Name and subtitle are ElidedLabels whose formatter
 * passes the text that still fits through markMatches, so the marking follows the cut. The row
 * decides nothing about selection: it emits hovered and chosen, and shows a highlight when
 * setHighlighted tells it to.
 */
#include "ui/palette/PaletteRow.h"

#include "ui/ElidedLabel.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Wide enough for the longest usual method, "OPTIONS", in its small bold tag.
constexpr int kMarkWidth = 56;

QWidget* typeMark(const PaletteItem& item)
{
    // A request without a method, such as one made by recentPaletteItems, gets the icon below
    // instead of a tag.
    if (item.type == PaletteItemType::Request && !item.method.empty()) {
        const QString method = QString::fromStdString(item.method);
        // Seven characters just hold OPTIONS; PROPFIND would show as PROPFIN, while its colour is
        // still looked up by the full name.
        auto* tag = new QLabel(method.left(7));
        tag->setObjectName(QStringLiteral("paletteMethod"));
        tag->setAlignment(Qt::AlignCenter);
        tag->setFixedWidth(kMarkWidth);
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
    case PaletteItemType::Command:
        icon = QString::fromStdString(item.icon);
        tone = IconTone::Text;
        break;
    }
    auto* label = new QLabel;
    label->setFixedWidth(kMarkWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(ThemedIconEngine::icon(icon, tone).pixmap(18, 18));
    return label;
}

// A line cut with an ellipsis to the row's width, the query marked in what is left of it.
ElidedLabel* line(const QString& objectName, const QString& text, const QString& query, const char* role)
{
    auto* label = new ElidedLabel;
    label->setObjectName(objectName);
    if (role)
        label->setProperty("role", role);
    // The formatter keeps its own copy of the query, since it can run after this function has
    // returned.
    if (!query.isEmpty())
        label->setFormat([query](const QString& shown) { return PaletteRow::markMatches(shown, query); });
    label->setFullText(text);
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
    texts->addWidget(line(QStringLiteral("paletteName"), QString::fromStdString(item.name), query, nullptr));
    if (item.subtitle && !item.subtitle->empty())
        texts->addWidget(line(
            QStringLiteral("paletteSubtitle"), QString::fromStdString(*item.subtitle), query, "secondary"));
    // The parent line gets an empty query and stays unmarked: searchPalette does not compare it,
    // so a mark there would suggest a match that was never made.
    if (item.parentName)
        texts->addWidget(line(QStringLiteral("paletteParent"),
            tr("in %1").arg(QString::fromStdString(*item.parentName)), {}, "hint"));
    layout->addLayout(texts, 1);
}

void PaletteRow::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setProperty("highlighted", highlighted);
    // Style sheet rules that select on a property are evaluated when a widget is polished, so the
    // changed value shows only after this pair of calls.
    style()->unpolish(this);
    style()->polish(this);
}

QString PaletteRow::markMatches(const QString& text, const QString& query)
{
    // An empty query is found at every position and would never move `from` forward, so the loop
    // below would not end.
    if (query.isEmpty())
        return text.toHtmlEscaped();
    const QString open = QStringLiteral("<span style=\"background-color: %1;\">")
                             .arg(Theme::instance().colors().searchMatch.name());
    QString html;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(query, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(query, from, Qt::CaseInsensitive)) {
        // Each piece is escaped after it is cut out. Escaping the whole text first would let the
        // query "amp" match inside the "&amp;" made from a plain "&".
        html += text.mid(from, at - from).toHtmlEscaped() + open + text.mid(at, query.size()).toHtmlEscaped()
            + QStringLiteral("</span>");
        // The search resumes behind the match, so matches never overlap. For "Get pet" and "et" it
        // finds 1, then 5, and leaves "G" and " p" unmarked; for "aaa" and "aa" it marks the first
        // two letters only.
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
    // The choice is made on release and only inside the row, so pressing and then sliding off
    // before letting go chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen();
    QFrame::mouseReleaseEvent(event);
}

} // namespace brindlet
