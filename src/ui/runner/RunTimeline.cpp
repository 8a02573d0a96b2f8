/*
 * Draws the results of a run as rows of text beside a vertical line with one dot per request. The
 * model holds the results and hands out display-ready strings by role, the delegate reads those
 * roles to measure and paint a row, and the view ties the two together. An empty detail or error
 * string means that its text line is absent, and measuring and painting both depend on this.
 */
#include "ui/runner/RunTimeline.h"

#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>

namespace brindlet {

namespace {

// Pixel offsets within a row. The dot is centred at 14 with radius 5, so it stays clear of the
// text, which starts at 34.
constexpr int kLineX = 14;
constexpr int kDotRadius = 5;
constexpr int kTextX = 34;
constexpr int kPadding = 8;
constexpr int kLineGap = 3;

// Skipped requests and any unknown status fall through to the neutral colour.
QColor statusColor(const QString& status)
{
    const ThemeColors& colors = Theme::instance().colors();
    if (status == QLatin1String("success"))
        return colors.success;
    if (status == QLatin1String("failed"))
        return colors.error;
    if (status == QLatin1String("running"))
        return colors.primary;
    return colors.neutralIcon;
}

QFont boldFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// Scales to 82 percent: 10 pt becomes 8.2 pt. Pixel sizes use integer division and stop at 8, so
// 13 px becomes 10 and 9 px becomes 8.
QFont tagFont(QFont font)
{
    // Style sheets may size the font in pixels, leaving no point size to scale.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.82);
    else
        font.setPixelSize(std::max(8, font.pixelSize() * 82 / 100));
    return font;
}

} // namespace

// Zero and negative durations show as a dash, 999 as "999ms" and 1530 as "1.53s".
QString formatRunDuration(std::int64_t ms)
{
    if (ms <= 0)
        return QStringLiteral("-");
    if (ms < 1000)
        return QString::number(ms) + QStringLiteral("ms");
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 2) + QStringLiteral("s");
}

void RunTimelineModel::setResults(std::vector<RequestResult> results)
{
    // The swap must stay between the two reset calls, so that views drop their old indexes and
    // read the new row count.
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

int RunTimelineModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

QVariant RunTimelineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RequestResult& result = m_results[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(result.requestName);
    case StatusRole:
        return QString::fromStdString(result.status);
    case DurationRole:
        return formatRunDuration(result.duration);
    case DetailRole:
        // With no response the detail is empty, and the delegate then leaves out that line.
        if (!result.response)
            return QString();
        return tr("Status: %1 | Size: %2B")
            .arg(result.response->metadata.status)
            .arg(result.response->metadata.size_bytes);
    // The tooltip gives the full error, which the delegate may cut short to fit the row.
    case ErrorRole:
    case Qt::ToolTipRole:
        return QString::fromStdString(result.error.value_or(std::string()));
    default:
        return {};
    }
}

void RunTimelineDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ThemeColors& colors = Theme::instance().colors();
    const QString status = index.data(RunTimelineModel::StatusRole).toString();
    const QString detail = index.data(RunTimelineModel::DetailRole).toString();
    const QString error = index.data(RunTimelineModel::ErrorRole).toString();
    const QRect rect = option.rect;
    const QFontMetrics metrics(option.font);
    // Centres the dot on the first text line, whatever the height of the row.
    const int dotY = rect.top() + kPadding + metrics.height() / 2;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The line joins the dots; it starts at the first dot and ends at the last one.
    painter->setPen(QPen(colors.divider, 2));
    // The first row starts its line at the dot and the last row ends there; a single row gets both
    // ends at the same point.
    const int lineTop = index.row() == 0 ? dotY : rect.top();
    // QRect::bottom() lies one pixel above the next row's top, so the extra pixel closes the gap
    // between rows.
    const int lineBottom = index.row() + 1 == index.model()->rowCount() ? dotY : rect.bottom() + 1;
    painter->drawLine(rect.left() + kLineX, lineTop, rect.left() + kLineX, lineBottom);
    painter->setPen(QPen(statusColor(status), 2));
    // Drawn after the line, the filled dot hides the part behind it and looks like a ring.
    painter->setBrush(colors.surface);
    painter->drawEllipse(QPoint(rect.left() + kLineX, dotY), kDotRadius, kDotRadius);

    const int textLeft = rect.left() + kTextX;
    const int textRight = rect.right() - kPadding;
    int y = rect.top() + kPadding;

    const QString duration = index.data(RunTimelineModel::DurationRole).toString();
    painter->setFont(option.font);
    painter->setPen(colors.textSecondary);
    const int durationWidth = metrics.horizontalAdvance(duration);
    painter->drawText(
        QRect(textRight - durationWidth, y, durationWidth, metrics.height()), Qt::AlignRight, duration);

    const QString tag = status.toUpper();
    const QFont smallFont = tagFont(option.font);
    const QFontMetrics tagMetrics(smallFont);
    // Adds 6 pixels of space on each side of the tag text.
    const int tagWidth = tagMetrics.horizontalAdvance(tag) + 12;

    const QFont nameFont = boldFont(option.font);
    const QFontMetrics nameMetrics(nameFont);
    // The duration and tag keep their full width and the name takes what is left. The 24 is 8
    // pixels between name and tag plus 16 before the duration: with right edge 400, duration 40,
    // text start 34 and tag 60, the name gets 242. A narrow row gives 0, not a negative width.
    const int nameRoom = std::max(0, textRight - durationWidth - textLeft - tagWidth - 24);
    const QString name = nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, nameRoom);
    painter->setFont(nameFont);
    painter->setPen(colors.text);
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    painter->drawText(
        QRect(textLeft, y, nameWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);

    const QRect tagRect(textLeft + nameWidth + 8, y + (metrics.height() - tagMetrics.height() - 2) / 2,
        tagWidth, tagMetrics.height() + 2);
    painter->setPen(statusColor(status));
    // Clears the brush set for the dot, which would otherwise fill the tag.
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp.
    painter->drawRoundedRect(QRectF(tagRect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->setFont(smallFont);
    painter->drawText(tagRect, Qt::AlignCenter, tag);
    y += metrics.height() + kLineGap;

    painter->setFont(option.font);
    if (!detail.isEmpty()) {
        painter->setPen(colors.textSecondary);
        painter->drawText(QRect(textLeft, y, textRight - textLeft, metrics.height()), Qt::AlignLeft,
            metrics.elidedText(detail, Qt::ElideRight, textRight - textLeft));
        // Moves down only when a detail was drawn, so an error without a detail takes the second
        // line.
        y += metrics.height() + kLineGap;
    }
    if (!error.isEmpty()) {
        painter->setPen(colors.error);
        painter->drawText(QRect(textLeft, y, textRight - textLeft, metrics.height()), Qt::AlignLeft,
            metrics.elidedText(error, Qt::ElideRight, textRight - textLeft));
    }
    painter->restore();
}

// Must count lines by the same tests as paint(), or text would be cut off or leave a gap. With a
// font height of 16, a row with detail and error needs 2 * 8 + 3 * 19 = 73 pixels. The width is
// nominal, as paint() works from the row's actual rectangle.
QSize RunTimelineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int line = QFontMetrics(option.font).height() + kLineGap;
    int lines = 1;
    lines += index.data(RunTimelineModel::DetailRole).toString().isEmpty() ? 0 : 1;
    lines += index.data(RunTimelineModel::ErrorRole).toString().isEmpty() ? 0 : 1;
    return { 200, 2 * kPadding + lines * line };
}

RunTimeline::RunTimeline(QWidget* parent)
    : QListView(parent)
    , m_model(new RunTimelineModel(this))
{
    setObjectName(QStringLiteral("runTimeline"));
    setModel(m_model);
    // The view doesn't take ownership of a model or delegate set on it, so both are created as its
    // children.
    setItemDelegate(new RunTimelineDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // Rows differ in height, so scrolling by pixel avoids uneven jumps.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace brindlet
