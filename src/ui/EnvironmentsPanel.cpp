/*
 * Draws the store's environment section as two tabs and passes what the user asks for to
 * `EnvironmentActions`. A change of that section or a new search term runs `refresh`, which
 * rebuilds the view from the store: cards first, then the list's empty state, which depends on the
 * cards left unhidden, then the variables. The table reads `m_filter`, which sits on `m_model`;
 * signals of the filter give new rows their buttons. Views are chosen by fixed page numbers in
 * stacked widgets, so the order in which the build methods add pages matters.
 */
#include "ui/EnvironmentsPanel.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/ThemedIconEngine.h"
#include "ui/environments/CreateEnvironmentDialog.h"
#include "ui/environments/EnvironmentActions.h"
#include "ui/environments/EnvironmentCard.h"
#include "ui/environments/EnvironmentMessages.h"
#include "ui/environments/VariableTableModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace brindlet {

namespace msg = environmentMessages;

namespace {

constexpr int kRowButton = 24;
constexpr int kRowButtonIcon = 15;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QPushButton* smallButton(const QString& text, const QString& objectName, const QString& toolTip = {},
    const QString& icon = {}, bool primary = false)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("size", QStringLiteral("small"));
    if (primary)
        button->setProperty("role", QStringLiteral("primary"));
    if (!icon.isEmpty())
        button->setIcon(ThemedIconEngine::icon(icon, primary ? IconTone::OnPrimary : IconTone::Text));
    button->setToolTip(toolTip);
    // Keeps Enter from pressing the button should the panel ever sit in a dialog.
    button->setAutoDefault(false);
    return button;
}

// Converts before comparing, so case is ignored beyond ASCII too; a term "tok" is found in
// "API_TOKEN".
bool holds(const std::string& text, const QString& term)
{
    return qs(text).contains(term, Qt::CaseInsensitive);
}

} // namespace

EnvironmentsPanel::EnvironmentsPanel(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_actions(new EnvironmentActions(core, this))
    , m_model(new VariableTableModel(this))
    , m_filter(new VariableFilterModel(this))
{
    setObjectName(QStringLiteral("environmentsPanel"));
    m_filter->setSourceModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("environmentsTabs"));
    m_tabs->setDocumentMode(true);
    // The tabs are added in the order of the `Tab` enum, because `setCurrentTab` and `currentTab`
    // convert straight between the enum and the tab index.
    m_tabs->addTab(buildEnvironmentsPage(), tr("Environments"));
    m_tabs->addTab(buildVariablesPage(), tr("Variables"));
    layout->addWidget(m_tabs);

    connect(
        m_actions, &EnvironmentActions::variablesTabRequested, this, [this] { setCurrentTab(VariablesTab); });
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        // Changes to other sections, and reports that changed nothing, are passed over; a refresh
        // goes through every card and the whole table.
        if (change.section == Section::Environment && change.changed)
            refresh();
    });
    // Fills the views now instead of waiting for the first change. Both pages must have been
    // built, since `refresh` uses their widgets without null checks.
    refresh();
}

EnvironmentsPanel::~EnvironmentsPanel()
{
    // The subscribed lambda holds `this`, so it must go before the panel does. This also means
    // that the core has to outlive the panel.
    m_core.store().unsubscribe(m_subscription);
}

void EnvironmentsPanel::openCreateEnvironmentDialog(AppCore& core, QWidget* parent)
{
    auto* dialog = new CreateEnvironmentDialog(core, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `open` returns at once, so the dialog lives on the heap and deletes itself on closing.
    dialog->open();
}

QWidget* EnvironmentsPanel::buildEnvironmentsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("environmentsPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    m_countLabel = new QLabel;
    m_countLabel->setObjectName(QStringLiteral("environmentCountLabel"));
    m_countLabel->setProperty("role", QStringLiteral("strong"));
    header->addWidget(m_countLabel, 1);
    QPushButton* add = smallButton(
        tr("New"), QStringLiteral("newEnvironmentButton"), QString(), QStringLiteral("plus"), true);
    connect(add, &QPushButton::clicked, m_actions, [this] { m_actions->edit(std::nullopt); });
    header->addWidget(add);
    layout->addLayout(header);

    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("environmentCards"));
    m_cardLayout = new QVBoxLayout(cards);
    m_cardLayout->setContentsMargins(12, 0, 12, 12);
    m_cardLayout->setSpacing(8);
    // This stretch stays the last item: `updateCards` inserts each card at its list position in
    // front of it, so a few cards gather at the top instead of spreading out.
    m_cardLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("environmentScroll"));
    scroll->setWidget(cards);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_listEmpty = new EmptyState;
    m_listEmpty->setObjectName(QStringLiteral("environmentsEmpty"));
    // The button is made and connected once here; `updateListEmptyState` only shows or hides it,
    // so the connection is never doubled.
    connect(m_listEmpty->setAction(tr("Create Environment"), QStringLiteral("createEnvironmentButton")),
        &QPushButton::clicked, this, [this] { openCreateEnvironmentDialog(m_core, this); });

    m_listStack = new QStackedWidget;
    // Page 0 is the list and page 1 the empty state; `updateListEmptyState` selects them by these
    // numbers.
    m_listStack->addWidget(scroll);
    m_listStack->addWidget(m_listEmpty);
    layout->addWidget(m_listStack, 1);
    return page;
}

QWidget* EnvironmentsPanel::buildVariablesPage()
{
    m_variablesStack = new QStackedWidget;
    m_variablesStack->setObjectName(QStringLiteral("variablesPage"));

    m_noActive = new EmptyState;
    m_noActive->setObjectName(QStringLiteral("noActiveEnvironment"));
    m_noActive->setIcon(QStringLiteral("environments"));
    m_noActive->setText(tr("Select an environment to view variables"));
    // Page 0, shown while no environment is active; the content added at the end is page 1.
    // `updateVariables` relies on this order.
    m_variablesStack->addWidget(m_noActive);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    m_variablesTitle = new QLabel;
    m_variablesTitle->setObjectName(QStringLiteral("variablesTitle"));
    m_variablesTitle->setProperty("role", QStringLiteral("strong"));
    // The title contains the environment's name, which the user chose; plain text keeps any markup
    // in it from being interpreted.
    m_variablesTitle->setTextFormat(Qt::PlainText);
    layout->addWidget(m_variablesTitle);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Without icons, so that both labels fit side by side in the narrowest sidebar.
    QPushButton* importButton
        = smallButton(tr("Import .env"), QStringLiteral("importEnvButton"), tr("Import from .env file"));
    QPushButton* exportButton
        = smallButton(tr("Export .env"), QStringLiteral("exportEnvButton"), tr("Export to .env file"));
    QPushButton* addButton = smallButton(
        tr("Add Variable"), QStringLiteral("addVariableButton"), QString(), QStringLiteral("plus"), true);
    connect(importButton, &QPushButton::clicked, m_actions, &EnvironmentActions::importEnvFile);
    connect(exportButton, &QPushButton::clicked, m_actions, &EnvironmentActions::exportEnvFile);
    connect(addButton, &QPushButton::clicked, m_actions, [this] { m_actions->editVariable(std::nullopt); });
    // The file buttons share a line and the primary one takes the next, so all three keep
    // their labels in the narrowest sidebar.
    buttons->addWidget(importButton, 1);
    buttons->addWidget(exportButton, 1);
    layout->addLayout(buttons);
    layout->addWidget(addButton);

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("variablesTable"));
    m_table->setModel(m_filter);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    QHeaderView* header = m_table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // Interactive allows `fitNameColumn` to set this width from code, which a stretched section
    // would not; the value column then fills the rest.
    header->setSectionResizeMode(VariableTableModel::NameColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(VariableTableModel::ValueColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(VariableTableModel::ActionsColumn, QHeaderView::Fixed);
    // Three buttons of 24 make 72, the holder's side margins add 8, and 2 remain spare, 82 in all.
    header->resizeSection(VariableTableModel::ActionsColumn, 3 * kRowButton + 10);
    // The click may land in any column, so the name is read through `NameRole` instead of from the
    // cell's text. The index belongs to the filter, not to `m_model`.
    connect(m_table, &QTableView::doubleClicked, m_actions, [this](const QModelIndex& index) {
        m_actions->editVariable(index.data(VariableTableModel::NameRole).toString());
    });
    // The viewport is watched, not the table, because its width also changes when the vertical
    // scroll bar comes or goes. `eventFilter` uses `m_table`, which is therefore set before this.
    m_table->viewport()->installEventFilter(this);
    // Connected after `setModel`, so the view's own slots run first. On a reset the view drops its
    // index widgets; in the other order it would drop the buttons just placed.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &EnvironmentsPanel::placeRowButtons);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &EnvironmentsPanel::placeRowButtons);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &EnvironmentsPanel::placeRowButtons);

    m_noMatch = new EmptyState;
    m_noMatch->setObjectName(QStringLiteral("noVariablesMatch"));
    m_tableStack = new QStackedWidget;
    // Page 0 is the table and page 1 the "no match" message, as `updateVariables` expects.
    m_tableStack->addWidget(m_table);
    m_tableStack->addWidget(m_noMatch);
    layout->addWidget(m_tableStack, 1);
    m_variablesStack->addWidget(content);
    return m_variablesStack;
}

void EnvironmentsPanel::setSearchText(const QString& text)
{
    if (text == m_term)
        return;
    m_term = text;
    // The filter needs the new term before `refresh`, which asks it for its row count to decide
    // whether anything matched.
    m_filter->setTerm(text);
    refresh();
}

void EnvironmentsPanel::setCurrentTab(Tab tab)
{
    m_tabs->setCurrentIndex(tab);
}

EnvironmentsPanel::Tab EnvironmentsPanel::currentTab() const
{
    return static_cast<Tab>(m_tabs->currentIndex());
}

std::vector<EnvironmentCard*> EnvironmentsPanel::visibleCards() const
{
    std::vector<EnvironmentCard*> shown;
    // Tests `isHidden`, not `isVisible`: a card counts as shown unless it was hidden itself. With
    // `isVisible`, all cards would drop out while the panel or its tab is off screen, and the list
    // would pass for empty.
    std::ranges::copy_if(
        m_cards, std::back_inserter(shown), [](EnvironmentCard* card) { return !card->isHidden(); });
    return shown;
}

void EnvironmentsPanel::refresh()
{
    // The cards must come first, as the empty state looks at which of them the search has hidden.
    updateCards();
    updateListEmptyState();
    updateVariables();
}

// One match is enough, in the environment's name or in the name or value of one of its variables.
// An empty term lets everything through.
bool EnvironmentsPanel::passesFilter(const Environment& environment) const
{
    if (m_term.isEmpty())
        return true;
    return holds(environment.name, m_term)
        || std::ranges::any_of(environment.variables,
            [this](const auto& entry) { return holds(entry.first, m_term) || holds(entry.second, m_term); });
}

void EnvironmentsPanel::updateCards()
{
    const EnvironmentState& state = m_core.store().state().environment;
    // Cards are kept by id and filled again, so a button being clicked is never deleted under it.
    std::unordered_map<std::string, EnvironmentCard*> byId;
    // Takes in hidden cards as well, since `m_cards` holds one for each environment whether or not
    // the search shows it.
    for (EnvironmentCard* card : m_cards)
        byId.emplace(card->environmentId().toStdString(), card);
    std::vector<EnvironmentCard*> ordered;
    for (const Environment& environment : state.environments) {
        auto found = byId.find(environment.id);
        EnvironmentCard* card = found != byId.end() ? found->second : nullptr;
        if (card != nullptr) {
            // What remains in `byId` after the loop are the cards whose environments are gone.
            byId.erase(found);
        } else {
            // Signals are connected only when a card is made; connecting a reused card again would
            // run each action twice. The card has no parent until it is inserted into the layout
            // below.
            card = new EnvironmentCard;
            connect(card, &EnvironmentCard::activateRequested, m_actions, &EnvironmentActions::setActive);
            connect(card, &EnvironmentCard::editRequested, m_actions,
                [this](const QString& id) { m_actions->edit(id); });
            connect(
                card, &EnvironmentCard::deleteRequested, m_actions, &EnvironmentActions::deleteEnvironment);
        }
        ordered.push_back(card);
    }
    // Removal from the layout does not delete a widget. The card is hidden at once and deleted
    // later, because the click on its own delete button may be what led here and may still be
    // running.
    for (auto& [id, card] : byId) {
        m_cardLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const Environment& environment = state.environments[i];
        EnvironmentCard* card = ordered[i];
        card->display(environment, environment.id == state.activeEnvironmentId);
        // Only a card out of place is moved; inserting it also takes it from its old place. If A,
        // B become B, A, then B goes from 1 to 0, A is thereby at 1 and stays. The removed cards
        // must already be out, or the indexes would not match.
        if (m_cardLayout->indexOf(card) != static_cast<int>(i))
            m_cardLayout->insertWidget(static_cast<int>(i), card);
        // Comes after the insertion, since showing a card that has no parent yet would open it as
        // a window of its own.
        card->setVisible(passesFilter(environment));
    }
    // From here on `m_cards` follows the order of the store's list; the deleted cards are no
    // longer reachable through it.
    m_cards = std::move(ordered);
    // Counts all environments, including those the search hides.
    m_countLabel->setText(msg::environmentCount(static_cast<int>(state.environments.size())));
}

void EnvironmentsPanel::updateListEmptyState()
{
    const bool none = m_core.store().state().environment.environments.empty();
    // Two cases lead to the empty page: there are no environments, or the search hides every card.
    const bool empty = none || visibleCards().empty();
    m_listStack->setCurrentIndex(empty ? 1 : 0);
    if (!empty)
        return;
    // With a term set, the message is about the search, even if the list is empty without it; the
    // icon, the explanation and the create button then stay away.
    const bool searching = !m_term.isEmpty();
    m_listEmpty->setIcon(searching ? QString() : QStringLiteral("environments"));
    m_listEmpty->setHeading(searching ? msg::noEnvironmentsMatch(m_term) : tr("No environments yet"));
    m_listEmpty->setText(
        searching ? QString() : tr("Environments let you set and use variables across requests"));
    m_listEmpty->setActionVisible(!searching);
}

void EnvironmentsPanel::updateVariables()
{
    const EnvironmentState& state = m_core.store().state().environment;
    const Environment* active = activeEnvironment(state);
    m_variablesStack->setCurrentIndex(active == nullptr ? 0 : 1);
    // Runs without an active environment too, so the model lets go of the previous one's
    // variables. It must precede the row count below, which depends on the new rows.
    m_model->setVariables(active != nullptr ? std::optional(active->id) : std::nullopt,
        active != nullptr ? active->variables : TextMap {});
    if (active == nullptr)
        return;
    const QString name = qs(active->name);
    m_variablesTitle->setText(tr("%1 Variables").arg(name));
    // Without a term, an environment that has no variables still shows the table with its headers;
    // the message is kept for a search that finds nothing.
    const bool noMatch = !m_term.isEmpty() && m_filter->rowCount() == 0;
    m_tableStack->setCurrentIndex(noMatch ? 1 : 0);
    if (noMatch)
        m_noMatch->setHeading(msg::noVariablesMatch(m_term, name));
    // The longest name may have changed with the rows, so the column is measured again.
    fitNameColumn();
}

void EnvironmentsPanel::placeRowButtons()
{
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex index = m_filter->index(row, VariableTableModel::ActionsColumn);
        // Rows that already have buttons are skipped, so they are not replaced while one of them
        // is being clicked. The table takes ownership of the new widget.
        if (m_table->indexWidget(index) == nullptr)
            m_table->setIndexWidget(index, rowButtons(index.data(VariableTableModel::NameRole).toString()));
    }
}

QWidget* EnvironmentsPanel::rowButtons(const QString& name)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("variableActions"));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    // Hands back the button so that each call can be wrapped directly in its `connect`.
    const auto add
        = [&](const QString& icon, IconTone tone, const QString& toolTip, const QString& objectName) {
              auto* button = new QToolButton;
              button->setObjectName(objectName);
              button->setIcon(ThemedIconEngine::icon(icon, tone));
              button->setIconSize(QSize(kRowButtonIcon, kRowButtonIcon));
              button->setFixedSize(kRowButton, kRowButton);
              button->setToolTip(toolTip);
              // The buttons have only an icon, so screen readers need the name from here.
              button->setAccessibleName(toolTip);
              layout->addWidget(button);
              return button;
          };
    // The handlers capture the name by value, not the row number, which shifts as the filter or
    // the variables change.
    connect(add(QStringLiteral("edit"), IconTone::Secondary, tr("Edit Variable"),
                QStringLiteral("editVariableButton")),
        &QToolButton::clicked, m_actions, [this, name] { m_actions->editVariable(name); });
    connect(add(QStringLiteral("trash"), IconTone::Error, tr("Delete Variable"),
                QStringLiteral("deleteVariableButton")),
        &QToolButton::clicked, m_actions, [this, name] { m_actions->deleteVariable(name); });
    connect(add(QStringLiteral("copy"), IconTone::Secondary, msg::copyAs(name),
                QStringLiteral("copyVariableButton")),
        &QToolButton::clicked, m_actions, [this, name] { m_actions->copyReference(name); });
    layout->addStretch(1);
    return holder;
}

bool EnvironmentsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the resize and does not consume it, so the table still handles the event
    // itself.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    return QWidget::eventFilter(watched, event);
}

void EnvironmentsPanel::fitNameColumn()
{
    // Names are short; the value takes what they leave, but a long name cannot crowd it out.
    const int available = m_table->viewport()->width()
        - m_table->horizontalHeader()->sectionSize(VariableTableModel::ActionsColumn);
    QHeaderView* header = m_table->horizontalHeader();
    // Resizing to the contents is used as a measurement: the width it leaves is read back, given 8
    // pixels of air, and then limited.
    m_table->resizeColumnToContents(VariableTableModel::NameColumn);
    const int wanted = header->sectionSize(VariableTableModel::NameColumn) + 8;
    // The width lies between 60 and 40 percent of the room. With 300 available the limit is 120,
    // so a wanted 158 becomes 120 and a wanted 48 becomes 60. With 100 available, 40 percent would
    // be 40; the inner `max` raises it to 60, because `std::clamp` needs an upper bound not below
    // the lower one.
    header->resizeSection(
        VariableTableModel::NameColumn, std::clamp(wanted, 60, std::max(60, available * 40 / 100)));
}

} // namespace brindlet
