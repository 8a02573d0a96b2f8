#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brindlet {

/// Characters [start, end) of a line that differ from the paired line on the other side.
struct DiffRange {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const DiffRange&) const = default;
};

/// One side of a diff row: a line of that side's text (-1 for none) and its changed characters.
struct DiffSide {
    qsizetype line = -1;
    std::vector<DiffRange> marks;

    bool present() const { return line >= 0; }
};

/// A row of the two-column view. Rows of one change come together: removed lines on the left
/// paired with added lines on the right, the longer side's rest against nothing.
struct DiffRow {
    bool changed = false;
    DiffSide left;
    DiffSide right;
};

/// The line diff of two texts (the Myers algorithm, in its O(NP) form), with the characters
/// that differ inside each pair of changed lines.
struct LineDiff {
    QStringList oldLines;
    QStringList newLines;
    std::vector<DiffRow> rows;

    bool hasChanges() const;
};

/// Lines longer than this are marked whole instead of character by character: the character
/// diff of two very long lines costs more than it tells.
inline constexpr qsizetype kCharDiffLineLimit = 2000;

LineDiff computeLineDiff(const QString& oldText, const QString& newText);

/// The changed characters of two lines: what only `oldLine` has, and what only `newLine` has.
std::pair<std::vector<DiffRange>, std::vector<DiffRange>> charDiff(QStringView oldLine, QStringView newLine);

} // namespace brindlet
