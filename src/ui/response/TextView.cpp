/*
 * Draws a read-only text of possibly great size by giving each character one cell of equal width,
 * so that positions turn into pixels by arithmetic. setText() stores the text and its line starts,
 * and relayout() derives m_firstRow, the running total of visual rows before each line. Painting,
 * hit testing and reveal() go through that table between visual rows and text positions. Vertical
 * scroll values count rows, horizontal ones count pixels. The selection lies between m_anchor and
 * m_cursor, both -1 until there is one. A change of font or gutter needs updateMetrics() first and
 * relayout() after it.
 */
#include "ui/response/TextView.h"

#include "ui/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace brindlet {

namespace {

constexpr int kTextPadding = 8;
constexpr int kGutterPadding = 12;
constexpr int kTopPadding = 6;

bool breaksAfter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(',') || c == QLatin1Char('-')
        || c == QLatin1Char('/');
}

QColor toneColor(TextView::Tone tone, const ThemeColors& colors)
{
    switch (tone) {
    case TextView::Tone::Member:
        return colors.jsonMember;
    case TextView::Tone::String:
        return colors.jsonString;
    case TextView::Tone::Number:
        return colors.jsonNumber;
    case TextView::Tone::Boolean:
        return colors.jsonBoolean;
    case TextView::Tone::Null:
        return colors.jsonNull;
    case TextView::Tone::Bracket:
        return colors.jsonBracket;
    case TextView::Tone::Punctuation:
        return colors.jsonPunctuation;
    case TextView::Tone::Option:
        return colors.primary;
    case TextView::Tone::Plain:
        break;
    }
    return colors.text;
}

} // namespace

TextView::TextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    setFont(font);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The metrics come first because relayout(), which setText() calls, divides by the character
    // width and the line height. Setting an empty text gives the view one line, so the row table
    // is not empty from here on.
    updateMetrics();
    setText({});
}

// Touches no view, so prepareBody() can call it away from the GUI thread. Each line break adds a
// start to the first one at 0, so even an empty text has one line: "ab\ncde" gives starts 0 and 3
// and a longest line of 3.
TextLineIndex TextView::indexLines(const QString& text)
{
    TextLineIndex index;
    index.starts.push_back(0);
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == QLatin1Char('\n')) {
            index.longest = std::max(index.longest, i - index.starts.back());
            index.starts.push_back(i + 1);
        }
    }
    index.longest = std::max(index.longest, size - index.starts.back());
    return index;
}

// Replaces the text and what refers to positions in it: selection, marks, matches and scroll
// offsets. `lines` spares the scan when the caller already has it, and must come from indexLines()
// on the same text. `spans` must be sorted and must not overlap, because they are searched by
// bisection.
void TextView::setText(QString text, std::vector<Span> spans, TextLineIndex lines)
{
    m_text = std::move(text);
    m_spans = std::move(spans);
    if (lines.starts.empty())
        lines = indexLines(m_text);
    m_lineStarts = std::move(lines.starts);
    m_longestLine = lines.longest;
    m_anchor = m_cursor = -1;
    m_marks.clear();
    m_matches.clear();
    m_currentMatch = -1;
    // Makes a visible view count its rows again even when the new text has as many lines as the
    // old one. updateMetrics() goes before relayout() because the number of lines sets the gutter
    // width, and that sets the columns.
    m_layoutColumns = -1;
    updateMetrics();
    relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    Q_EMIT textReplaced();
}

// `matches` must be sorted and free of overlap, as drawRow() bisects them. An index outside the
// list means no current match: nothing is outlined and the view does not scroll.
void TextView::setMatches(std::vector<Range> matches, int current)
{
    m_matches = std::move(matches);
    m_currentMatch = current >= 0 && current < static_cast<int>(m_matches.size()) ? current : -1;
    if (m_currentMatch >= 0)
        reveal(m_matches[static_cast<std::size_t>(m_currentMatch)].start);
    viewport()->update();
}

// Must be called after setText(), which drops the marks, and with sorted ranges.
void TextView::setMarks(std::vector<MarkedRange> marks)
{
    m_marks = std::move(marks);
    viewport()->update();
}

void TextView::reveal(qsizetype position)
{
    if (m_lineStarts.empty())
        return;
    relayout();
    // The first start beyond the position is one past its line: with starts 0, 4 and 9, position 4
    // finds the 9 at index 2, so the line is 1.
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    const qsizetype line = std::max<qsizetype>(0, std::distance(m_lineStarts.begin(), after) - 1);
    const qsizetype offset = position - m_lineStarts[static_cast<std::size_t>(line)];
    qint64 visual = m_firstRow[static_cast<std::size_t>(line)];
    qsizetype rowStart = 0;
    // With m_layoutColumns at -1 the rows inside a line have not been counted, so none is looked
    // for. Very long lines are cut every `cols` characters and need only a division: with 80
    // columns, offset 200 is in row 2, which starts at 160.
    if (m_layoutColumns != -1 && m_wrap) {
        const qsizetype length = lineEnd(line) - m_lineStarts[static_cast<std::size_t>(line)];
        if (length > kWordWrapLimit) {
            const qsizetype cols = std::max(1, columns());
            visual += offset / cols;
            rowStart = offset / cols * cols;
        } else {
            const std::vector<qsizetype> starts = rowStarts(line);
            const auto row = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
            visual += std::distance(starts.begin(), row);
            rowStart = *row;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    const int visibleRows = bar->pageStep();
    if (visual < bar->value() || visual >= bar->value() + visibleRows)
        bar->setValue(static_cast<int>(std::max<qint64>(0, visual - visibleRows / 2)));
    if (!m_wrap) {
        QScrollBar* across = horizontalScrollBar();
        const int x = static_cast<int>((offset - rowStart) * m_charWidth);
        const int room = viewport()->width() - textLeft() - m_charWidth;
        if (x < across->value() || x > across->value() + room)
            across->setValue(std::max(0, x - room / 2));
    }
}

void TextView::setLineNumbersVisible(bool visible)
{
    m_lineNumbers = visible;
    m_layoutColumns = -1;
    updateMetrics();
    relayout();
}

void TextView::setWordWrap(bool wrap)
{
    m_wrap = wrap;
    // -1 never equals columns(), which is at least 1, so a visible view counts its rows again
    // although its width is unchanged.
    m_layoutColumns = -1;
    relayout();
}

void TextView::setScalarToolTip(const QString& text)
{
    m_scalarToolTip = text;
}

void TextView::updateMetrics()
{
    const QFontMetrics metrics(font());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = metrics.height() + 3;
    m_ascent = metrics.ascent() + 1;
    // The gutter grows with the digits of the last line number, with room for at least two: 1000
    // lines at 7 pixels a character take 4 * 7 + 12 = 40.
    const int digits = static_cast<int>(QString::number(lineCount()).size());
    m_gutterWidth = m_lineNumbers ? std::max(2, digits) * m_charWidth + kGutterPadding : 0;
    verticalScrollBar()->setSingleStep(1);
}

int TextView::textLeft() const
{
    return m_gutterWidth + kTextPadding;
}

int TextView::columns() const
{
    // At least 1, however narrow the view, because row counting divides and steps by it.
    return std::max(1, (viewport()->width() - textLeft() - kTextPadding) / m_charWidth);
}

qsizetype TextView::lineEnd(qsizetype line) const
{
    qsizetype end
        = line + 1 < lineCount() ? m_lineStarts[static_cast<std::size_t>(line + 1)] - 1 : m_text.size();
    if (end > m_lineStarts[static_cast<std::size_t>(line)] && m_text.at(end - 1) == QLatin1Char('\r'))
        --end;
    return end;
}

// Finds where the row after the one at `at` begins. It walks back from the full width to the last
// break character, so with 10 columns "hello, world foo" breaks at 7, after the space; with none
// found it cuts at the full width. As long as `at` is before `length` the result lies past `at`,
// and the callers' loops depend on that to end.
qsizetype TextView::nextWordRow(const QChar* data, qsizetype at, qsizetype length) const
{
    const qsizetype limit = std::min(length, at + columns());
    for (qsizetype i = limit; i > at + 1; --i) {
        if (breaksAfter(data[i - 1]))
            return i;
    }
    return limit;
}

// Must agree with rowCount(), which applies the same three cases; otherwise m_firstRow and the
// rows drawn drift apart.
std::vector<qsizetype> TextView::rowStarts(qsizetype line) const
{
    const qsizetype length = lineEnd(line) - m_lineStarts[static_cast<std::size_t>(line)];
    const qsizetype cols = columns();
    std::vector<qsizetype> starts { 0 };
    if (!m_wrap || length <= cols)
        return starts;
    if (length > kWordWrapLimit) {
        for (qsizetype at = cols; at < length; at += cols)
            starts.push_back(at);
        return starts;
    }
    const QChar* data = m_text.constData() + m_lineStarts[static_cast<std::size_t>(line)];
    for (qsizetype at = 0; length - at > cols;) {
        at = nextWordRow(data, at, length);
        starts.push_back(at);
    }
    return starts;
}

qsizetype TextView::rowCount(qsizetype line) const
{
    const qsizetype length = lineEnd(line) - m_lineStarts[static_cast<std::size_t>(line)];
    const qsizetype cols = columns();
    if (!m_wrap || length <= cols)
        return 1;
    // Rounds up to match the fixed steps of rowStarts(). In small numbers, 25 characters at 10
    // columns make (25 + 9) / 10 = 3 rows, starting at 0, 10 and 20.
    if (length > kWordWrapLimit)
        return (length + cols - 1) / cols;
    // Counted without keeping the row starts: this runs for every line of a large body.
    const QChar* data = m_text.constData() + m_lineStarts[static_cast<std::size_t>(line)];
    qsizetype rows = 1;
    for (qsizetype at = 0; length - at > cols; ++rows)
        at = nextWordRow(data, at, length);
    return rows;
}

// Fills m_firstRow with the visual row at which each line starts, plus the total at the end: lines
// of 1, 3 and 2 rows give 0, 1, 4, 6. A visible view counts again only when the number of columns
// or of lines differs, so callers reset m_layoutColumns when something else changes the rows. The
// scroll ranges are set on each call.
void TextView::relayout()
{
    const int cols = columns();
    if (!isVisible()) {
        // A hidden view's width is not yet its own: one row per line until it is shown, so a
        // large text set on a view in a background tab is not wrapped at a made-up width.
        if (m_layoutColumns != -1 || m_firstRow.size() != m_lineStarts.size() + 1) {
            m_layoutColumns = -1;
            m_firstRow.resize(m_lineStarts.size() + 1);
            std::iota(m_firstRow.begin(), m_firstRow.end(), qint64 { 0 });
        }
    } else if (cols != m_layoutColumns || m_firstRow.size() != m_lineStarts.size() + 1) {
        m_layoutColumns = cols;
        m_firstRow.resize(m_lineStarts.size() + 1);
        qint64 row = 0;
        for (qsizetype line = 0; line < lineCount(); ++line) {
            m_firstRow[static_cast<std::size_t>(line)] = row;
            row += rowCount(line);
        }
        m_firstRow.back() = row;
    }
    const int visibleRows = std::max(1, (viewport()->height() - kTopPadding) / m_lineHeight);
    const qint64 total = m_firstRow.back();
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<qint64>(0, total - visibleRows)));
    verticalScrollBar()->setPageStep(visibleRows);
    // Zero when wrapping, which clamps the range to 0 and leaves nothing to scroll sideways.
    const qint64 textWidth = m_wrap ? 0 : m_longestLine * m_charWidth + 2 * kTextPadding;
    const int room = viewport()->width() - textLeft();
    horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(textWidth - room, 0, INT_MAX)));
    horizontalScrollBar()->setPageStep(std::max(1, room));
    horizontalScrollBar()->setSingleStep(m_charWidth * 4);
}

TextView::Row TextView::rowAt(qint64 visualRow) const
{
    const auto found = std::upper_bound(m_firstRow.begin(), m_firstRow.end() - 1, visualRow);
    const qsizetype line = std::max<qsizetype>(0, std::distance(m_firstRow.begin(), found) - 1);
    const qsizetype lineStart = m_lineStarts[static_cast<std::size_t>(line)];
    const qsizetype length = lineEnd(line) - lineStart;
    const qsizetype index = visualRow - m_firstRow[static_cast<std::size_t>(line)];
    const qsizetype cols = columns();
    // Arithmetic instead of rowStarts(), which would list all the rows of a huge line for each
    // single row painted.
    if (m_wrap && length > kWordWrapLimit) {
        const qsizetype start = std::min(length, index * cols);
        return { line, start, std::min(length, start + cols) };
    }
    const std::vector<qsizetype> starts = rowStarts(line);
    const auto at = static_cast<std::size_t>(
        std::clamp<qsizetype>(index, 0, static_cast<qsizetype>(starts.size()) - 1));
    const qsizetype end = at + 1 < starts.size() ? starts[at + 1] : length;
    return { line, starts[at], end };
}

qsizetype TextView::positionAt(const QPoint& viewportPos) const
{
    const qint64 total = m_firstRow.back();
    const qint64 visual = std::clamp<qint64>(
        verticalScrollBar()->value() + std::max(0, viewportPos.y() - kTopPadding) / m_lineHeight, 0,
        total - 1);
    const Row row = rowAt(visual);
    const int x = viewportPos.x() - textLeft() + (m_wrap ? 0 : horizontalScrollBar()->value());
    // Half a character is added so that a click lands on the nearest gap between characters: at 7
    // pixels each, x = 10 gives column 1 and x = 11 gives 2. Points outside the row are clamped to
    // its start or end.
    const qsizetype column
        = std::clamp<qsizetype>((x + m_charWidth / 2) / m_charWidth, 0, row.end - row.start);
    return m_lineStarts[static_cast<std::size_t>(row.line)] + row.start + column;
}

const TextView::Span* TextView::spanAt(const QPoint& viewportPos) const
{
    if (m_spans.empty() || viewportPos.x() < textLeft())
        return nullptr;
    const qint64 visual = verticalScrollBar()->value() + (viewportPos.y() - kTopPadding) / m_lineHeight;
    if (viewportPos.y() < kTopPadding || visual >= m_firstRow.back())
        return nullptr;
    const Row row = rowAt(visual);
    const int x = viewportPos.x() - textLeft() + (m_wrap ? 0 : horizontalScrollBar()->value());
    // Rounds down, unlike positionAt(): this asks which character lies under the pointer, not
    // which gap is nearest.
    const qsizetype column = x / m_charWidth;
    if (column >= row.end - row.start)
        return nullptr;
    const qsizetype position = m_lineStarts[static_cast<std::size_t>(row.line)] + row.start + column;
    const auto it = std::partition_point(
        m_spans.begin(), m_spans.end(), [&](const Span& span) { return span.end <= position; });
    if (it == m_spans.end() || it->start > position)
        return nullptr;
    return &*it;
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const ThemeColors& colors = Theme::instance().colors();
    painter.fillRect(viewport()->rect(), colors.jsonBackground);
    painter.setFont(font());
    if (m_lineNumbers) {
        painter.setPen(colors.divider);
        painter.drawLine(m_gutterWidth - 1, 0, m_gutterWidth - 1, viewport()->height());
    }
    const qint64 total = m_firstRow.back();
    int y = kTopPadding;
    for (qint64 visual = verticalScrollBar()->value(); visual < total && y < viewport()->height();
         ++visual, y += m_lineHeight)
        drawRow(painter, rowAt(visual), y);
}

void TextView::drawRow(QPainter& painter, const Row& row, int y) const
{
    const ThemeColors& colors = Theme::instance().colors();
    const qsizetype lineStart = m_lineStarts[static_cast<std::size_t>(row.line)];
    if (m_lineNumbers && row.start == 0) {
        painter.setPen(colors.textSecondary);
        painter.drawText(QRect(0, y, m_gutterWidth - kGutterPadding / 2, m_lineHeight),
            Qt::AlignRight | Qt::AlignTop, QString::number(row.line + 1));
    }
    const int scroll = m_wrap ? 0 : horizontalScrollBar()->value();
    const int left = textLeft();
    painter.save();
    painter.setClipRect(QRect(left - 2, y, viewport()->width() - left + 2, m_lineHeight));

    // Only the columns on screen are drawn, so a line of megabytes costs one screen width.
    const qsizetype firstColumn = scroll / m_charWidth;
    const qsizetype a = lineStart + std::min(row.end, row.start + firstColumn);
    // The two extra columns cover characters cut by the left and right edges: scrolled by 700
    // pixels at 7 each, with 63 columns, columns 100 up to 165 are drawn.
    const qsizetype b = lineStart + std::min(row.end, row.start + firstColumn + columns() + 2);
    const auto xOf = [&](qsizetype position) {
        return left + static_cast<int>((position - lineStart - row.start) * m_charWidth) - scroll;
    };

    // The box of each range of `ranges` on this row, with the range's index.
    const auto onRow = [&](const auto& ranges, const auto& fill) {
        auto it = std::partition_point(
            ranges.begin(), ranges.end(), [&](const auto& r) { return r.end <= lineStart + row.start; });
        for (; it != ranges.end() && it->start < lineStart + row.end; ++it) {
            const qsizetype from = std::max(it->start, lineStart + row.start);
            const qsizetype to = std::min(it->end, lineStart + row.end);
            fill(*it, QRect(xOf(from), y, xOf(to) - xOf(from), m_lineHeight),
                std::distance(ranges.begin(), it));
        }
    };
    // Painted from the bottom up: marks, matches, selection, then the text, so a later layer
    // covers an earlier one and the letters stay on top.
    onRow(m_marks, [&](const MarkedRange& range, const QRect& box, qsizetype) {
        painter.fillRect(box,
            range.mark == Mark::Added         ? colors.diffAdded
                : range.mark == Mark::Removed ? colors.diffRemoved
                                              : colors.changedRow);
    });
    onRow(m_matches, [&](const Range&, const QRect& box, qsizetype index) {
        painter.fillRect(box, colors.searchMatch);
        if (index == m_currentMatch) {
            painter.setPen(QPen(colors.primary, 2));
            painter.drawRect(box.adjusted(1, 1, -1, -1));
        }
    });

    if (m_anchor >= 0 && m_anchor != m_cursor) {
        const qsizetype from = std::max(std::min(m_anchor, m_cursor), lineStart + row.start);
        const qsizetype to = std::min(std::max(m_anchor, m_cursor), lineStart + row.end);
        // A selection that goes on past this row gets half a character more, which shows the line
        // break as selected and makes empty lines visible.
        const bool throughEnd = std::max(m_anchor, m_cursor) > lineStart + row.end;
        if (from < to || (throughEnd && from <= to))
            painter.fillRect(
                QRect(xOf(from), y, xOf(to) - xOf(from) + (throughEnd ? m_charWidth / 2 : 0), m_lineHeight),
                colors.primarySoft);
    }

    const auto draw = [&](qsizetype from, qsizetype to, Tone tone) {
        if (from >= to)
            return;
        QString piece = m_text.mid(from, to - from);
        // A tab takes one cell like other characters; drawn as a real tab it could push the rest
        // of the piece off the columns that xOf() computes.
        piece.replace(QLatin1Char('\t'), QLatin1Char(' '));
        painter.setPen(toneColor(tone, colors));
        painter.drawText(QPoint(xOf(from), y + m_ascent), piece);
    };
    auto span
        = std::partition_point(m_spans.begin(), m_spans.end(), [&](const Span& s) { return s.end <= a; });
    // Walks from `a` to `b`, alternating plain gaps and coloured spans: for 0 to 20 with one span
    // at 5 to 9, 0 to 5 is plain, 5 to 9 coloured and 9 to 20 plain. A span that began before `a`
    // is entered in the middle, after an empty gap.
    qsizetype at = a;
    while (at < b) {
        if (span == m_spans.end() || span->start >= b) {
            draw(at, b, Tone::Plain);
            break;
        }
        draw(at, std::max(at, span->start), Tone::Plain);
        const qsizetype from = std::max(at, span->start);
        const qsizetype to = std::min(b, span->end);
        draw(from, to, span->tone);
        at = std::max(at, to);
        if (span->end <= b)
            ++span;
    }
    painter.restore();
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TextView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void TextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateMetrics();
        m_layoutColumns = -1;
        relayout();
    }
}

bool TextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Span* span = spanAt(help->pos());
        if (span != nullptr && span->scalar >= 0 && !m_scalarToolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_scalarToolTip, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    // Shift keeps the anchor and moves only the cursor, which needs an existing anchor; a plain
    // click sets both to one place and so selects nothing.
    if (event->modifiers() & Qt::ShiftModifier && m_anchor >= 0)
        m_cursor = position;
    else
        m_anchor = m_cursor = position;
    viewport()->update();
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    // The anchor is -1 when setText() replaced the text in the middle of a drag; the drag then has
    // no effect.
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    const QPoint pos = event->position().toPoint();
    // Scrolling comes before positionAt(), which reads the scroll bar, so the selection reaches
    // the row just brought in.
    if (pos.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pos.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    m_cursor = positionAt(pos);
    viewport()->update();
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Takes the whole span under the pointer, otherwise the run of letters and digits around the
    // position; between two other characters the selection stays empty.
    if (const Span* span = spanAt(event->position().toPoint())) {
        m_anchor = span->start;
        m_cursor = span->end;
    } else {
        const qsizetype position = positionAt(event->position().toPoint());
        const auto word
            = [&](qsizetype i) { return i >= 0 && i < m_text.size() && m_text.at(i).isLetterOrNumber(); };
        qsizetype from = position;
        qsizetype to = position;
        while (word(from - 1))
            --from;
        while (word(to))
            ++to;
        m_anchor = from;
        m_cursor = to;
    }
    viewport()->update();
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // These keys move the scroll bars and leave the selection where it is; Home and End go to the
    // top and bottom of the whole text.
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(viewport()->mapFrom(this, event->pos()));
    menu->exec(event->globalPos());
    delete menu;
}

QMenu* TextView::createContextMenu(const QPoint& viewportPos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("textViewMenu"));
    const auto add = [menu](const QString& text, const char* name, const QKeySequence& keys, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, menu->parent(), slot);
        return action;
    };
    add(tr("Copy"), "copyAction", QKeySequence::Copy, [this] {
        copySelection();
    })->setEnabled(m_anchor >= 0 && m_anchor != m_cursor);
    add(tr("Select All"), "selectAllAction", QKeySequence::SelectAll, [this] { selectAll(); });
    menu->addSeparator();
    add(tr("Find…"), "findAction", QKeySequence::Find, [this] { Q_EMIT findRequested(); });
    if (const Span* span = spanAt(viewportPos); span != nullptr && span->scalar >= 0) {
        menu->addSeparator();
        // Sent before the menu is shown, so a directly connected listener can still add entries
        // for this value.
        Q_EMIT scalarMenuRequested(span->scalar, menu);
    }
    return menu;
}

QString TextView::selectedText() const
{
    if (m_anchor < 0 || m_anchor == m_cursor)
        return {};
    const qsizetype from = std::min(m_anchor, m_cursor);
    // Taken from the text itself, so tabs and "\r" are kept, although the view draws them as a
    // space or leaves them out at a line's end.
    return m_text.mid(from, std::max(m_anchor, m_cursor) - from);
}

void TextView::selectAll()
{
    m_anchor = 0;
    m_cursor = m_text.size();
    viewport()->update();
}

void TextView::copySelection() const
{
    const QString selected = selectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

} // namespace brindlet
