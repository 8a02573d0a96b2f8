/*
 * Compares two texts by line, then by character inside paired changed lines. computeLineDiff()
 * matches the common start and end directly and sends the middle, turned into numbers, through
 * walkEdits(), whose callbacks feed a RowBuilder. The builder collects removed and added lines
 * until an equal line or the last flush() closes the change, so its calls must come in text order.
 */
#include "ui/compare/LineDiff.h"

#include <dtl/dtl.hpp>

#include <QHash>

#include <algorithm>
#include <string>

namespace brindlet {

namespace {

/// Appends `index` to `ranges`, growing the last range when it ends right there.
void mark(std::vector<DiffRange>& ranges, qsizetype index)
{
    // Relies on rising indexes: 3, 4 and 7 give [3, 5) and [7, 8).
    if (!ranges.empty() && ranges.back().end == index)
        ++ranges.back().end;
    else
        ranges.push_back({ index, index + 1 });
}

std::vector<DiffRange> wholeLine(qsizetype length)
{
    if (length == 0)
        return {};
    return { DiffRange { 0, length } };
}

/// Walks the edit script of two sequences, calling `common`, `removed` and `added` with the
/// positions of each element in its own sequence.
template <typename Sequence, typename Common, typename Removed, typename Added>
void walkEdits(const Sequence& a, const Sequence& b, Common common, Removed removed, Added added)
{
    dtl::Diff<typename Sequence::value_type, Sequence> diff(a, b);
    diff.compose();
    // The positions are counted here: a common element moves both counters, a removed one the old,
    // an added one the new.
    qsizetype oldAt = 0;
    qsizetype newAt = 0;
    for (const auto& [element, info] : diff.getSes().getSequence()) {
        switch (info.type) {
        case dtl::SES_COMMON:
            common(oldAt++, newAt++);
            break;
        case dtl::SES_DELETE:
            removed(oldAt++);
            break;
        case dtl::SES_ADD:
            added(newAt++);
            break;
        default:
            break;
        }
    }
}

class RowBuilder {
public:
    // The line lists of `diff` must be filled before the first flush(), which reads them by index.
    explicit RowBuilder(LineDiff& diff)
        : m_diff(diff)
    {
    }

    void same(qsizetype oldLine, qsizetype newLine)
    {
        // Closes the pending change first, so its rows land above this equal line.
        flush();
        m_diff.rows.push_back({ false, { oldLine, {} }, { newLine, {} } });
    }
    void removed(qsizetype oldLine) { m_removed.push_back(oldLine); }
    void added(qsizetype newLine) { m_added.push_back(newLine); }

    /// Turns the pending removed and added lines into the rows of one change.
    void flush()
    {
        const std::size_t count = std::max(m_removed.size(), m_added.size());
        for (std::size_t i = 0; i < count; ++i) {
            DiffRow row { true, {}, {} };
            // Lines are paired by their position in the change: three removed and one added make
            // three rows, the first with both sides and two with an empty right side.
            const bool paired = i < m_removed.size() && i < m_added.size();
            if (i < m_removed.size())
                row.left.line = m_removed[i];
            if (i < m_added.size())
                row.right.line = m_added[i];
            const QString* oldLine = row.left.present() ? &m_diff.oldLines[row.left.line] : nullptr;
            const QString* newLine = row.right.present() ? &m_diff.newLines[row.right.line] : nullptr;
            // `paired` also guarantees that both pointers are set before they are followed.
            if (paired && oldLine->size() <= kCharDiffLineLimit && newLine->size() <= kCharDiffLineLimit) {
                auto [left, right] = charDiff(*oldLine, *newLine);
                row.left.marks = std::move(left);
                row.right.marks = std::move(right);
            } else {
                if (oldLine)
                    row.left.marks = wholeLine(oldLine->size());
                if (newLine)
                    row.right.marks = wholeLine(newLine->size());
            }
            m_diff.rows.push_back(std::move(row));
        }
        m_removed.clear();
        m_added.clear();
    }

private:
    LineDiff& m_diff;
    std::vector<qsizetype> m_removed;
    std::vector<qsizetype> m_added;
};

} // namespace

bool LineDiff::hasChanges() const
{
    return std::ranges::any_of(rows, &DiffRow::changed);
}

std::pair<std::vector<DiffRange>, std::vector<DiffRange>> charDiff(QStringView oldLine, QStringView newLine)
{
    std::pair<std::vector<DiffRange>, std::vector<DiffRange>> marks;
    // The comparison runs on UTF-16 units, so the marks are positions in the QString itself.
    const std::u16string a(
        reinterpret_cast<const char16_t*>(oldLine.data()), static_cast<std::size_t>(oldLine.size()));
    const std::u16string b(
        reinterpret_cast<const char16_t*>(newLine.data()), static_cast<std::size_t>(newLine.size()));
    walkEdits(
        a, b, [](qsizetype, qsizetype) {}, [&](qsizetype at) { mark(marks.first, at); },
        [&](qsizetype at) { mark(marks.second, at); });
    return marks;
}

LineDiff computeLineDiff(const QString& oldText, const QString& newText)
{
    LineDiff diff;
    // An empty text splits into one empty line, and a text ending in a newline gets an empty last
    // line.
    diff.oldLines = oldText.split(QLatin1Char('\n'));
    diff.newLines = newText.split(QLatin1Char('\n'));
    const qsizetype oldCount = diff.oldLines.size();
    const qsizetype newCount = diff.newLines.size();

    // The lines both texts start and end with are matched directly; only the middle is diffed.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && diff.oldLines[head] == diff.newLines[head])
        ++head;
    qsizetype tail = 0;
    // The tail may take only what the head left over. With the lines "a", "a" against a single
    // "a", the head takes one and the tail none, so no line is matched twice.
    while (tail < oldCount - head && tail < newCount - head
        && diff.oldLines[oldCount - 1 - tail] == diff.newLines[newCount - 1 - tail])
        ++tail;

    // Lines become numbers, so the diff compares integers instead of texts.
    QHash<QStringView, int> ids;
    // Both texts share one table, so equal lines get equal numbers: old lines x, y become 0, 1 and
    // new lines y, z become 1, 2.
    const auto intern = [&ids](const QStringList& lines, qsizetype from, qsizetype to) {
        std::vector<int> numbers;
        numbers.reserve(static_cast<std::size_t>(to - from));
        for (qsizetype i = from; i < to; ++i) {
            auto found = ids.constFind(QStringView(lines[i]));
            if (found == ids.cend())
                found = ids.insert(QStringView(lines[i]), static_cast<int>(ids.size()));
            numbers.push_back(*found);
        }
        return numbers;
    };
    const std::vector<int> a = intern(diff.oldLines, head, oldCount - tail);
    const std::vector<int> b = intern(diff.newLines, head, newCount - tail);

    diff.rows.reserve(static_cast<std::size_t>(std::max(oldCount, newCount)));
    RowBuilder rows(diff);
    for (qsizetype i = 0; i < head; ++i)
        rows.same(i, i);
    walkEdits(
        a, b, [&](qsizetype oldAt, qsizetype newAt) { rows.same(head + oldAt, head + newAt); },
        [&](qsizetype oldAt) { rows.removed(head + oldAt); },
        [&](qsizetype newAt) { rows.added(head + newAt); });
    for (qsizetype i = tail; i > 0; --i)
        rows.same(oldCount - i, newCount - i);
    // Without a common tail no equal line follows the last change, and its rows would be lost.
    rows.flush();
    return diff;
}

} // namespace brindlet
