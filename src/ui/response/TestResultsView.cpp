/*
 * Lists what a request's checks found, on two stacked pages: a message when there is nothing to
 * list, and a summary above a table of rows otherwise. setResults() rebuilds the table from
 * scratch and clear() goes back to the message. Both also store the tab title without announcing
 * it, so the owner has to read tabTitle() again afterwards.
 */
#include "ui/response/TestResultsView.h"

#include "core/checks/Assertions.h"
#include "core/checks/Captures.h"
#include "ui/EmptyState.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

namespace {

// Used as column numbers, so the order has to match the header labels set in the constructor.
enum Column { Outcome, Check, Actual, Reason };

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

TestResultsView::TestResultsView(QWidget* parent)
    : QWidget(parent)
    , m_title(tr("Tests"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_empty = new EmptyState(m_pages);
    m_empty->setObjectName(QStringLiteral("testsEmpty"));
    m_empty->setIcon({});
    m_empty->setHeading(tr("No tests ran"));
    m_empty->setText(tr("Add assertions in the request's Tests tab; they run on every answer."));
    // Added first, so it is page 0 and the results are page 1; setResults() and clear() switch by
    // these numbers.
    m_pages->addWidget(m_empty);

    auto* page = new QWidget(m_pages);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("testsSummary"));
    column->addWidget(m_summary);
    m_rows = new QTreeWidget(page);
    m_rows->setObjectName(QStringLiteral("testResults"));
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    m_rows->setHeaderLabels({ tr("Result"), tr("Check"), tr("Actual"), tr("Why") });
    m_rows->header()->setSectionResizeMode(Outcome, QHeaderView::ResizeToContents);
    m_rows->header()->setSectionResizeMode(Check, QHeaderView::Stretch);
    m_rows->header()->setSectionResizeMode(Actual, QHeaderView::Interactive);
    m_rows->header()->setStretchLastSection(true);
    column->addWidget(m_rows, 1);
    m_pages->addWidget(page);
}

void TestResultsView::setResults(const std::vector<AssertionResult>& assertions,
    const std::vector<CapturedValue>& captured, const std::vector<std::string>& captureProblems)
{
    if (assertions.empty() && captured.empty() && captureProblems.empty()) {
        clear();
        // Set after clear(), which writes the heading for the case where nothing ran.
        m_empty->setHeading(tr("This request has no tests"));
        return;
    }
    m_rows->clear();
    for (const AssertionResult& result : assertions) {
        auto* row = new QTreeWidgetItem(m_rows);
        row->setText(Outcome, result.passed ? tr("Passed") : tr("Failed"));
        const ThemeColors& colors = Theme::instance().colors();
        row->setForeground(Outcome, result.passed ? colors.success : colors.error);
        // Keeps the outcome as a bool, so it can be read without comparing translated text.
        row->setData(Outcome, Qt::UserRole, result.passed);
        row->setText(Check, text(result.label));
        // A missing value reads "(none)", while an actual empty string leaves the cell blank.
        row->setText(Actual, result.actual ? text(*result.actual) : tr("(none)"));
        row->setText(Reason, text(result.message));
        row->setToolTip(Actual, row->text(Actual));
        row->setToolTip(Reason, row->text(Reason));
    }
    for (const CapturedValue& value : captured) {
        auto* row = new QTreeWidgetItem(m_rows);
        row->setText(Outcome, tr("Set"));
        // One arg() call fills both places, so a "%2" in the variable's name stays as it is.
        row->setText(Check, tr("%1 (%2)").arg(text(value.variable), text(value.scope)));
        row->setText(Actual, text(value.value));
    }
    for (const std::string& problem : captureProblems) {
        auto* row = new QTreeWidgetItem(m_rows);
        row->setText(Outcome, tr("Not set"));
        row->setText(Reason, text(problem));
    }
    const auto passed = std::count_if(
        assertions.begin(), assertions.end(), [](const AssertionResult& result) { return result.passed; });
    const auto total = static_cast<qsizetype>(assertions.size());
    // The empty case comes first, since 0 passed of 0 would otherwise read as all passed. With 2
    // of 3 passed the summary says "1 of 3 assertions failed" and the title "Tests 2/3"; captured
    // variables do not count.
    if (total == 0)
        m_summary->setText(tr("No assertions"));
    else if (passed == total)
        m_summary->setText(
            total == 1 ? tr("The assertion passed") : tr("All %1 assertions passed").arg(total));
    else
        m_summary->setText(total == 1 ? tr("The assertion failed")
                                      : tr("%1 of %2 assertions failed").arg(total - passed).arg(total));
    m_title = total == 0 ? tr("Tests") : tr("Tests %1/%2").arg(passed).arg(total);
    m_pages->setCurrentIndex(1);
}

void TestResultsView::clear()
{
    m_rows->clear();
    m_summary->clear();
    m_title = tr("Tests");
    m_empty->setHeading(tr("No tests ran"));
    m_pages->setCurrentIndex(0);
}

} // namespace brindlet
