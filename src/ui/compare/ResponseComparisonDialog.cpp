/*
 * Lets the user pick two responses and shows their differences in summary, JSON, raw and header
 * tabs. The two choice strings hold the selection, and the boxes are set from them. A new choice
 * or a change in history or the body cache leads to choicesChanged(), which drops the outcome,
 * raises the generation and starts a short delay. startComparison() then hands copies of both
 * responses to a pool thread, applyOutcome() takes the result if its generation is still current,
 * and showOutcome() fills the tabs. Headers are compared on the GUI thread, without waiting for
 * that run.
 */
#include "ui/compare/ResponseComparisonDialog.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Theme.h"
#include "ui/collections/DialogParts.h"
#include "ui/compare/CachingNotice.h"
#include "ui/compare/ComparisonSummary.h"
#include "ui/compare/DefaultBaseline.h"
#include "ui/compare/DiffView.h"
#include "ui/compare/ResponseOptionDelegate.h"
#include "ui/compare/ResponseOptionsModel.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/SaveVariableDialog.h"
#include "ui/response/TextView.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Choices and store changes settle this long before a comparison starts.
constexpr auto kCompareDelay = std::chrono::milliseconds(10);
constexpr int kWidth = 1000;
constexpr int kContentHeight = 600;

// The label has no parent yet; the stacked widget it is added to takes ownership.
QLabel* message(const char* objectName)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setProperty("role", QStringLiteral("secondary"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QString missingBodyText()
{
    return ResponseComparisonDialog::tr(
        "Both responses must have bodies to compare. Enable response caching to save response bodies.");
}

QString headerStatusText(HeaderRow::Status status)
{
    switch (status) {
    case HeaderRow::Status::Added:
        return ResponseComparisonDialog::tr("Added");
    case HeaderRow::Status::Removed:
        return ResponseComparisonDialog::tr("Removed");
    case HeaderRow::Status::Changed:
        return ResponseComparisonDialog::tr("Changed");
    case HeaderRow::Status::Same:
        break;
    }
    return {};
}

QColor statusColor(HeaderRow::Status status, const ThemeColors& colors)
{
    switch (status) {
    case HeaderRow::Status::Added:
        return colors.primary;
    case HeaderRow::Status::Removed:
        return colors.missing;
    case HeaderRow::Status::Changed:
        return colors.warning;
    case HeaderRow::Status::Same:
        break;
    }
    return colors.text;
}

} // namespace

// A given `entryId` becomes the baseline and the compared side is not preset. Otherwise the
// current response is the compared side and its baseline is looked up in the history. m_current
// has to be initialised before m_comparedOptions, whose constructor argument reads it.
ResponseComparisonDialog::ResponseComparisonDialog(
    AppCore& core, std::optional<Response> current, const QString& entryId, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_current(std::move(current))
    , m_baselineOptions(new ResponseOptionsModel(false, this))
    , m_comparedOptions(new ResponseOptionsModel(m_current.has_value(), this))
{
    setObjectName(QStringLiteral("responseComparisonDialog"));
    setWindowTitle(tr("Compare Responses"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    // Comes before the tabs because it also creates m_rawModes, which becomes their corner widget
    // below.
    layout->addWidget(buildSelectors());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("comparisonTabs"));
    m_summary = new ComparisonSummary;
    m_tabs->addTab(m_summary, tr("Summary"));
    m_tabs->addTab(buildJsonPage(), tr("JSON"));
    m_tabs->addTab(buildRawPage(), tr("Raw"));
    m_tabs->addTab(buildHeadersPage(), tr("Headers"));
    m_tabs->setCornerWidget(m_rawModes, Qt::TopRightCorner);
    // The dialog opens on the summary, and the handler below runs only when the tab changes, so
    // the first state is set by hand.
    m_rawModes->setVisible(false);
    // The raw tab is recognised by its translated title, not its index, so this text must stay the
    // same as the one given to addTab().
    connect(m_tabs, &QTabWidget::currentChanged, this,
        [this](int index) { m_rawModes->setVisible(m_tabs->tabText(index) == tr("Raw")); });
    layout->addWidget(m_tabs, 1);
    resize(kWidth, kContentHeight + 100);

    // Each start() begins the wait again, so a burst of changes ends in a single comparison.
    m_delay.setSingleShot(true);
    m_delay.setInterval(kCompareDelay);
    connect(&m_delay, &QTimer::timeout, this, &ResponseComparisonDialog::startComparison);
    // The number is read when the run finishes, from the property that startComparison() set
    // together with the future.
    connect(&m_watcher, &QFutureWatcher<ComparisonOutcome>::finished, this,
        [this] { applyOutcome(m_watcher.property("generation").toInt()); });
    // The lambda holds `this`, so the subscription has to end with the dialog; the destructor sees
    // to that. Changes in other sections of the store are ignored.
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::History || change.section == Section::ResponseBodyCache)
            followStore();
    });

    // Every opening starts on the summary with a fresh result.
    const auto& entries = core.store().state().history.entries;
    if (!entryId.isEmpty()) {
        m_baselineChoice = entryId;
    } else if (m_current) {
        m_comparedChoice = ResponseOptionsModel::currentChoice();
        // The draft's method and URL are a fallback, used when the current response is not found
        // among the history entries.
        const Request& draft = core.store().state().request.draft();
        if (const auto earlier = defaultBaseline(entries, *m_current, draft.method, draft.url))
            m_baselineChoice = QString::fromStdString(*earlier);
    }
    // Fills both option models and, through choicesChanged(), starts the first comparison if two
    // responses are chosen. It needs the pages built above, because showOutcome() writes to them.
    followStore();
}

ResponseComparisonDialog::~ResponseComparisonDialog()
{
    m_core.store().unsubscribe(m_subscription);
}

QComboBox* ResponseComparisonDialog::selector(
    ResponseOptionsModel* model, const QString& placeholder, const QString& objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setModel(model);
    box->setItemDelegate(new ResponseOptionDelegate(box));
    box->setPlaceholderText(placeholder);
    box->setMinimumWidth(300);
    // Sizes the box by a minimum length instead of its longest option, so a long URL does not
    // stretch the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QWidget* ResponseComparisonDialog::buildSelectors()
{
    m_baselineBox = selector(
        m_baselineOptions, tr("Select a response from history"), QStringLiteral("baselineSelector"));
    // The baseline is searched by typing part of its URL.
    m_baselineBox->setEditable(true);
    // Typed text is a search; with another policy, pressing Enter could add it to the model as an
    // option.
    m_baselineBox->setInsertPolicy(QComboBox::NoInsert);
    m_baselineBox->lineEdit()->setPlaceholderText(tr("Select a response from history"));
    m_baselineBox->completer()->setFilterMode(Qt::MatchContains);
    m_baselineBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // The completer's popup is a view of its own, so it needs the delegate as well to draw options
    // as the box does.
    m_baselineBox->completer()->popup()->setItemDelegate(new ResponseOptionDelegate(m_baselineBox));
    m_comparedBox = selector(m_comparedOptions, tr("Select a response"), QStringLiteral("comparedSelector"));

    // Row -1 means that no option is selected. It is ignored, so a box that loses its row does not
    // erase the stored choice.
    connect(m_baselineBox, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0)
            setBaselineChoice(m_baselineBox->itemData(row, ResponseOptionsModel::ChoiceRole).toString());
    });
    connect(m_comparedBox, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0)
            setComparedChoice(m_comparedBox->itemData(row, ResponseOptionsModel::ChoiceRole).toString());
    });

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* baseline = new QLabel(tr("Baseline:"));
    baseline->setProperty("role", QStringLiteral("fieldLabel"));
    baseline->setBuddy(m_baselineBox);
    layout->addWidget(baseline);
    layout->addWidget(m_baselineBox, 1);
    layout->addSpacing(12);
    auto* compared = new QLabel(tr("Compare To:"));
    compared->setProperty("role", QStringLiteral("fieldLabel"));
    compared->setBuddy(m_comparedBox);
    layout->addWidget(compared);
    layout->addWidget(m_comparedBox, 1);

    m_rawModes = new QWidget;
    auto* modes = new QHBoxLayout(m_rawModes);
    modes->setContentsMargins(0, 0, 0, 4);
    modes->setSpacing(0);
    const auto modeButton = [&](const QString& text, const char* name, const char* position) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("role", QStringLiteral("segment"));
        button->setProperty("position", QString::fromLatin1(position));
        button->setProperty("size", QStringLiteral("small"));
        button->setCheckable(true);
        // Auto-exclusion works among buttons with the same parent, and adding them to this layout
        // makes them children of m_rawModes.
        button->setAutoExclusive(true);
        modes->addWidget(button);
        return button;
    };
    m_splitButton = modeButton(tr("Split"), "rawSplit", "first");
    m_unifiedButton = modeButton(tr("Unified"), "rawUnified", "last");
    // Checked before the signal is connected: m_diff is created later, in buildRawPage(), and the
    // handler would already use it. Split is also the mode a new DiffView starts in.
    m_splitButton->setChecked(true);
    // Watching one button is enough: the two exclude each other, so the split button going off
    // means that Unified was chosen.
    connect(m_splitButton, &QPushButton::toggled, this,
        [this](bool split) { m_diff->setMode(split ? DiffView::Mode::Split : DiffView::Mode::Unified); });
    return row;
}

// Sets the caller's two members through the references. The note becomes page 0 and the caller
// adds its content as page 1, an order that showOutcome() relies on for the JSON tab.
QWidget* ResponseComparisonDialog::bodyPage(QStackedWidget*& pages, QLabel*& note, const char* noteName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new CachingNotice(m_core.store()));
    pages = new QStackedWidget;
    note = message(noteName);
    pages->addWidget(note);
    layout->addWidget(pages, 1);
    return page;
}

QWidget* ResponseComparisonDialog::buildJsonPage()
{
    QWidget* page = bodyPage(m_jsonPages, m_jsonMessage, "jsonMessage");
    auto* sides = new QWidget;
    auto* column = new QVBoxLayout(sides);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(8);
    // The first string of each pair is a fixed key for the object name and the "mark" property;
    // the second is the translated text.
    for (const auto& [mark, text] : { std::pair { "added", tr("Added") },
             std::pair { "removed", tr("Removed") }, std::pair { "changed", tr("Changed") } }) {
        auto* key = new QLabel(text);
        key->setObjectName(QStringLiteral("jsonLegend_%1").arg(QLatin1String(mark)));
        key->setProperty("role", QStringLiteral("diffLegend"));
        key->setProperty("mark", QLatin1String(mark));
        legend->addWidget(key);
    }
    legend->addStretch();
    column->addLayout(legend);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    column->addLayout(row, 1);
    const auto sideView = [this](const char* name, bool baseline) {
        auto* view = new TextView;
        view->setObjectName(QString::fromLatin1(name));
        view->setScalarToolTip(tr("Right-click to save as variable"));
        // `scalar` is an index into the layout of the side that was clicked. The outcome is looked
        // up at the time of the click, as choicesChanged() may have reset it since the view was
        // filled, and an index outside the layout adds no menu entry.
        connect(view, &TextView::scalarMenuRequested, this, [this, baseline](int scalar, QMenu* menu) {
            if (!m_outcome || !m_outcome->jsonSides)
                return;
            const JsonLayout& shown
                = baseline ? m_outcome->jsonSides->baselineLayout : m_outcome->jsonSides->comparedLayout;
            if (scalar < 0 || static_cast<std::size_t>(scalar) >= shown.scalars.size())
                return;
            const JsonScalar found = shown.scalars[static_cast<std::size_t>(scalar)];
            // The outcome (and the value) may be replaced while the menu is open: take copies.
            const QString value = scalarValue(shown, found);
            const QString key = QString::fromStdString(found.key);
            QAction* save = menu->addAction(tr("Save as Variable…"), this, [this, value, key] {
                // open() returns at once, so the dialog lives on the heap and deletes itself when
                // closed.
                auto* dialog = new SaveVariableDialog(m_core.store(), m_core.notifier(), value, key, this);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->open();
            });
            save->setObjectName(QStringLiteral("saveAsVariableAction"));
        });
        return view;
    };
    m_jsonBaseline = sideView("jsonBaseline", true);
    m_jsonCompared = sideView("jsonCompared", false);
    row->addWidget(dialog::labelled(tr("Baseline"), m_jsonBaseline), 1);
    row->addWidget(dialog::labelled(tr("Compare To"), m_jsonCompared), 1);
    m_jsonPages->addWidget(sides);
    return page;
}

QWidget* ResponseComparisonDialog::buildRawPage()
{
    QWidget* page = bodyPage(m_rawPages, m_rawMessage, "rawMessage");
    m_diff = new DiffView;
    m_rawPages->addWidget(m_diff);
    return page;
}

QWidget* ResponseComparisonDialog::buildHeadersPage()
{
    // The message is page 0 and the table page 1; showHeaders() switches between them by index.
    m_headerPages = new QStackedWidget;
    auto* missing = message("headersMessage");
    missing->setText(tr("Both responses must be selected to compare headers"));
    m_headerPages->addWidget(missing);
    m_headers = new QTableWidget(0, 4);
    m_headers->setObjectName(QStringLiteral("comparisonHeaders"));
    m_headers->setHorizontalHeaderLabels({ tr("Header"), tr("Baseline"), tr("Compare To"), tr("Status") });
    m_headers->verticalHeader()->setVisible(false);
    m_headers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_headers->setSelectionMode(QAbstractItemView::NoSelection);
    m_headers->setWordWrap(false);
    m_headers->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_headers->horizontalHeader()->setStretchLastSection(true);
    m_headers->setColumnWidth(0, 220);
    m_headers->setColumnWidth(1, 300);
    m_headers->setColumnWidth(2, 300);
    m_headerPages->addWidget(m_headers);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_headerPages);
    return page;
}

void ResponseComparisonDialog::setBaselineChoice(const QString& choice)
{
    // Choosing the same response again keeps the result on show instead of starting a new run.
    if (choice == m_baselineChoice)
        return;
    m_baselineChoice = choice;
    choicesChanged();
}

void ResponseComparisonDialog::setComparedChoice(const QString& choice)
{
    if (choice == m_comparedChoice)
        return;
    m_comparedChoice = choice;
    choicesChanged();
}

// Goes on to choicesChanged() even though the choices are the same, because the entry or cached
// body behind a choice may have changed.
void ResponseComparisonDialog::followStore()
{
    const State& state = m_core.store().state();
    {
        // A reset model moves the boxes to some row; the choices stay as they were.
        const QSignalBlocker baselineBlock(m_baselineBox);
        const QSignalBlocker comparedBlock(m_comparedBox);
        m_baselineOptions->setEntries(state.history.entries, state.responseBodyCache);
        m_comparedOptions->setEntries(state.history.entries, state.responseBodyCache);
    }
    choicesChanged();
}

void ResponseComparisonDialog::syncSelectors()
{
    // Here the boxes follow the choices. Blocking their signals keeps setCurrentIndex() from
    // coming back as a choice made by the user.
    const QSignalBlocker baselineBlock(m_baselineBox);
    const QSignalBlocker comparedBlock(m_comparedBox);
    m_baselineBox->setCurrentIndex(m_baselineOptions->rowOf(m_baselineChoice));
    // An editable box can still hold text when no row is selected; clearing it lets the
    // placeholder show.
    if (m_baselineBox->currentIndex() < 0)
        m_baselineBox->lineEdit()->clear();
    // A long URL shows from its start, where it says which server and resource it is.
    m_baselineBox->lineEdit()->setCursorPosition(0);
    m_comparedBox->setCurrentIndex(m_comparedOptions->rowOf(m_comparedChoice));
}

// The common path for any change of what is compared. The old outcome goes at once, so the tabs do
// not show a result for another pair while the new one is being made.
void ResponseComparisonDialog::choicesChanged()
{
    syncSelectors();
    m_outcome.reset();
    // Makes a run already under way stale: one started at generation 4 finds 5 here when it
    // finishes, and applyOutcome() drops it.
    ++m_generation;
    if (m_baselineChoice.isEmpty() || m_comparedChoice.isEmpty()) {
        // A wait started for an earlier pair must not fire now that a side is missing.
        m_delay.stop();
        m_computing = false;
    } else {
        // Set before the delay starts, so showOutcome() below already reports the comparison as
        // running.
        m_computing = true;
        m_delay.start();
    }
    showOutcome();
}

// Gives a copy of the chosen response, or nothing when the id is not in the history or its entry
// has no response.
std::optional<Response> ResponseComparisonDialog::responseFor(const QString& choice) const
{
    if (choice == ResponseOptionsModel::currentChoice())
        return m_current;
    const State& state = m_core.store().state();
    const std::string id = choice.toStdString();
    for (const HistoryEntry& entry : state.history.entries) {
        if (entry.id != id)
            continue;
        if (!entry.response)
            return std::nullopt;
        Response response = *entry.response;
        const std::string* body = cachedBody(state.responseBodyCache, entry.id);
        // The body comes from the cache, not from the entry. Without a cached body it is empty,
        // which the JSON and raw tabs then report as missing, while status and headers can still
        // be compared.
        response.body = body ? *body : std::string();
        return response;
    }
    return std::nullopt;
}

void ResponseComparisonDialog::startComparison()
{
    // Kept as members because showOutcome() reads both statuses next to the outcome.
    m_baseline = responseFor(m_baselineChoice);
    m_compared = responseFor(m_comparedChoice);
    // A chosen entry may have no response to give. The computing state has to end here, or the
    // summary would go on saying that a comparison is running.
    if (!m_baseline || !m_compared) {
        m_computing = false;
        showOutcome();
        return;
    }
    // QPromise cannot be copied, so the task holds it through a shared pointer.
    auto promise = std::make_shared<QPromise<ComparisonOutcome>>();
    // Set before the future, so that the finished signal of this run finds its own number.
    m_watcher.setProperty("generation", m_generation);
    m_watcher.setFuture(promise->future());
    // The task owns copies of both responses and shares the promise, but does not hold the dialog,
    // so it can finish after the dialog is gone.
    QThreadPool::globalInstance()->start([promise, baseline = *m_baseline, compared = *m_compared] {
        promise->start();
        promise->addResult(runComparison(baseline, compared));
        // This is what makes the watcher emit finished; the result has to be added before it.
        promise->finish();
    });
}

void ResponseComparisonDialog::applyOutcome(int generation)
{
    // A result for choices that have changed since is dropped; their own run follows.
    if (generation != m_generation || m_watcher.future().resultCount() == 0)
        return;
    // Reached only with a result present, as checked above; result() has nothing to return from a
    // future that finished without one.
    m_outcome = m_watcher.future().result();
    m_computing = false;
    showOutcome();
}

// Redraws the tabs for one of three states: a run under way, nothing to compare, or an outcome. An
// outcome is set only after startComparison() has filled m_baseline and m_compared, so the last
// branch can read both.
void ResponseComparisonDialog::showOutcome()
{
    if (m_computing)
        m_summary->showMessage(tr("Comparing responses..."));
    else if (!m_outcome)
        m_summary->showMessage(tr("Select two responses to compare"));
    else
        m_summary->showResult(m_outcome->result, m_baseline->metadata.status, m_compared->metadata.status);

    // Without an outcome this stands in as MissingBody, but the note is then left blank: nothing
    // is known about the bodies yet.
    const JsonComparison json = m_outcome ? m_outcome->json : JsonComparison::MissingBody;
    const bool hasOutcome = m_outcome.has_value();
    switch (json) {
    case JsonComparison::Ready: {
        // Ready is returned only after the sides have been set, so the pointer is not null here.
        const JsonSides& sides = *m_outcome->jsonSides;
        // The text goes in before its marks, which are positions in that text.
        m_jsonBaseline->setText(sides.baselineLayout.text, sides.baselineLayout.spans);
        m_jsonBaseline->setMarks(sides.marks.baseline);
        m_jsonCompared->setText(sides.comparedLayout.text, sides.comparedLayout.spans);
        m_jsonCompared->setMarks(sides.marks.compared);
        break;
    }
    case JsonComparison::MissingBody:
        m_jsonMessage->setText(hasOutcome ? missingBodyText() : QString());
        break;
    case JsonComparison::NotJson:
        m_jsonMessage->setText(tr("Both responses must be valid JSON to use JSON view"));
        break;
    case JsonComparison::TooLarge:
        m_jsonMessage->setText(
            tr("Response bodies are too large for JSON tree view. Use the Raw tab instead."));
        break;
    case JsonComparison::ParseError:
        m_jsonMessage->setText(tr("Error parsing JSON"));
        break;
    }
    m_jsonPages->setCurrentIndex(json == JsonComparison::Ready ? 1 : 0);

    if (hasOutcome && m_outcome->rawDiff) {
        // The view shares ownership of the diff, so resetting the outcome does not pull it away
        // while it is on show.
        m_diff->setDiff(m_outcome->rawDiff, tr("Baseline"), tr("Compare To"));
        m_rawPages->setCurrentWidget(m_diff);
    } else {
        // Also makes the view let go of the previous diff.
        m_diff->setDiff(nullptr, {}, {});
        m_rawMessage->setText(hasOutcome ? missingBodyText() : QString());
        m_rawPages->setCurrentWidget(m_rawMessage);
    }
    showHeaders();
}

void ResponseComparisonDialog::showHeaders()
{
    // Headers need no worker and no body, so they appear as soon as both choices give a response.
    // The responses are fetched again because m_baseline and m_compared can still belong to the
    // previous pair when choicesChanged() leads here.
    const bool chosen = !m_baselineChoice.isEmpty() && !m_comparedChoice.isEmpty();
    const std::optional<Response> baseline = chosen ? responseFor(m_baselineChoice) : std::nullopt;
    const std::optional<Response> compared = chosen ? responseFor(m_comparedChoice) : std::nullopt;
    if (!baseline || !compared) {
        m_headerPages->setCurrentIndex(0);
        return;
    }
    const ThemeColors& colors = Theme::instance().colors();
    const std::vector<HeaderRow> rows = headerRows(baseline->metadata.headers, compared->metadata.headers);
    // Shrinking the table removes leftover rows of the previous pair; in the rows that stay,
    // setItem() replaces the old cells and deletes them.
    m_headers->setRowCount(static_cast<int>(rows.size()));
    const QString notPresent = tr("Not present");
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const HeaderRow& row = rows[static_cast<std::size_t>(i)];
        // The order must match the column titles set in buildHeadersPage(); column 3, the status,
        // gets its own text colour below.
        const QStringList cells { QString::fromStdString(row.name),
            row.baseline.empty() ? notPresent : QString::fromStdString(row.baseline),
            row.compared.empty() ? notPresent : QString::fromStdString(row.compared),
            headerStatusText(row.status) };
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]);
            if (row.differs())
                item->setBackground(colors.changedRow);
            if (column == 3)
                item->setForeground(statusColor(row.status, colors));
            m_headers->setItem(i, column, item);
        }
    }
    m_headerPages->setCurrentIndex(1);
}

} // namespace brindlet
