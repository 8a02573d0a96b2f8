#pragma once

#include "core/execution/CollectionRunner.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace brindlet {

class AppCore;
class RunTimeline;
class ToggleSwitch;

/// "Run Collection": sends every request of one collection as a batch with the core runner,
/// shows the progress and counters while it runs and the results as a timeline at the end.
/// One dialog serves every collection; it is reset each time it opens, and closing it stops a
/// run under way.
class CollectionRunnerDialog final : public QDialog {
    Q_OBJECT
public:
    enum class View { Settings, Running, Finished };

    explicit CollectionRunnerDialog(AppCore& core, QWidget* parent = nullptr);
    ~CollectionRunnerDialog() override;

    /// Shows the settings for the collection `collectionId`, with the active environment chosen.
    /// Nothing happens when no such collection exists.
    void openFor(const QString& collectionId);

    /// "Run Collection" and "Run Again"; ignored while a run is under way.
    void startRun();
    /// "Stop": the requests not yet sent are skipped.
    void stop();

    View view() const { return m_view; }
    bool running() const;
    /// The outcome of the last run, once it ended.
    const std::optional<RunResult>& lastResult() const { return m_lastResult; }

    void reject() override;

private:
    QWidget* buildSettings();
    QWidget* buildRunning();
    QWidget* buildFinished();
    QWidget* counter(const QString& label, const QString& objectName, const char* tone, QLabel** value);
    void fillEnvironments(const std::optional<std::string>& chosenId);
    std::optional<Environment> chosenEnvironment() const;
    void updateSettingsInfo();
    void showView(View view);
    void showProgress(const RunProgress& progress);
    void showFinished(const RunResult& result);
    enum class ReportFormat { Json, Junit };
    void saveReport(ReportFormat format);
    void openResult(int row);
    static QString outcomeHeading(const RunResult& result);
    static QString countsLine(const RunResult& result);

    AppCore& m_core;
    std::unique_ptr<CollectionRunner> m_runner;
    Collection m_collection;
    // The collection as the last run saw it: reports and opened results refer to it.
    Collection m_ranCollection;
    View m_view = View::Settings;
    std::optional<RunResult> m_lastResult;
    // Each opening starts a new generation; a run of an earlier one no longer draws here.
    int m_generation = 0;

    QStackedWidget* m_pages = nullptr;
    QComboBox* m_environment = nullptr;
    QToolButton* m_clearEnvironment = nullptr;
    QSpinBox* m_iterations = nullptr;
    QSpinBox* m_delay = nullptr;
    ToggleSwitch* m_stopOnError = nullptr;
    ToggleSwitch* m_parallel = nullptr;
    QLabel* m_parallelNote = nullptr;
    QLabel* m_totalRequests = nullptr;
    QLabel* m_environmentInfo = nullptr;

    QProgressBar* m_progress = nullptr;
    QLabel* m_passed = nullptr;
    QLabel* m_failed = nullptr;
    QLabel* m_skipped = nullptr;
    QLabel* m_sending = nullptr;

    QLabel* m_outcome = nullptr;
    QLabel* m_completed = nullptr;
    QLabel* m_duration = nullptr;
    RunTimeline* m_timeline = nullptr;

    QPushButton* m_primary = nullptr;
};

} // namespace brindlet
