/*
 * Draws a finished comparison as a column of rows, or a single message in its place. Both public
 * calls empty the column first and then append, so each call fully replaces what the last one
 * showed. The layout's final item is a stretch added in the constructor; clear() and append() both
 * count on it being there and last. Nothing is compared here: the rows only translate the flags
 * and name lists of the result into labels and coloured tags.
 */
#include "ui/compare/ComparisonSummary.h"

#include "ui/Discard.h"
#include "ui/FlowLayout.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/Tag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Plain text keeps a message that contains markup from being rendered as rich text.
QLabel* text(const QString& shown, const char* role = nullptr)
{
    auto* label = new QLabel(shown);
    label->setTextFormat(Qt::PlainText);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    return label;
}

Tag* toneTag(const QString& shown, Tone tone, const char* objectName = nullptr)
{
    auto* tag = new Tag;
    tag->setText(shown);
    tag->setTone(tone);
    if (objectName)
        tag->setObjectName(QString::fromLatin1(objectName));
    return tag;
}

// A free function has no tr() of its own, so it borrows the class's, which also keeps these texts
// in the class's translation context.
Tag* verdictTag(bool differs, const char* objectName)
{
    return differs ? toneTag(ComparisonSummary::tr("Different"), Tone::Error, objectName)
                   : toneTag(ComparisonSummary::tr("Identical"), Tone::Success, objectName);
}

} // namespace

ComparisonSummary::ComparisonSummary(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("comparisonSummary"));
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    // This stretch must stay the layout's last item for as long as the widget lives.
    m_layout->addStretch(1);
}

void ComparisonSummary::clear()
{
    // Takes from the front until one item is left, which is the stretch.
    while (m_layout->count() > 1)
        discard(m_layout->takeAt(0));
}

void ComparisonSummary::showMessage(const QString& message)
{
    clear();
    auto* label = text(message, "secondary");
    label->setObjectName(QStringLiteral("summaryMessage"));
    label->setAlignment(Qt::AlignCenter);
    append(label);
}

void ComparisonSummary::append(QWidget* widget)
{
    // The stretch stays last, keeping the lines at the top.
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

// The header tag sums up added, removed and changed names; the rows below it name them, and are
// missing when the headers match. The two status codes are shown only when they differ.
void ComparisonSummary::showResult(const ComparisonResult& result, int baselineStatus, int comparedStatus)
{
    clear();
    append(verdictLine(result.identical));
    append(statusLine(result, baselineStatus, comparedStatus));
    append(widgetRow(
        { text(tr("Headers: "), "fieldLabel"), verdictTag(result.headers.any(), "summaryHeaders") }));
    addHeaderLines(result.headers);
    append(widgetRow({ text(tr("Body: "), "fieldLabel"), verdictTag(result.bodyDiffers, "summaryBody") }));
}

QWidget* ComparisonSummary::verdictLine(bool identical)
{
    auto* icon = new QLabel;
    icon->setPixmap(
        ThemedIconEngine::icon(identical ? QStringLiteral("notice-success") : QStringLiteral("notice-error"),
            identical ? IconTone::Success : IconTone::Error)
            .pixmap(22, 22));
    auto* heading
        = text(identical ? tr("Responses are identical") : tr("Responses have differences"), "verdict");
    heading->setObjectName(QStringLiteral("summaryVerdict"));
    return widgetRow({ icon, heading });
}

QWidget* ComparisonSummary::statusLine(const ComparisonResult& result, int baselineStatus, int comparedStatus)
{
    QWidget* row = widgetRow(
        { text(tr("Status Code: "), "fieldLabel"), verdictTag(result.statusDiffers, "summaryStatus") });
    if (result.statusDiffers) {
        // The cast is unchecked, so widgetRow() has to keep building its rows on a QHBoxLayout.
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        // The four parts go in ahead of the row's last item. With three items in the row, end is
        // 2, the parts take places 2 to 5 and the last item moves to 6.
        const int end = layout->count() - 1;
        layout->insertWidget(end, text(tr("Baseline: ")));
        layout->insertWidget(end + 1, toneTag(QString::number(baselineStatus), statusTone(baselineStatus)));
        layout->insertWidget(end + 2, text(tr(" vs Compare To: ")));
        layout->insertWidget(end + 3, toneTag(QString::number(comparedStatus), statusTone(comparedStatus)));
    }
    return row;
}

// Adds up to three rows, one for each kind of difference; unchanged names are not listed.
void ComparisonSummary::addHeaderLines(const HeaderDifferences& headers)
{
    const auto addNames = [this](const QString& title, const std::vector<std::string>& names,
                              const char* tone, const char* objectName) {
        // A kind without names gets no row, so its title never stands alone.
        if (names.empty())
            return;
        auto* row = new QWidget;
        row->setObjectName(QString::fromLatin1(objectName));
        // A flow layout lets a long list of names wrap onto further lines instead of widening the
        // widget.
        auto* flow = new FlowLayout(row, 6);
        flow->setContentsMargins(16, 0, 0, 0);
        flow->addWidget(text(title));
        for (const std::string& name : names) {
            auto* tag = new Tag;
            tag->setText(QString::fromStdString(name));
            // The tone is set as a property by name here. Qt doesn't re-evaluate style sheet rules
            // when a property changes, so the tag is unpolished and polished again to pick up its
            // colour.
            tag->setProperty("tone", QString::fromLatin1(tone));
            tag->style()->unpolish(tag);
            tag->style()->polish(tag);
            flow->addWidget(tag);
        }
        append(row);
    };
    addNames(tr("Added in Compare To: "), headers.added, "processing", "summaryAdded");
    addNames(tr("Missing in Compare To: "), headers.removed, "orange", "summaryRemoved");
    addNames(tr("Changed values: "), headers.changed, "warning", "summaryChanged");
}

} // namespace brindlet
