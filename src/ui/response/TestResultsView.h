#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QTreeWidget;

namespace brindlet {

class EmptyState;
struct AssertionResult;
struct CapturedValue;

/// The outcome of a request's tests on one answer: a row per assertion with its pass or failure,
/// the actual value and why it failed, then the variables the answer set.
class TestResultsView final : public QWidget {
    Q_OBJECT
public:
    explicit TestResultsView(QWidget* parent = nullptr);

    void setResults(const std::vector<AssertionResult>& assertions,
        const std::vector<CapturedValue>& captured, const std::vector<std::string>& captureProblems);
    /// Nothing was checked: no answer yet, or an answer from history.
    void clear();

    /// "Tests", or "Tests 2/3" with the passed and evaluated assertions, for the tab that holds the view.
    QString tabTitle() const { return m_title; }

private:
    QStackedWidget* m_pages;
    EmptyState* m_empty;
    QTreeWidget* m_rows;
    QLabel* m_summary;
    QString m_title;
};

} // namespace brindlet
