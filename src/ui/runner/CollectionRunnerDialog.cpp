/*
 * Runs a collection of requests from one modal dialog with three pages: settings, progress and
 * results. openFor() copies a collection out of the store and resets the settings; startRun()
 * turns them into run options, hands these to the runner and switches to the progress page. The
 * runner's callbacks then feed showProgress() and, at the end, showFinished(), whose stored result
 * serves the result windows and the saved reports. A generation number, raised by each successful
 * openFor(), ties callbacks to the collection they were started for, so late ones from an earlier
 * opening are dropped.
 */
#include "ui/runner/CollectionRunnerDialog.h"

#include "core/execution/HttpClient.h"
#include "core/execution/RequestIndex.h"
#include "core/execution/RunReport.h"
#include "core/execution/SendPipeline.h"
#include "core/host/LocalFileSystem.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/FileSaver.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/collections/DialogParts.h"
#include "ui/editor/FormParts.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/runner/RunResultDialog.h"
#include "ui/runner/RunTimeline.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brindlet {

namespace {

constexpr int kWidth = 800;

QLabel* label(const QString& text, const char* role = nullptr, const QString& objectName = {})
{
    auto* result = new QLabel(text);
    // Names of requests, collections and environments come from the user; plain text keeps markup
    // in them from being rendered.
    result->setTextFormat(Qt::PlainText);
    if (role)
        result->setProperty("role", QString::fromLatin1(role));
    if (!objectName.isEmpty())
        result->setObjectName(objectName);
    return result;
}

// The value a spin box stands for; an emptied field counts as `emptyValue`.
int spinValue(const QSpinBox* box, int emptyValue)
{
    return box->cleanText().trimmed().isEmpty() ? emptyValue : box->value();
}

QSpinBox* spinBox(const QString& objectName, int minimum, int maximum, int value, const QString& toolTip)
{
    auto* box = new QSpinBox;
    box->setObjectName(objectName);
    // The range has to come first, since setValue() clamps to the range in force, which is 0 to 99
    // until set.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setToolTip(toolTip);
    return box;
}

// Builds a switch with its caption and hands the switch back through `toggle`. The disabled note
// is created only when `note` is given, and the caller then decides when it shows.
QWidget* switchRow(
    ToggleSwitch** toggle, const QString& text, const QString& objectName, QLabel** note = nullptr)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *toggle = new ToggleSwitch;
    (*toggle)->setObjectName(objectName);
    (*toggle)->setAccessibleName(text);
    layout->addWidget(*toggle);
    layout->addWidget(label(text));
    if (note) {
        *note = label(CollectionRunnerDialog::tr("(Disabled when delay is set)"), "secondary");
        layout->addWidget(*note);
    }
    layout->addStretch(1);
    return row;
}

} // namespace

CollectionRunnerDialog::CollectionRunnerDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_runner(std::make_unique<CollectionRunner>(core.store(), core.executor(), core.notifier(),
          transportSender(core.http(), core.executor(), files::readBinaryFile)))
{
    setObjectName(QStringLiteral("collectionRunnerDialog"));
    setModal(true);
    resize(kWidth, 560);
    setMinimumWidth(kWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    m_pages = new QStackedWidget;
    // showView() uses the number of a View as the page index, so the pages must be added in the
    // order of that enum.
    m_pages->addWidget(buildSettings());
    m_pages->addWidget(buildRunning());
    m_pages->addWidget(buildFinished());
    layout->addWidget(m_pages, 1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("runnerCloseButton"));
    // Push buttons in a dialog are auto-default unless told otherwise. Turning that off keeps
    // Enter on the primary button even while this one has the focus.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CollectionRunnerDialog::reject);
    footer->addWidget(close);
    m_primary = new QPushButton;
    m_primary->setObjectName(QStringLiteral("runnerPrimaryButton"));
    m_primary->setDefault(true);
    // One button serves every page: it stops while the progress page is showing and starts a run
    // from the other two. The choice follows m_view, which showView() keeps in step with the
    // button's text.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_view == View::Running)
            stop();
        else
            startRun();
    });
    footer->addWidget(m_primary);
    layout->addLayout(footer);
    // Comes last because it sets up both the page stack and the primary button, which have to
    // exist by now.
    showView(View::Settings);
}

CollectionRunnerDialog::~CollectionRunnerDialog() = default;

QWidget* CollectionRunnerDialog::buildSettings()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto* environmentRow = new QWidget;
    auto* environmentLayout = new QHBoxLayout(environmentRow);
    environmentLayout->setContentsMargins(0, 0, 0, 0);
    environmentLayout->setSpacing(4);
    m_environment = new QComboBox;
    m_environment->setObjectName(QStringLiteral("runnerEnvironment"));
    m_environment->setPlaceholderText(tr("Select environment (optional)"));
    environmentLayout->addWidget(m_environment, 1);
    m_clearEnvironment = new QToolButton;
    m_clearEnvironment->setObjectName(QStringLiteral("runnerClearEnvironment"));
    m_clearEnvironment->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    m_clearEnvironment->setToolTip(tr("Clear"));
    // Index -1 means no environment. The change signal then refreshes the information box and
    // hides this button, and chosenEnvironment() returns nothing.
    connect(m_clearEnvironment, &QToolButton::clicked, this, [this] { m_environment->setCurrentIndex(-1); });
    environmentLayout->addWidget(m_clearEnvironment);
    // The slot writes to the labels of the information box, which are created further down, so
    // nothing may change the index before they exist.
    connect(
        m_environment, &QComboBox::currentIndexChanged, this, &CollectionRunnerDialog::updateSettingsInfo);
    layout->addWidget(dialog::labelled(tr("Environment"), environmentRow));

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(16);
    m_iterations
        = spinBox(QStringLiteral("runnerIterations"), 1, 100, 1, tr("Number of times to run the collection"));
    numbers->addWidget(dialog::labelled(tr("Iterations"), m_iterations), 1);
    m_delay = spinBox(QStringLiteral("runnerDelay"), 0, 60, 0, tr("Delay between requests"));
    numbers->addWidget(dialog::labelled(tr("Delay (seconds)"), m_delay), 1);
    layout->addLayout(numbers);

    layout->addWidget(
        switchRow(&m_stopOnError, tr("Stop on first error"), QStringLiteral("runnerStopOnError")));
    layout->addWidget(switchRow(
        &m_parallel, tr("Run requests in parallel"), QStringLiteral("runnerParallel"), &m_parallelNote));
    // A parallel pass ignores the delay, so the two are not offered together; a switch already
    // on stays on.
    const auto followDelay = [this] {
        // A delay of 3 disables the switch and shows the note; 0 or an emptied field enables it
        // again. The same reading of an empty field is used when the run starts, so the page and
        // the run agree.
        const bool delayed = spinValue(m_delay, 0) > 0;
        m_parallel->setEnabled(!delayed);
        m_parallelNote->setVisible(delayed);
    };
    // The spin box reports values it sets; its editor also reports a field the user emptied.
    connect(m_delay, &QSpinBox::textChanged, this, followDelay);
    connect(m_delay->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, followDelay);
    // The signals report changes only, so the first state has to be set by hand; without this call
    // the note would show beside a delay of 0.
    followDelay();

    QWidget* info = form::box(
        QStringLiteral("neutral"), tr("Collection Information"), {}, QStringLiteral("runnerCollectionInfo"));
    m_totalRequests = label({}, nullptr, QStringLiteral("runnerTotalRequests"));
    info->layout()->addWidget(m_totalRequests);
    m_environmentInfo = label({}, nullptr, QStringLiteral("runnerEnvironmentInfo"));
    info->layout()->addWidget(m_environmentInfo);
    layout->addWidget(info);
    layout->addStretch(1);
    return page;
}

// Builds a card with a caption above a figure that starts at 0. The figure's label goes back
// through `value`, so showProgress() can update it; `tone` becomes a property that a style sheet
// can select on.
QWidget* CollectionRunnerDialog::counter(
    const QString& text, const QString& objectName, const char* tone, QLabel** value)
{
    QWidget* card = form::box(QStringLiteral("neutral"), {}, {});
    card->layout()->addWidget(label(text, "secondary"));
    *value = label(QStringLiteral("0"), "figure", objectName);
    (*value)->setProperty("tone", QString::fromLatin1(tone));
    card->layout()->addWidget(*value);
    card->layout()->setAlignment(Qt::AlignHCenter);
    return card;
}

QWidget* CollectionRunnerDialog::buildRunning()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 24, 0, 0);
    layout->setSpacing(16);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("runnerProgress"));
    // The bar counts in whole percent, which is what showProgress() sets after rounding.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(10);
    progressRow->addWidget(m_progress, 1);
    auto* percent = label(QStringLiteral("0%"), "secondary", QStringLiteral("runnerPercent"));
    percent->setMinimumWidth(40);
    // The text follows the bar's own signal, so code that moves the bar never has to update the
    // label as well.
    connect(m_progress, &QProgressBar::valueChanged, percent,
        [percent](int value) { percent->setText(QString::number(value) + QLatin1Char('%')); });
    progressRow->addWidget(percent);
    layout->addLayout(progressRow);
    m_sending = label(tr("Running collection..."), "secondary", QStringLiteral("runnerSending"));
    layout->addWidget(m_sending, 0, Qt::AlignHCenter);

    auto* counters = new QHBoxLayout;
    counters->setSpacing(12);
    counters->addWidget(counter(tr("Passed"), QStringLiteral("runnerPassed"), "success", &m_passed), 1);
    counters->addWidget(counter(tr("Failed"), QStringLiteral("runnerFailed"), "error", &m_failed), 1);
    counters->addWidget(counter(tr("Skipped"), QStringLiteral("runnerSkipped"), "", &m_skipped), 1);
    layout->addLayout(counters);
    layout->addStretch(1);
    return page;
}

QWidget* CollectionRunnerDialog::buildFinished()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    QWidget* summary = form::box(QStringLiteral("neutral"), {}, {});
    auto* summaryLayout = new QHBoxLayout;
    // The cast is unchecked and relies on form::box() arranging its content in a QVBoxLayout.
    static_cast<QVBoxLayout*>(summary->layout())->addLayout(summaryLayout);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_outcome = label({}, "figure", QStringLiteral("runnerOutcome"));
    texts->addWidget(m_outcome);
    m_completed = label({}, nullptr, QStringLiteral("runnerCompleted"));
    texts->addWidget(m_completed);
    m_duration = label({}, "secondary", QStringLiteral("runnerDuration"));
    texts->addWidget(m_duration);
    summaryLayout->addLayout(texts, 1);
    auto* again = new QPushButton(tr("Run Again"));
    again->setObjectName(QStringLiteral("runnerRunAgainButton"));
    again->setIcon(ThemedIconEngine::icon(QStringLiteral("play"), IconTone::Primary));
    again->setAutoDefault(false);
    connect(again, &QPushButton::clicked, this, &CollectionRunnerDialog::startRun);
    auto* save = new QPushButton(tr("Save Report"));
    save->setObjectName(QStringLiteral("runnerSaveReportButton"));
    save->setAutoDefault(false);
    // The button does not take ownership of a menu passed to setMenu(), so the menu gets the
    // button as its parent to be deleted with it.
    auto* formats = new QMenu(save);
    formats->addAction(tr("JSON Report"), this, [this] { saveReport(ReportFormat::Json); });
    formats->addAction(tr("JUnit XML Report"), this, [this] { saveReport(ReportFormat::Junit); });
    save->setMenu(formats);
    summaryLayout->addWidget(save, 0, Qt::AlignVCenter);
    summaryLayout->addWidget(again, 0, Qt::AlignVCenter);
    layout->addWidget(summary);

    layout->addWidget(label(tr("Request Results"), "heading"));
    m_timeline = new RunTimeline;
    m_timeline->setToolTip(tr("Open a result to see its response and tests"));
    // openResult() uses the row as an index into the stored results, so the list has to keep the
    // order in which setResults() received them.
    connect(m_timeline, &QListView::activated, this,
        [this](const QModelIndex& index) { openResult(index.row()); });
    layout->addWidget(m_timeline, 1);
    return page;
}

// Prepares the dialog for one collection and shows it with fresh settings. An unknown id changes
// nothing and does not show the dialog.
void CollectionRunnerDialog::openFor(const QString& collectionId)
{
    const auto& collections = m_core.store().state().collection.collections;
    const auto found = std::find_if(collections.begin(), collections.end(),
        [id = collectionId.toStdString()](const Collection& c) { return c.id == id; });
    if (found == collections.end())
        return;
    // Callbacks compare the number they captured with this one. A run started at generation 4 is
    // ignored once this raises it to 5, so its progress and result cannot appear under the newly
    // opened collection.
    ++m_generation;
    m_collection = *found;
    m_lastResult.reset();
    setWindowTitle(tr("Run Collection: %1").arg(QString::fromStdString(m_collection.name)));
    fillEnvironments(m_core.store().state().environment.activeEnvironmentId);
    m_iterations->setValue(1);
    m_delay->setValue(0);
    m_stopOnError->setChecked(false);
    m_parallel->setChecked(false);
    // fillEnvironments() blocks the combo box's signals, and the request count depends on the new
    // collection, so the box has to be refreshed explicitly.
    updateSettingsInfo();
    showView(View::Settings);
    show();
    raise();
    activateWindow();
}

// Refills the list from the store and selects `chosenId`. Without an id, or with one that no
// environment has, nothing is selected.
void CollectionRunnerDialog::fillEnvironments(const std::optional<std::string>& chosenId)
{
    // Clearing and refilling can move the current index, which would run updateSettingsInfo() on a
    // half-filled list.
    const QSignalBlocker blocker(m_environment);
    m_environment->clear();
    int chosen = -1;
    for (const Environment& environment : m_core.store().state().environment.environments) {
        if (chosenId && environment.id == *chosenId)
            chosen = m_environment->count();
        m_environment->addItem(
            QString::fromStdString(environment.name), QString::fromStdString(environment.id));
    }
    m_environment->setCurrentIndex(chosen);
}

// Looks the selected id up in the store on each call, so a run gets the environment with its
// present values. One removed since the list was filled gives no environment.
std::optional<Environment> CollectionRunnerDialog::chosenEnvironment() const
{
    const std::string id = m_environment->currentData().toString().toStdString();
    for (const Environment& environment : m_core.store().state().environment.environments) {
        // Without a selection the item data converts to an empty id, which must not match an
        // environment.
        if (!id.empty() && environment.id == id)
            return environment;
    }
    return std::nullopt;
}

void CollectionRunnerDialog::updateSettingsInfo()
{
    m_clearEnvironment->setVisible(m_environment->currentIndex() >= 0);
    // Counts one pass through the collection; the number of iterations is not multiplied in.
    m_totalRequests->setText(tr("Total requests: %1").arg(collectRunRequests(m_collection.items).size()));
    m_environmentInfo->setText(m_environment->currentIndex() >= 0
            ? tr("Environment: %1").arg(m_environment->currentText())
            : tr("Environment: %1").arg(tr("No environment selected")));
}

bool CollectionRunnerDialog::running() const
{
    return m_runner->running();
}

void CollectionRunnerDialog::startRun()
{
    // Both the primary button and Run Again lead here, and only one run may be active at a time.
    if (m_runner->running())
        return;
    // The collection as it is now: a request edited since the dialog opened runs as edited.
    const auto& collections = m_core.store().state().collection.collections;
    const auto found = std::find_if(collections.begin(), collections.end(),
        [this](const Collection& c) { return c.id == m_collection.id; });
    // If the collection has been removed from the store, the copy taken earlier is run.
    if (found != collections.end())
        m_collection = *found;

    RunOptions options;
    options.collection = m_collection;
    options.environment = chosenEnvironment();
    options.iterations = spinValue(m_iterations, 1);
    // Seconds become milliseconds, so 3 gives 3000. An emptied field counts as 0, as an emptied
    // iteration count means 1.
    options.delayMs = static_cast<std::int64_t>(spinValue(m_delay, 0)) * 1000;
    options.stopOnError = m_stopOnError->isChecked();
    options.runInParallel = m_parallel->isChecked();
    // Results name their requests by id. Keeping the collection as it was run lets result windows
    // and reports look those ids up after the stored one has been edited.
    m_ranCollection = m_collection;
    m_sending->setText(tr("Running collection..."));

    // Until the new run finishes there is no result, so openResult() and saveReport() return at
    // once instead of using the previous run's.
    m_lastResult.reset();
    m_progress->setValue(0);
    // A previous run with failures leaves the error tone on the bar, so it is cleared before the
    // page shows.
    m_progress->setProperty("tone", QString());
    repolish(m_progress);
    for (QLabel* value : { m_passed, m_failed, m_skipped })
        value->setText(QStringLiteral("0"));
    // The page changes before the runner starts; the other way round, a run that finished at once
    // would have its results page covered by this one.
    showView(View::Running);

    // Captured by value, so the callbacks keep the number that was current when this run began.
    const int generation = m_generation;
    m_runner->run(
        std::move(options),
        [this, generation](const RunProgress& progress) {
            if (generation == m_generation)
                showProgress(progress);
        },
        [this, generation](const RunResult& result) {
            if (generation != m_generation)
                return;
            m_progress->setValue(100);
            m_lastResult = result;
            showFinished(result);
        });
}

// Only tells the runner to stop. The page changes when the finish callback reaches showFinished().
void CollectionRunnerDialog::stop()
{
    m_runner->stop();
}

// Handles Close as well as Escape. The run is stopped first, so it does not carry on behind a
// closed dialog.
void CollectionRunnerDialog::reject()
{
    if (m_runner->running())
        m_runner->stop();
    QDialog::reject();
}

void CollectionRunnerDialog::showView(View view)
{
    m_view = view;
    m_pages->setCurrentIndex(static_cast<int>(view));
    const bool isRunning = view == View::Running;
    m_primary->setText(isRunning ? tr("Stop") : tr("Run Collection"));
    m_primary->setProperty("role", isRunning ? QStringLiteral("danger") : QStringLiteral("primary"));
    m_primary->setIcon(
        isRunning ? QIcon() : ThemedIconEngine::icon(QStringLiteral("play"), IconTone::OnPrimary));
    // A style sheet does not re-evaluate rules on a property when its value changes, so the button
    // has to be polished again to take its new role.
    repolish(m_primary);
}

void CollectionRunnerDialog::showProgress(const RunProgress& progress)
{
    // Rounds to the nearest whole percent: 66.67 shows as 67.
    m_progress->setValue(static_cast<int>(std::lround(progress.percent)));
    const QString tone = progress.failedRequests > 0 ? QStringLiteral("error") : QString();
    // Restyling is limited to the moments when the tone really changes, not repeated for each
    // progress report.
    if (m_progress->property("tone").toString() != tone) {
        m_progress->setProperty("tone", tone);
        repolish(m_progress);
    }
    // When no request is being sent, the label keeps its last text.
    if (progress.sending) {
        const Request& request = progress.sending->request;
        // An empty method is shown as GET. Passing both values to one arg() call fills the markers
        // in a single pass, so a request name containing "%1" or "%2" stays as written.
        m_sending->setText(tr("Sending %1 %2")
                               .arg(QString::fromStdString(request.method.empty() ? "GET" : request.method),
                                   QString::fromStdString(progress.sending->name)));
    }
    m_passed->setText(QString::number(progress.passedRequests));
    m_failed->setText(QString::number(progress.failedRequests));
    m_skipped->setText(QString::number(progress.skippedRequests));
}

// Picks the headline in order of precedence. A stopped run is named as such first, since it may
// have no failures and would otherwise read as passed. Tests are mentioned only if at least one
// result carries assertions.
QString CollectionRunnerDialog::outcomeHeading(const RunResult& result)
{
    const bool anyTests = std::any_of(result.results.begin(), result.results.end(),
        [](const RequestResult& one) { return !one.assertions.empty(); });
    if (result.status == "stopped")
        return tr("Run stopped");
    if (result.failedRequests == 0)
        return anyTests ? tr("All tests passed") : tr("All requests passed");
    return result.totalRequests == 1
        ? tr("The request failed")
        : tr("%1 of %2 requests failed").arg(result.failedRequests).arg(result.totalRequests);
}

QString CollectionRunnerDialog::countsLine(const RunResult& result)
{
    // Skipped requests did not run. With 3 passed, 1 failed and 1 skipped out of 5, the line reads
    // "4 of 5 requests ran: 3 passed, 1 failed, 1 skipped".
    const int ran = result.passedRequests + result.failedRequests;
    const QString requests
        = result.totalRequests == 1 ? tr("1 request") : tr("%1 requests").arg(result.totalRequests);
    return tr("%1 of %2 ran: %3 passed, %4 failed, %5 skipped")
        .arg(ran)
        .arg(requests)
        .arg(result.passedRequests)
        .arg(result.failedRequests)
        .arg(result.skippedRequests);
}

void CollectionRunnerDialog::showFinished(const RunResult& result)
{
    // A stopped run gets the error tone even without failures, in line with its heading.
    const bool passed = result.failedRequests == 0 && result.status != "stopped";
    m_outcome->setText(outcomeHeading(result));
    m_outcome->setProperty("tone", passed ? QStringLiteral("success") : QStringLiteral("error"));
    repolish(m_outcome);
    m_completed->setText(countsLine(result));
    m_duration->setText(tr("Total duration: %1").arg(formatRunDuration(result.totalDuration)));
    m_timeline->timelineModel()->setResults(result.results);
    showView(View::Finished);
}

void CollectionRunnerDialog::openResult(int row)
{
    // Covers both a list without a stored result and an invalid index, whose row is -1.
    if (!m_lastResult || row < 0 || row >= static_cast<int>(m_lastResult->results.size()))
        return;
    const RequestResult& result = m_lastResult->results[static_cast<std::size_t>(row)];
    const RequestIndex index(m_ranCollection);
    const RequestIndex::Entry* entry = index.find(result.requestId);
    // A result whose request is not found in the index still opens, with a null item.
    auto* dialog = new RunResultDialog(result, entry ? entry->item : nullptr, this);
    // Each activation creates a new window. Without this attribute, closed ones would stay alive
    // as children until the runner dialog itself is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Writes the last finished run in the chosen format; before a run has finished it does nothing.
void CollectionRunnerDialog::saveReport(ReportFormat format)
{
    if (!m_lastResult)
        return;
    const RequestIndex index(m_ranCollection);
    // Index, request count and file name all come from the collection that was run, so the report
    // matches its results even if the stored collection has changed.
    const RunReport report
        = makeRunReport(index, *m_lastResult, collectRunRequests(m_ranCollection.items).size());
    const bool json = format == ReportFormat::Json;
    const QString name = QString::fromStdString(m_ranCollection.name)
        + (json ? QStringLiteral(" report.json") : QStringLiteral(" report.xml"));
    const auto saved
        = FileSaver::saveText(this, QString::fromStdString(json ? jsonReport(report) : junitReport(report)),
            name, json ? QStringLiteral("application/json") : QStringLiteral("application/xml"));
    if (!saved)
        QMessageBox::warning(this, tr("Save Report"), QString::fromStdString(saved.error().message));
}

} // namespace brindlet
