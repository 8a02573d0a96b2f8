/*
 * Shows the request history as a list of row widgets under a toolbar, a filter bar and a selection
 * bar, and carries out what the user asks of a row. The filter controls lead to `applyFilter`,
 * which hands a new filter to the model; the model's reset then runs `rebuildRows`, which makes
 * the row widgets anew. Edits go through the store: an action is dispatched, the store notifies
 * the model and the panel, and both catch up. The selection is the exception, a set of entry ids
 * kept here, so it outlives the rows and needs an explicit rebuild when it changes.
 */
#include "ui/history/HistoryPanel.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/Discard.h"
#include "ui/EmptyState.h"
#include "ui/Plural.h"
#include "ui/SendController.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/collections/DialogParts.h"
#include "ui/history/HistoryDetailsDialog.h"
#include "ui/history/HistoryListModel.h"
#include "ui/history/HistoryRow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace brindlet {

namespace {

// Relative times are redrawn this often, so "a few seconds ago" does not stay for an hour.
constexpr auto kClockInterval = std::chrono::seconds(30);
// After the editor has shown the replayed request, this long before it is sent.
constexpr auto kReplayDelay = std::chrono::milliseconds(100);
// The earliest date of the range pickers stands for "not set".
const QDate kNoDate(2000, 1, 1);

/// `combo` beside a small button that clears it, shown while something is chosen.
QWidget* clearable(QComboBox* combo, const QString& clearObjectName)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(combo, 1);
    auto* clear = new QToolButton;
    clear->setObjectName(clearObjectName);
    clear->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    clear->setIconSize({ 12, 12 });
    clear->setToolTip(HistoryPanel::tr("Clear"));
    // Hidden to begin with because the combo boxes arrive here with nothing chosen. From then on
    // the index signal keeps the button in step.
    clear->setVisible(false);
    // Index -1 is the combo box's "nothing chosen", at which it shows its placeholder again.
    QObject::connect(clear, &QToolButton::clicked, combo, [combo] { combo->setCurrentIndex(-1); });
    QObject::connect(
        combo, &QComboBox::currentIndexChanged, clear, [clear](int index) { clear->setVisible(index >= 0); });
    layout->addWidget(clear);
    return holder;
}

QDateEdit* dateEdit(const QString& placeholder, const QString& objectName)
{
    auto* edit = new QDateEdit;
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    // QDateEdit shows this text in place of the date whenever it stands at its minimum. With
    // `kNoDate` as both minimum and starting date, an unset picker reads as its placeholder, and
    // that one day cannot serve as a bound.
    edit->setSpecialValueText(placeholder);
    edit->setDate(kNoDate);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// Gives the bound in milliseconds since the epoch, counted in local time, or nothing for an unset
// picker. The same day in both pickers covers that whole day, normally from 00:00:00.000 to
// 23:59:59.999.
std::optional<std::int64_t> dateBound(const QDateEdit* edit, bool endOfDay)
{
    if (edit->date() == kNoDate)
        return std::nullopt;
    // The end of the range counts up to the end of its day.
    const QDateTime at = endOfDay ? edit->date().endOfDay() : edit->date().startOfDay();
    return at.toMSecsSinceEpoch();
}

} // namespace

HistoryPanel::HistoryPanel(AppCore& core, SendController& sends, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_sends(sends)
    , m_model(new HistoryListModel(core.store(), this))
{
    setObjectName(QStringLiteral("historyPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(6);
    // The bars come before the subscriptions and the first fill, because `applyFilter`,
    // `updateTagChoices` and `updateChrome` use the widgets made in them.
    layout->addWidget(buildToolbar());
    layout->addWidget(buildFilterBar());
    layout->addWidget(buildSelectionBar());

    m_pages = new QStackedWidget;
    m_scroll = scrollList(QStringLiteral("historyList"), m_rows);
    m_pages->addWidget(m_scroll);
    m_empty = new EmptyState;
    m_empty->setObjectName(QStringLiteral("historyEmpty"));
    m_pages->addWidget(m_empty);
    layout->addWidget(m_pages, 1);

    // The model filled itself in its own constructor, before this connection existed, so the
    // constructor ends with a `rebuildRows` call of its own.
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryPanel::rebuildRows);
    // Rows are not touched here, since the model has its own subscription and its reset rebuilds
    // them. This one looks after what is drawn from the whole history: the tag menu and the
    // favourites count.
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::History) {
            updateTagChoices();
            updateChrome();
        }
    });
    m_clock.setInterval(kClockInterval);
    connect(&m_clock, &QTimer::timeout, this, &HistoryPanel::rebuildRows);
    m_clock.start();
    updateTagChoices();
    rebuildRows();
}

HistoryPanel::~HistoryPanel()
{
    // The callback captures `this` and must not outlive the panel.
    m_core.store().unsubscribe(m_subscription);
}

QWidget* HistoryPanel::buildToolbar()
{
    // The tabs and the tools take a line each, so both fit the narrowest sidebar.
    auto* bar = new QWidget;
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("historyTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->addTab(tr("All"));
    m_tabs->addTab(tr("Favorites"));
    m_favoriteBadge = new QLabel;
    m_favoriteBadge->setObjectName(QStringLiteral("historyFavoriteBadge"));
    m_favoriteBadge->setProperty("role", QStringLiteral("badge"));
    m_favoriteBadge->setAlignment(Qt::AlignCenter);
    m_favoriteBadge->setMinimumWidth(16);
    // Index 1 is the "Favorites" tab, and `applyFilter` tests for the same number, so the order of
    // the tabs matters.
    m_tabs->setTabButton(1, QTabBar::RightSide, m_favoriteBadge);
    // Connected after the tabs are added. Adding the first tab makes it current and emits the
    // signal, and `applyFilter` would then read filter controls that are not built yet.
    connect(m_tabs, &QTabBar::currentChanged, this, &HistoryPanel::applyFilter);
    rows->addWidget(m_tabs);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(2);
    rows->addLayout(layout);

    m_selectButton
        = toolButton(QStringLiteral("select"), tr("Select entries"), QStringLiteral("historySelectMode"));
    connect(m_selectButton, &QToolButton::toggled, this, &HistoryPanel::setSelectionMode);
    layout->addWidget(m_selectButton);
    m_filterButton
        = toolButton(QStringLiteral("filter"), tr("Filters"), QStringLiteral("historyFilterToggle"));
    // The filter bar is built after the toolbar, so the handler reads `m_filterBar` when the
    // button is used rather than now. Hiding the bar does not reset its controls, and their filter
    // stays in force.
    connect(m_filterButton, &QToolButton::toggled, this, [this](bool on) { m_filterBar->setVisible(on); });
    layout->addWidget(m_filterButton);
    m_sortButton = toolButton(QStringLiteral("sort"), tr("Newest first"), QStringLiteral("historySort"));
    // The order is no part of the filter: it goes straight to the model, whose reset brings the
    // rows into line.
    connect(m_sortButton, &QToolButton::toggled, this, [this](bool oldestFirst) {
        m_sortButton->setToolTip(oldestFirst ? tr("Oldest first") : tr("Newest first"));
        m_model->setOldestFirst(oldestFirst);
    });
    layout->addWidget(m_sortButton);
    layout->addStretch(1);
    auto* clear = new QPushButton(tr("Clear"));
    clear->setObjectName(QStringLiteral("historyClear"));
    clear->setProperty("role", QStringLiteral("danger"));
    clear->setProperty("size", QStringLiteral("small"));
    connect(clear, &QPushButton::clicked, this, &HistoryPanel::clearHistory);
    layout->addWidget(clear);
    return bar;
}

// Makes a checkable button, so callers connect to `toggled` and get the new state with it.
QToolButton* HistoryPanel::toolButton(const QString& icon, const QString& toolTip, const QString& objectName)
{
    QToolButton* button = iconButton(icon, IconTone::Secondary, toolTip, objectName);
    button->setProperty("role", QStringLiteral("round"));
    button->setCheckable(true);
    return button;
}

QWidget* HistoryPanel::buildFilterBar()
{
    m_filterBar = new QWidget;
    m_filterBar->setObjectName(QStringLiteral("historyFilterBar"));
    auto* layout = new QVBoxLayout(m_filterBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("historyMethodFilter"));
    m_method->setPlaceholderText(tr("HTTP Method"));
    // The chosen text itself becomes the filter value, which is why these names are not passed
    // through `tr`.
    m_method->addItems(
        { QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("DELETE"),
            QStringLiteral("PATCH"), QStringLiteral("HEAD"), QStringLiteral("OPTIONS") });
    m_method->setCurrentIndex(-1);
    // Connected only once the box is filled and cleared, so that setting it up does not run
    // `applyFilter` before the status box and the date pickers exist.
    connect(m_method, &QComboBox::currentIndexChanged, this, &HistoryPanel::applyFilter);

    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("historyStatusFilter"));
    m_status->setPlaceholderText(tr("Status"));
    // The item carries the enum value as an int and `applyFilter` casts it back, so labels can be
    // translated or reordered without changing what they select.
    m_status->addItem(tr("Errors Only"), static_cast<int>(StatusFilter::ErrorsOnly));
    m_status->addItem(tr("2xx (Success)"), static_cast<int>(StatusFilter::Success));
    m_status->addItem(tr("3xx (Redirect)"), static_cast<int>(StatusFilter::Redirect));
    m_status->addItem(tr("4xx (Client Error)"), static_cast<int>(StatusFilter::ClientError));
    m_status->addItem(tr("5xx (Server Error)"), static_cast<int>(StatusFilter::ServerError));
    m_status->setCurrentIndex(-1);
    connect(m_status, &QComboBox::currentIndexChanged, this, &HistoryPanel::applyFilter);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    choices->addWidget(clearable(m_method, QStringLiteral("historyMethodClear")), 1);
    choices->addWidget(clearable(m_status, QStringLiteral("historyStatusClear")), 1);
    layout->addLayout(choices);

    m_from = dateEdit(tr("Start date"), QStringLiteral("historyDateFrom"));
    m_to = dateEdit(tr("End date"), QStringLiteral("historyDateTo"));
    connect(m_from, &QDateEdit::dateChanged, this, &HistoryPanel::applyFilter);
    connect(m_to, &QDateEdit::dateChanged, this, &HistoryPanel::applyFilter);
    auto* clearDates = new QToolButton;
    clearDates->setObjectName(QStringLiteral("historyDateClear"));
    clearDates->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    clearDates->setIconSize({ 12, 12 });
    clearDates->setToolTip(tr("Clear"));
    connect(clearDates, &QToolButton::clicked, this, [this] {
        // Each picker that really changes emits `dateChanged`, so clearing a full range filters
        // twice, the first time with only the start removed.
        m_from->setDate(kNoDate);
        m_to->setDate(kNoDate);
    });
    auto* dates = new QHBoxLayout;
    dates->setSpacing(6);
    dates->addWidget(m_from, 1);
    auto* dash = new QLabel(QStringLiteral("–"));
    dash->setProperty("role", QStringLiteral("secondary"));
    dates->addWidget(dash);
    dates->addWidget(m_to, 1);
    dates->addWidget(clearDates);
    layout->addLayout(dates);

    m_tagButton = new QToolButton;
    m_tagButton->setObjectName(QStringLiteral("historyTagFilter"));
    m_tagButton->setText(tr("Filter by tags"));
    m_tagButton->setPopupMode(QToolButton::InstantPopup);
    // `setMenu` does not take ownership, so the button is made the menu's parent. The entries come
    // from `updateTagChoices`.
    m_tagButton->setMenu(new QMenu(m_tagButton));
    layout->addWidget(m_tagButton, 0, Qt::AlignLeft);
    m_filterBar->setVisible(false);
    return m_filterBar;
}

QWidget* HistoryPanel::buildSelectionBar()
{
    m_selectionBar = new QWidget;
    m_selectionBar->setObjectName(QStringLiteral("historySelectionBar"));
    m_selectionBar->setProperty("box", QStringLiteral("info"));
    // The count and "Cancel" on one line, the dangerous button on the next, full width: the
    // bar fits the narrowest sidebar.
    auto* rows = new QVBoxLayout(m_selectionBar);
    rows->setContentsMargins(10, 6, 6, 6);
    rows->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    m_selectionCount = new QLabel;
    m_selectionCount->setObjectName(QStringLiteral("historySelectionCount"));
    top->addWidget(m_selectionCount, 1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("historyCancelSelection"));
    cancel->setProperty("size", QStringLiteral("small"));
    connect(cancel, &QPushButton::clicked, this, &HistoryPanel::leaveSelection);
    top->addWidget(cancel);
    rows->addLayout(top);
    auto* remove = new QPushButton(tr("Delete Selected"));
    remove->setObjectName(QStringLiteral("historyDeleteSelected"));
    remove->setProperty("role", QStringLiteral("danger"));
    remove->setProperty("size", QStringLiteral("small"));
    connect(remove, &QPushButton::clicked, this, &HistoryPanel::deleteSelected);
    rows->addWidget(remove);
    // Hidden for now; `updateChrome` alone decides when the bar shows.
    m_selectionBar->setVisible(false);
    return m_selectionBar;
}

void HistoryPanel::setSearchText(const QString& text)
{
    // Blanks around the text are dropped, so a search of spaces alone is the same as none.
    m_search = text.trimmed();
    applyFilter();
}

// Builds a fresh filter from the controls on each call, so nothing carries over from the last one.
// A control without a choice leaves its field at the default. Setting the filter resets the model,
// which rebuilds the rows before this returns.
void HistoryPanel::applyFilter()
{
    HistoryFilter filter;
    filter.search = m_search;
    filter.favoritesOnly = m_tabs->currentIndex() == 1;
    if (m_method->currentIndex() >= 0)
        filter.method = m_method->currentText();
    if (m_status->currentIndex() >= 0)
        filter.status = static_cast<StatusFilter>(m_status->currentData().toInt());
    filter.from = dateBound(m_from, false);
    filter.to = dateBound(m_to, true);
    // The checked menu entries are the only record of the chosen tags, and their text is the tag
    // itself.
    for (const QAction* action : m_tagButton->menu()->actions()) {
        if (action->isChecked())
            filter.tags.push_back(action->text().toStdString());
    }
    m_model->setFilter(std::move(filter));
}

// Rebuilds the tag menu from the tags in use and keeps the check marks by name. A tag that no
// entry uses any more loses its place in the menu, and with it its mark.
void HistoryPanel::updateTagChoices()
{
    QMenu* menu = m_tagButton->menu();
    QStringList chosen;
    for (const QAction* action : menu->actions()) {
        if (action->isChecked())
            chosen << action->text();
    }
    // This deletes the menu's own actions, so the checked names had to be copied out first.
    menu->clear();
    const std::vector<std::string> tags = usedTags(m_core.store().state().history.entries);
    for (const std::string& tag : tags) {
        QAction* action = menu->addAction(QString::fromStdString(tag));
        action->setCheckable(true);
        // The mark is restored before the signal is connected; otherwise each restored tag would
        // run `applyFilter` while the menu is half built.
        action->setChecked(chosen.contains(action->text()));
        connect(action, &QAction::toggled, this, &HistoryPanel::applyFilter);
    }
    // Without tags the menu would open empty, so the button goes away as well.
    m_tagButton->setVisible(!tags.empty());
}

// Throws the row widgets away and makes one for each model row. It runs on a model reset, on a
// change of the selection or its mode, and on each tick of the clock, which is what keeps the
// relative times current.
void HistoryPanel::rebuildRows()
{
    // The last layout item is not a row and stays where it is; new rows go in ahead of it. This
    // can run while a row's own signal is being handled, as with `ToggleSelected`, so a row must
    // not be destroyed on the spot.
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        discard(item);
    }
    // Read once, so that all rows measure their relative time from the same moment.
    const std::int64_t now = m_core.executor().nowMs();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const HistoryEntry* entry = m_model->entryAt(row);
        // The selection is matched by id, not by row number, so a new filter or order does not
        // move it to other entries.
        const bool selected = m_selected.contains(QString::fromStdString(entry->id));
        auto* widget = new HistoryRow(*entry, now, m_selectionMode, selected);
        connect(widget, &HistoryRow::actionRequested, this, &HistoryPanel::onAction);
        m_rows->insertWidget(row, widget);
    }
    // An empty list has two meanings: the filter lets nothing through, or there is no history. The
    // text is set even when there are rows, as the page is simply not shown then.
    if (m_model->filter().narrows()) {
        m_empty->setIcon({});
        m_empty->setHeading(tr("No matching requests found"));
        m_empty->setText({});
    } else {
        m_empty->setIcon(QStringLiteral("history"));
        m_empty->setHeading(tr("No Request History"));
        m_empty->setText(tr("Make API requests to see your history here"));
    }
    // The cast gives both branches a common type; the compiler cannot find one for two different
    // widget classes.
    m_pages->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget*>(m_scroll) : m_empty);
    updateChrome();
}

void HistoryPanel::updateChrome()
{
    // Counts the store's entries and not the model's rows, so the badge ignores the filter: with 3
    // favourites in the history and a search that leaves 1 row, it still says 3.
    const auto& entries = m_core.store().state().history.entries;
    const auto favorites
        = std::ranges::count_if(entries, [](const HistoryEntry& e) { return e.isFavorite.value_or(false); });
    m_favoriteBadge->setText(QString::number(favorites));
    m_favoriteBadge->setVisible(favorites > 0);
    // The bar needs both the mode and at least one chosen entry. Ids can stay chosen while the
    // mode is off, so neither test is enough alone.
    m_selectionBar->setVisible(m_selectionMode && !m_selected.isEmpty());
    m_selectionCount->setText(counted(m_selected.size(), tr("%1 item selected"), tr("%1 items selected")));
}

// The one place where row signals arrive. Actions that change an entry only dispatch to the store
// and leave the redraw to its notification.
void HistoryPanel::onAction(HistoryAction action, const QString& id)
{
    switch (action) {
    case HistoryAction::Open:
        // In selection mode a click that would open an entry chooses it instead, by way of the
        // case below.
        if (m_selectionMode)
            onAction(HistoryAction::ToggleSelected, id);
        else
            openDetails(id);
        return;
    case HistoryAction::ToggleSelected:
        // `remove` returns false when the id was not in the set, so one call both takes a chosen
        // id out and tells when to put a new one in.
        if (!m_selected.remove(id))
            m_selected.insert(id);
        // The store knows nothing of the selection and sends no notification for it, so the rows
        // are redrawn by hand.
        rebuildRows();
        return;
    case HistoryAction::ToggleFavorite:
        m_core.store().dispatch(ops::history::ToggleFavorite { id.toStdString() });
        return;
    case HistoryAction::Replay:
        replayEntry(id);
        return;
    case HistoryAction::Use:
        useEntry(id);
        return;
    case HistoryAction::Details:
        openDetails(id);
        return;
    case HistoryAction::Notes:
        openNotes(id);
        return;
    case HistoryAction::Compare:
        Q_EMIT compareRequested(id);
        return;
    case HistoryAction::Delete:
        deleteEntry(id);
        return;
    }
}

// Searches the store rather than the model, so it also finds an entry that the filter hides. It
// returns null once the entry is gone, which callers must expect. The pointer leads into the
// store's state and is not to be kept past a change to the history.
const HistoryEntry* HistoryPanel::entry(const QString& id) const
{
    const std::string wanted = id.toStdString();
    for (const HistoryEntry& candidate : m_core.store().state().history.entries) {
        if (candidate.id == wanted)
            return &candidate;
    }
    return nullptr;
}

// Puts an entry back into the editor along with its old outcome, without sending anything. An id
// that no longer exists does nothing.
void HistoryPanel::useEntry(const QString& id)
{
    const HistoryEntry* found = entry(id);
    if (!found)
        return;
    std::optional<Response> response
        = responseWithCachedBody(*found, m_core.store().state().responseBodyCache);
    Request request = reopenedRequest(*found);
    // `found` is read again after this dispatch, so loading a request must leave the history
    // entries where they are.
    m_core.store().dispatch(ops::request::LoadRequest { std::move(request) });
    // A recorded failure is shown as one again. A failure name that is not recognised falls back
    // to `Network`, and a missing error text becomes an empty one.
    if (found->failure)
        m_sends.showOutcome(std::unexpected(TransportFailure {
            failureKindNamed(*found->failure).value_or(FailureKind::Network), found->error.value_or("") }));
    else
        m_sends.showResponse(std::move(response));
}

void HistoryPanel::replayEntry(const QString& id)
{
    // `useEntry` does not report a missing entry. Without this test, the send below would go out
    // with whatever the editor happens to hold.
    if (!entry(id))
        return;
    // The timers that follow have the panel as their context, so destroying it cancels the send.
    // The zero timer first returns to the event loop, and only then does the delay start to count.
    useEntry(id);
    // The editor shows the request first; the send follows once it has been drawn.
    QTimer::singleShot(
        0, this, [this] { QTimer::singleShot(kReplayDelay, this, [this] { m_sends.send(); }); });
}

void HistoryPanel::openDetails(const QString& id)
{
    const HistoryEntry* found = entry(id);
    if (!found)
        return;
    // Points into the cache, or is null when the body is not there. The dialog reads it only while
    // it is being built, so a later change to the cache does no harm.
    const std::string* body = cachedBody(m_core.store().state().responseBodyCache, found->id);
    auto* dialog = new HistoryDetailsDialog(*found, body, m_core.executor().nowMs(), this);
    // `open` returns at once and nobody keeps the pointer, so the dialog has to delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Holds the id and not the entry, which may be deleted while the dialog is open; `useEntry`
    // looks it up again and does nothing if it is gone.
    connect(dialog, &HistoryDetailsDialog::useRequested, this, [this, id] { useEntry(id); });
    dialog->open();
}

void HistoryPanel::openNotes(const QString& id)
{
    const HistoryEntry* found = entry(id);
    if (!found)
        return;
    auto* notesDialog = new QDialog(this);
    notesDialog->setObjectName(QStringLiteral("historyNotesDialog"));
    notesDialog->setAttribute(Qt::WA_DeleteOnClose);
    notesDialog->setWindowTitle(tr("Add Notes"));
    notesDialog->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(notesDialog);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    QPlainTextEdit* notes
        = dialog::multiLine(QStringLiteral("historyNotes"), tr("Add notes about this request..."), 6);
    // Notes that were never written open as empty text.
    notes->setPlainText(QString::fromStdString(found->notes.value_or(std::string())));
    layout->addWidget(notes);
    QPushButton* save = nullptr;
    layout->addLayout(dialog::buttons(notesDialog, tr("Save"), QStringLiteral("historyNotesSave"), &save));
    // The notes reach the store only here, so closing the dialog in another way drops the edit.
    // Emptied text is saved as an empty string.
    connect(save, &QPushButton::clicked, notesDialog, [this, notesDialog, notes, id] {
        m_core.store().dispatch(
            ops::history::UpdateEntryNotes { id.toStdString(), notes->toPlainText().toStdString() });
        notesDialog->accept();
    });
    notes->setFocus();
    notesDialog->open();
}

void HistoryPanel::deleteEntry(const QString& id)
{
    // Taken out of the selection first, because the store's notification leads to `updateChrome`,
    // which would otherwise still count the deleted entry.
    m_selected.remove(id);
    m_core.store().dispatch(ops::history::DeleteHistoryEntry { id.toStdString() });
    // Bodies are cached apart from the entries, under the same id, so each deletion needs this
    // second dispatch or the body would stay behind.
    m_core.store().dispatch(ops::responseBodyCache::RemoveBody { id.toStdString() });
}

// Clears the whole history, whatever the filter shows at the moment, and asks first because there
// is no way back.
void HistoryPanel::clearHistory()
{
    if (!ConfirmDialog::ask(this, tr("Clear Request History"),
            tr("Are you sure you want to clear all request history? This action cannot be undone."),
            tr("Clear")))
        return;
    // As in `deleteEntry`, the selection goes before the entries, so the redraw that the dispatch
    // causes finds nothing chosen.
    m_selected.clear();
    m_core.store().dispatch(ops::history::ClearHistory {});
    m_core.store().dispatch(ops::responseBodyCache::ClearCache {});
}

void HistoryPanel::deleteSelected()
{
    if (m_selected.isEmpty())
        return;
    // The selection may include entries that the current filter hides. They are deleted too, and
    // the number in the title counts them.
    if (!ConfirmDialog::ask(this, tr("Delete %1 Selected Entries").arg(m_selected.size()),
            tr("Are you sure you want to delete the selected entries? This action cannot be undone."),
            tr("Delete")))
        return;
    std::vector<std::string> ids;
    for (const QString& id : std::as_const(m_selected))
        ids.push_back(id.toStdString());
    // The first operation gets a copy of the ids, since the second still needs them and can take
    // the vector itself.
    m_core.store().dispatch(ops::history::BulkDeleteEntries { ids });
    m_core.store().dispatch(ops::responseBodyCache::RemoveBodies { std::move(ids) });
    leaveSelection();
}

void HistoryPanel::setSelectionMode(bool on)
{
    // `setChecked` below emits `toggled`, which is connected to this very method. The mode is
    // stored before that call, so the second entry stops here instead of rebuilding the rows
    // again.
    if (on == m_selectionMode)
        return;
    // Switching off with the button keeps the chosen entries for the next time.
    m_selectionMode = on;
    // Keeps the button in step when the mode is changed from code, as `leaveSelection` does.
    m_selectButton->setChecked(on);
    rebuildRows();
}

// Unlike the toolbar button, this forgets the chosen entries as well. The set is emptied first, so
// the rebuild that follows draws no row as selected.
void HistoryPanel::leaveSelection()
{
    m_selected.clear();
    setSelectionMode(false);
    // `setSelectionMode` returns early when the mode is already off, so the count and the bar are
    // refreshed here in any case.
    updateChrome();
}

} // namespace brindlet
