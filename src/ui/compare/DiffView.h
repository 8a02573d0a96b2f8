#pragma once

#include "ui/compare/LineDiff.h"

#include <QAbstractScrollArea>

#include <memory>
#include <vector>

namespace brindlet {

/// Shows a line diff with line numbers, every line included: two columns ("Split") or one
/// ("Unified"), changed lines tinted and their changed characters marked. Only the rows on
/// screen are drawn, so a diff of many thousand lines scrolls freely.
class DiffView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Mode { Split, Unified };

    explicit DiffView(QWidget* parent = nullptr);

    /// Takes the diff to show, with the titles of its two sides.
    void setDiff(std::shared_ptr<const LineDiff> diff, const QString& oldTitle, const QString& newTitle);
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    /// The rows as drawn in the current mode.
    qsizetype rowCount() const;
    /// The text of a drawn row, with its mark: "-", "+" or " " (unified), or "old | new" (split).
    QString rowText(qsizetype row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// A line of the unified column.
    struct UnifiedLine {
        enum class Kind { Same, Removed, Added } kind = Kind::Same;
        const DiffRow* row = nullptr;
    };

    void buildUnified();
    void updateMetrics();
    void updateScrollBars();
    int headerHeight() const;
    int gutterWidth() const;
    /// Draws one side's line in `rect`: gutter with `number`, tint, marks and the visible text.
    void drawLine(QPainter& painter, const QRect& rect, const QString* text,
        const std::vector<DiffRange>* marks, const QString& number, int tint) const;

    std::shared_ptr<const LineDiff> m_diff;
    std::vector<UnifiedLine> m_unified;
    QString m_oldTitle;
    QString m_newTitle;
    Mode m_mode = Mode::Split;
    qsizetype m_longestLine = 0;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    int m_digits = 2;
};

} // namespace brindlet
