#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class QMenu;

namespace brindlet {

/// Where each line of a text starts, and the length of the longest.
struct TextLineIndex {
    std::vector<qsizetype> starts;
    qsizetype longest = 0;
};

/// A read-only monospaced text view that lays out only what is on screen, so a body of many
/// megabytes shows at once: line numbers, wrapping (at word boundaries for lines of ordinary
/// length, at the edge for very long ones), coloured spans, selection and copying.
class TextView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// The colour of a span, taken from the current theme while painting.
    enum class Tone { Plain, Member, String, Number, Boolean, Null, Bracket, Punctuation, Option };

    /// Characters [start, end) of the text; `scalar` is the caller's index of the value the
    /// span shows, or -1.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        Tone tone = Tone::Plain;
        int scalar = -1;
    };

    /// Characters [start, end) marked by a search.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
    };

    /// How a stretch of text differs from the other side of a comparison.
    enum class Mark { Added, Removed, Changed };
    struct MarkedRange {
        qsizetype start = 0;
        qsizetype end = 0;
        Mark mark = Mark::Changed;
    };

    /// Lines longer than this wrap at the edge instead of at word boundaries.
    static constexpr qsizetype kWordWrapLimit = 4096;

    explicit TextView(QWidget* parent = nullptr);

    /// Finds the lines of `text`; callable on any thread, so a large text can be indexed in
    /// the background and handed to `setText`.
    static TextLineIndex indexLines(const QString& text);

    /// `spans` must be sorted and must not overlap; `lines`, when given, must be the index of
    /// `text`.
    void setText(QString text, std::vector<Span> spans = {}, TextLineIndex lines = {});
    const QString& text() const { return m_text; }
    void setLineNumbersVisible(bool visible);
    void setWordWrap(bool wrap);
    /// The tooltip shown over spans that carry a scalar.
    void setScalarToolTip(const QString& text);

    QString selectedText() const;
    void selectAll();
    void copySelection() const;
    qsizetype lineCount() const { return static_cast<qsizetype>(m_lineStarts.size()); }
    /// The span at a point of the viewport, or null.
    const Span* spanAt(const QPoint& viewportPos) const;

    /// Marks `matches` (sorted, not overlapping); the one at `current`, when there is one, is
    /// marked stronger and scrolled into view. A new text clears them.
    void setMatches(std::vector<Range> matches, int current);
    const std::vector<Range>& matches() const { return m_matches; }
    int currentMatch() const { return m_currentMatch; }
    /// Colours the background of `marks` (sorted, not overlapping). A new text clears them.
    void setMarks(std::vector<MarkedRange> marks);
    const std::vector<MarkedRange>& marks() const { return m_marks; }
    /// Scrolls the least needed to bring the character at `position` on screen.
    void reveal(qsizetype position);

    /// The menu of a right click at a point of the viewport: Copy, Select All and Find; the
    /// owner adds the actions of a value through `scalarMenuRequested`. The caller owns it.
    QMenu* createContextMenu(const QPoint& viewportPos);

Q_SIGNALS:
    /// The menu of a right click on a span carrying a scalar is being built.
    void scalarMenuRequested(int scalar, QMenu* menu);
    /// "Find" was chosen from the menu.
    void findRequested();
    /// `setText` replaced the text.
    void textReplaced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Row {
        qsizetype line = 0;
        qsizetype start = 0;
        qsizetype end = 0;
    };

    void relayout();
    void updateMetrics();
    qsizetype lineEnd(qsizetype line) const;
    /// Where the rows of `line` start, within the line; the first is always 0.
    std::vector<qsizetype> rowStarts(qsizetype line) const;
    /// Where the row after the one starting at `at` starts, for a line of `length` characters
    /// at `data` broken at word boundaries.
    qsizetype nextWordRow(const QChar* data, qsizetype at, qsizetype length) const;
    qsizetype rowCount(qsizetype line) const;
    Row rowAt(qint64 visualRow) const;
    qsizetype positionAt(const QPoint& viewportPos) const;
    int textLeft() const;
    int columns() const;
    void drawRow(QPainter& painter, const Row& row, int y) const;

    QString m_text;
    std::vector<Span> m_spans;
    std::vector<qsizetype> m_lineStarts;
    qsizetype m_longestLine = 0;
    /// The first visual row of each line, and the total after the last.
    std::vector<qint64> m_firstRow;
    bool m_lineNumbers = true;
    bool m_wrap = true;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    int m_gutterWidth = 0;
    int m_layoutColumns = -1;
    qsizetype m_anchor = -1;
    qsizetype m_cursor = -1;
    QString m_scalarToolTip;
    std::vector<MarkedRange> m_marks;
    std::vector<Range> m_matches;
    int m_currentMatch = -1;
};

} // namespace brindlet
