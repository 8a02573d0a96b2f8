#pragma once

#include "core/model/Response.h"
#include "ui/compare/ComparisonTask.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QTimer>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace brindlet {

class AppCore;
class ComparisonSummary;
class DiffView;
class ResponseOptionsModel;
class TextView;

/// "Compare Responses": a baseline and a response to compare with it, from the history or the
/// response on show, as a summary verdict, JSON trees side by side, a line diff of the bodies
/// and a table of the headers. The comparison runs on a worker thread, so large bodies never
/// hold the window up.
class ResponseComparisonDialog final : public QDialog {
    Q_OBJECT
public:
    /// `current` is the response on show (or none); `entryId` a history entry to start from as
    /// the baseline (or empty).
    ResponseComparisonDialog(
        AppCore& core, std::optional<Response> current, const QString& entryId, QWidget* parent = nullptr);
    ~ResponseComparisonDialog() override;

    /// The chosen sides: a history entry id, "current" for the compared side, or empty.
    QString baselineChoice() const { return m_baselineChoice; }
    QString comparedChoice() const { return m_comparedChoice; }
    void setBaselineChoice(const QString& choice);
    void setComparedChoice(const QString& choice);

    bool computing() const { return m_computing; }
    /// The last finished comparison of the current choices, if any.
    const std::optional<ComparisonOutcome>& outcome() const { return m_outcome; }

private:
    QWidget* buildSelectors();
    /// A tab page that needs bodies: the caching notice above a stack that starts with a note.
    QWidget* bodyPage(QStackedWidget*& pages, QLabel*& note, const char* noteName);
    QWidget* buildJsonPage();
    QWidget* buildRawPage();
    QWidget* buildHeadersPage();
    QComboBox* selector(ResponseOptionsModel* model, const QString& placeholder, const QString& objectName);
    void followStore();
    void syncSelectors();
    void choicesChanged();
    void startComparison();
    void applyOutcome(int generation);
    void showOutcome();
    void showHeaders();
    std::optional<Response> responseFor(const QString& choice) const;

    AppCore& m_core;
    std::optional<Response> m_current;
    std::uint64_t m_subscription = 0;
    QString m_baselineChoice;
    QString m_comparedChoice;
    bool m_computing = false;
    int m_generation = 0;
    std::optional<ComparisonOutcome> m_outcome;
    std::optional<Response> m_baseline;
    std::optional<Response> m_compared;
    QTimer m_delay;
    QFutureWatcher<ComparisonOutcome> m_watcher;

    ResponseOptionsModel* m_baselineOptions;
    ResponseOptionsModel* m_comparedOptions;
    QComboBox* m_baselineBox = nullptr;
    QComboBox* m_comparedBox = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_rawModes = nullptr;
    QPushButton* m_splitButton = nullptr;
    QPushButton* m_unifiedButton = nullptr;
    ComparisonSummary* m_summary = nullptr;
    QStackedWidget* m_jsonPages = nullptr;
    QLabel* m_jsonMessage = nullptr;
    TextView* m_jsonBaseline = nullptr;
    TextView* m_jsonCompared = nullptr;
    QStackedWidget* m_rawPages = nullptr;
    QLabel* m_rawMessage = nullptr;
    DiffView* m_diff = nullptr;
    QStackedWidget* m_headerPages = nullptr;
    QTableWidget* m_headers = nullptr;
};

} // namespace brindlet
