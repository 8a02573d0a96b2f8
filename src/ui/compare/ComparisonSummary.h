#pragma once

#include "ui/compare/ComparisonRules.h"

#include <QWidget>

class QVBoxLayout;

namespace brindlet {

/// The summary tab: the verdict, then the status, header and body lines with their tags.
class ComparisonSummary final : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonSummary(QWidget* parent = nullptr);

    /// A message in place of a verdict ("Comparing responses...").
    void showMessage(const QString& message);
    void showResult(const ComparisonResult& result, int baselineStatus, int comparedStatus);

private:
    void clear();
    void append(QWidget* widget);
    QWidget* verdictLine(bool identical);
    QWidget* statusLine(const ComparisonResult& result, int baselineStatus, int comparedStatus);
    void addHeaderLines(const HeaderDifferences& headers);

    QVBoxLayout* m_layout;
};

} // namespace brindlet
