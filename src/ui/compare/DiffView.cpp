/*
 * Paints a line diff in a scroll area whose vertical bar counts rows and whose horizontal bar
 * counts pixels. setDiff() keeps the shared diff, measures its longest line and builds the unified
 * list, which points into the diff's own rows. rowCount() then gives the number of rows for the
 * current mode, and the scroll range, rowText() and painting go by it. A change of diff, mode,
 * font or size has to end in updateScrollBars(), because paintEvent() takes its first row and
 * drawLine() its first column straight from the bars.
 */
#include "ui/compare/DiffView.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace brindlet {

namespace {

constexpr int kPadding = 6;
// The tint of a line: none, removed or added.
constexpr int kPlain = 0;
constexpr int kRemovedTint = 1;
constexpr int kAddedTint = 2;

QString lineNumber(qsizetype line)
{
    return line < 0 ? QString() : QString::number(line + 1);
}

} // namespace

DiffView::DiffView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("diffView"));
    setFrameShape(QFrame::NoFrame);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    setFont(font);
    updateMetrics();
}

void DiffView::setDiff(std::shared_ptr<const LineDiff> diff, const QString& oldTitle, const QString& newTitle)
{
    m_diff = std::move(diff);
    m_oldTitle = oldTitle;
    m_newTitle = newTitle;
    // Starts over with each diff, or a shorter one would keep the horizontal range of the one
    // before it.
    m_longestLine = 0;
    if (m_diff) {
        for (const QString& line : m_diff->oldLines)
            m_longestLine = std::max(m_longestLine, line.size());
        for (const QString& line : m_diff->newLines)
            m_longestLine = std::max(m_longestLine, line.size());
        // The longer text sizes both gutters: 1200 lines against 950 give 4 digits, and
        // gutterWidth() then makes room for 5 characters plus the padding.
        m_digits = static_cast<int>(
            QString::number(std::max(m_diff->oldLines.size(), m_diff->newLines.size())).size());
    }
    // Needed for a null diff too: the old list points into the rows of the diff just let go.
    buildUnified();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void DiffView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // A row number means different lines in the two modes (one replaced line takes one split row
    // but two unified ones), so the old position cannot be carried over.
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

// Flattens the two-column rows into one column. A change of three removed lines against one added
// takes three split rows and becomes four unified lines. The entries point into m_diff->rows, so
// the list is valid only while m_diff holds that same diff.
void DiffView::buildUnified()
{
    m_unified.clear();
    if (!m_diff)
        return;
    const auto& rows = m_diff->rows;
    m_unified.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size();) {
        if (!rows[i].changed) {
            m_unified.push_back({ UnifiedLine::Kind::Same, &rows[i] });
            ++i;
            continue;
        }
        // One change: all its removed lines, then all its added lines.
        std::size_t end = i;
        // Neighbouring changed rows count as one change, which ends at the next unchanged row or
        // at the end of the diff.
        while (end < rows.size() && rows[end].changed)
            ++end;
        for (std::size_t j = i; j < end; ++j) {
            if (rows[j].left.present())
                m_unified.push_back({ UnifiedLine::Kind::Removed, &rows[j] });
        }
        for (std::size_t j = i; j < end; ++j) {
            if (rows[j].right.present())
                m_unified.push_back({ UnifiedLine::Kind::Added, &rows[j] });
        }
        i = end;
    }
}

qsizetype DiffView::rowCount() const
{
    if (!m_diff)
        return 0;
    return m_mode == Mode::Split ? static_cast<qsizetype>(m_diff->rows.size())
                                 : static_cast<qsizetype>(m_unified.size());
}

QString DiffView::rowText(qsizetype row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_mode == Mode::Split) {
        // An absent side has line -1, so present() must be asked before its line is used as an
        // index.
        const DiffRow& shown = m_diff->rows[static_cast<std::size_t>(row)];
        const QString left = shown.left.present() ? m_diff->oldLines[shown.left.line] : QString();
        const QString right = shown.right.present() ? m_diff->newLines[shown.right.line] : QString();
        return left + QStringLiteral(" | ") + right;
    }
    const UnifiedLine& line = m_unified[static_cast<std::size_t>(row)];
    switch (line.kind) {
    case UnifiedLine::Kind::Removed:
        return QStringLiteral("-") + m_diff->oldLines[line.row->left.line];
    case UnifiedLine::Kind::Added:
        return QStringLiteral("+") + m_diff->newLines[line.row->right.line];
    case UnifiedLine::Kind::Same:
        break;
    }
    // An unchanged row pairs equal lines, so the old side's text stands for both.
    return QStringLiteral(" ") + m_diff->oldLines[line.row->left.line];
}

// Text is placed on a grid of cells as wide as an "M", which fits a fixed-width font. The minimum
// of 1 keeps the divisions by m_charWidth valid, and the 2 extra pixels of height leave one above
// the text.
void DiffView::updateMetrics()
{
    const QFontMetrics metrics(font());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = metrics.height() + 2;
    m_ascent = metrics.ascent() + 1;
}

int DiffView::headerHeight() const
{
    return m_lineHeight + 2 * kPadding;
}

int DiffView::gutterWidth() const
{
    return (std::max(2, m_digits) + 1) * m_charWidth + kPadding;
}

void DiffView::updateScrollBars()
{
    // The heading does not scroll, so it is taken off first: 600 pixels with a 28 pixel heading
    // and 16 pixel lines show 35 whole rows. The minimum of 1 covers a viewport shorter than its
    // heading.
    const int visibleRows = std::max(1, (viewport()->height() - headerHeight()) / m_lineHeight);
    verticalScrollBar()->setPageStep(visibleRows);
    // The last position puts the final row at the bottom: 100 rows with 35 visible scroll from 0
    // to 65.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<qsizetype>(0, rowCount() - visibleRows)));
    const int columnWidth = m_mode == Mode::Split ? viewport()->width() / 2 : viewport()->width();
    // A split column has one number gutter; the unified one has two, plus two characters for the
    // sign.
    const int gutters = m_mode == Mode::Split ? gutterWidth() : 2 * gutterWidth() + m_charWidth * 2;
    // Computed in 64 bits, as a very long line times the character width can pass the range of
    // int. With 200 characters of 8 pixels the text takes 1612 pixels, and with room for 470 the
    // bar runs to 1142.
    const qint64 textWidth = static_cast<qint64>(m_longestLine) * m_charWidth + 2 * kPadding;
    const int room = columnWidth - gutters;
    horizontalScrollBar()->setPageStep(std::max(1, room));
    horizontalScrollBar()->setSingleStep(m_charWidth * 4);
    horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(textWidth - room, 0, INT_MAX)));
}

void DiffView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DiffView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The metrics come first, since the scroll ranges are worked out from them.
        updateMetrics();
        updateScrollBars();
    }
}

// A null `text` means that this side has no line here, and an untinted rect is then filled as a
// blank. `marks` may be null for a line without any. In unified mode the gutter is 0 because
// paintEvent() has already drawn the numbers.
void DiffView::drawLine(QPainter& painter, const QRect& rect, const QString* text,
    const std::vector<DiffRange>* marks, const QString& number, int tint) const
{
    const ThemeColors& colors = Theme::instance().colors();
    const int gutter = m_mode == Mode::Split ? gutterWidth() : 0;
    if (tint != kPlain)
        painter.fillRect(rect, tint == kAddedTint ? colors.diffAdded : colors.diffRemoved);
    else if (!text)
        painter.fillRect(rect, colors.hover);
    if (gutter > 0) {
        painter.setPen(colors.textSecondary);
        painter.drawText(QRect(rect.left(), rect.top(), gutter - kPadding, rect.height()),
            Qt::AlignRight | Qt::AlignVCenter, number);
    }
    if (!text)
        return;
    const int left = rect.left() + gutter + kPadding;
    const int scroll = horizontalScrollBar()->value();
    // The pixel offset splits into whole columns to skip and a rest: at 30 pixels with 8 pixel
    // characters, 3 columns are skipped and `shift` moves the text 6 pixels further left.
    const qsizetype firstColumn = scroll / m_charWidth;
    // The 2 extra columns cover the partly visible characters at either edge.
    const qsizetype columns = (rect.right() - left) / m_charWidth + 2;
    const int shift = left - scroll % m_charWidth;
    painter.save();
    // Text shifted left would otherwise run into the gutter. The clip is undone by restore(), so
    // it does not reach the next row.
    painter.setClipRect(QRect(left, rect.top(), rect.right() - left + 1, rect.height()));
    if (marks) {
        const QColor strong = tint == kAddedTint ? colors.diffAddedStrong : colors.diffRemovedStrong;
        for (const DiffRange& range : *marks) {
            // Cut to the visible columns before the pixel arithmetic, which keeps the numbers
            // small on long lines. With firstColumn 3, a range [2, 10) is painted from column 3.
            const qsizetype from = std::max(range.start, firstColumn);
            const qsizetype to = std::min(range.end, firstColumn + columns);
            if (from < to) {
                painter.fillRect(QRect(shift + static_cast<int>(from - firstColumn) * m_charWidth, rect.top(),
                                     static_cast<int>(to - from) * m_charWidth, rect.height()),
                    strong);
            }
        }
    }
    painter.setPen(colors.text);
    if (firstColumn < text->size())
        painter.drawText(shift, rect.top() + m_ascent, text->mid(firstColumn, columns));
    painter.restore();
}

void DiffView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const ThemeColors& colors = Theme::instance().colors();
    const QRect area = viewport()->rect();
    painter.fillRect(area, colors.surface);

    // Column headings.
    const int header = headerHeight();
    painter.fillRect(QRect(0, 0, area.width(), header), colors.sidebar);
    painter.setPen(colors.textSecondary);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const int half = area.width() / 2;
    if (m_mode == Mode::Split) {
        painter.drawText(QRect(kPadding, 0, half - kPadding, header), Qt::AlignVCenter, m_oldTitle);
        painter.drawText(QRect(half + kPadding, 0, half - kPadding, header), Qt::AlignVCenter, m_newTitle);
    } else {
        painter.drawText(QRect(kPadding, 0, area.width() - kPadding, header), Qt::AlignVCenter,
            QStringLiteral("%1 → %2").arg(m_oldTitle, m_newTitle));
    }
    painter.setFont(font());
    painter.setPen(colors.divider);
    painter.drawLine(0, header - 1, area.width(), header - 1);
    if (!m_diff)
        return;

    const qsizetype first = verticalScrollBar()->value();
    const qsizetype count = rowCount();
    // Walks from the scroll position until the rows or the viewport end, so the cost depends on
    // the window's height and not on the length of the diff.
    for (qsizetype row = first, y = header; row < count && y < area.height(); ++row, y += m_lineHeight) {
        const int top = static_cast<int>(y);
        if (m_mode == Mode::Split) {
            const DiffRow& shown = m_diff->rows[static_cast<std::size_t>(row)];
            const QString* left = shown.left.present() ? &m_diff->oldLines[shown.left.line] : nullptr;
            const QString* right = shown.right.present() ? &m_diff->newLines[shown.right.line] : nullptr;
            // Only a side that has a line is tinted; its empty counterpart passes null text and
            // gets the blank fill.
            drawLine(painter, QRect(0, top, half, m_lineHeight), left, &shown.left.marks,
                lineNumber(shown.left.line), shown.changed && left ? kRemovedTint : kPlain);
            drawLine(painter, QRect(half, top, area.width() - half, m_lineHeight), right, &shown.right.marks,
                lineNumber(shown.right.line), shown.changed && right ? kAddedTint : kPlain);
            continue;
        }
        const UnifiedLine& line = m_unified[static_cast<std::size_t>(row)];
        const bool added = line.kind == UnifiedLine::Kind::Added;
        const bool removed = line.kind == UnifiedLine::Kind::Removed;
        const DiffSide& side = added ? line.row->right : line.row->left;
        const QString* text = added ? &m_diff->newLines[side.line] : &m_diff->oldLines[side.line];
        const int gutters = 2 * gutterWidth();
        const QRect rect(0, top, area.width(), m_lineHeight);
        const int tint = added ? kAddedTint : (removed ? kRemovedTint : kPlain);
        // Tints the full width, numbers and sign included, before they are drawn; drawLine() fills
        // only the rect it is given.
        if (tint != kPlain)
            painter.fillRect(rect, added ? colors.diffAdded : colors.diffRemoved);
        painter.setPen(colors.textSecondary);
        // The Removed and the Added entry of a replaced line share one DiffRow with both numbers
        // set, so the number of the other side has to be blanked here.
        const QString oldNumber = added ? QString() : lineNumber(line.row->left.line);
        const QString newNumber = removed ? QString() : lineNumber(line.row->right.line);
        painter.drawText(QRect(0, top, gutterWidth() - kPadding, m_lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, oldNumber);
        painter.drawText(QRect(gutterWidth(), top, gutterWidth() - kPadding, m_lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, newNumber);
        painter.drawText(QRect(gutters, top, m_charWidth * 2, m_lineHeight), Qt::AlignCenter,
            added ? QStringLiteral("+") : (removed ? QStringLiteral("-") : QString()));
        // drawLine() adds kPadding before the text, so the rect starts that much earlier and the
        // text begins right after the sign's two characters.
        drawLine(painter, QRect(gutters + m_charWidth * 2 - kPadding, top, area.width(), m_lineHeight), text,
            line.kind == UnifiedLine::Kind::Same ? nullptr : &side.marks, {}, tint);
    }
    // Drawn last, or the fills of the rows would cover it.
    if (m_mode == Mode::Split) {
        painter.setPen(colors.divider);
        painter.drawLine(half, 0, half, area.height());
    }
}

} // namespace brindlet
