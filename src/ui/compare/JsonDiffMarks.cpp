#include "ui/compare/JsonDiffMarks.h"

#include <QHash>

#include <algorithm>

namespace brindlet {

namespace {

using Tone = TextView::Tone;
using Mark = TextView::Mark;

/// A member or item of a document: where it is drawn (its name included) and, for a value
/// without members, how it is written.
struct Node {
    QString path;
    qsizetype start = 0;
    qsizetype end = 0;
    bool container = false;
    QString value;
};

/// The nodes of a drawn document in document order (a container before what it holds), read
/// back from the layout's spans: names, brackets and values, in the order they were drawn.
std::vector<Node> nodesOf(const JsonLayout& layout)
{
    struct Open {
        bool object = false;
        std::size_t node = 0;
        int items = 0;
    };
    std::vector<Node> nodes;
    std::vector<Open> open;
    QString key;
    qsizetype keyStart = -1;
    // The path and start of the member or item beginning at `start`.
    const auto begin = [&](qsizetype start) {
        Node node;
        if (open.empty()) {
            node.path = QStringLiteral("$");
        } else {
            const Node& parent = nodes[open.back().node];
            node.path = open.back().object ? parent.path + QLatin1Char('.') + key
                                           : parent.path + QStringLiteral("[%1]").arg(open.back().items);
        }
        node.start = keyStart >= 0 ? keyStart : start;
        keyStart = -1;
        return node;
    };
    const auto done = [&open] {
        if (!open.empty() && !open.back().object)
            ++open.back().items;
    };
    for (const TextView::Span& span : layout.spans) {
        const QStringView text = QStringView(layout.text).mid(span.start, span.end - span.start);
        const QChar first = text.isEmpty() ? QChar() : text.front();
        const bool opens = first == QLatin1Char('{') || first == QLatin1Char('[');
        if (span.tone == Tone::Member) {
            key = text.toString();
            keyStart = span.start;
        } else if (span.tone == Tone::Bracket && opens) {
            Node node = begin(span.start);
            node.container = true;
            nodes.push_back(std::move(node));
            open.push_back({ first == QLatin1Char('{'), nodes.size() - 1, 0 });
        } else if (span.tone == Tone::Bracket && !open.empty()) {
            nodes[open.back().node].end = span.end;
            open.pop_back();
            done();
        } else if (span.scalar >= 0) {
            Node node = begin(span.start);
            node.end = span.end;
            node.value = text.toString();
            nodes.push_back(std::move(node));
            done();
        }
    }
    return nodes;
}

QHash<QString, const Node*> byPath(const std::vector<Node>& nodes)
{
    QHash<QString, const Node*> index;
    index.reserve(static_cast<qsizetype>(nodes.size()));
    for (const Node& node : nodes)
        index.insert(node.path, &node);
    return index;
}

/// Marks what one side has alone, outermost only.
void markAlone(const std::vector<Node>& nodes, const QHash<QString, const Node*>& other, Mark mark,
    std::vector<TextView::MarkedRange>& out)
{
    qsizetype coveredTo = -1;
    for (const Node& node : nodes) {
        if (node.start < coveredTo || other.contains(node.path))
            continue;
        out.push_back({ node.start, node.end, mark });
        coveredTo = node.end;
    }
}

/// Sorted by start, with any range inside one before it dropped.
void tidy(std::vector<TextView::MarkedRange>& marks)
{
    std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    std::vector<TextView::MarkedRange> kept;
    for (const TextView::MarkedRange& mark : marks) {
        if (kept.empty() || mark.start >= kept.back().end)
            kept.push_back(mark);
    }
    marks = std::move(kept);
}

} // namespace

JsonDiffMarks jsonDiffMarks(const JsonLayout& baseline, const JsonLayout& compared)
{
    const std::vector<Node> left = nodesOf(baseline);
    const std::vector<Node> right = nodesOf(compared);
    const QHash<QString, const Node*> leftIndex = byPath(left);
    const QHash<QString, const Node*> rightIndex = byPath(right);
    JsonDiffMarks marks;
    markAlone(left, rightIndex, Mark::Removed, marks.baseline);
    markAlone(right, leftIndex, Mark::Added, marks.compared);
    for (const Node& node : left) {
        const Node* other = rightIndex.value(node.path);
        if (other == nullptr || (node.container && other->container) || node.value == other->value)
            continue;
        marks.baseline.push_back({ node.start, node.end, Mark::Changed });
        marks.compared.push_back({ other->start, other->end, Mark::Changed });
    }
    tidy(marks.baseline);
    tidy(marks.compared);
    return marks;
}

} // namespace brindlet
