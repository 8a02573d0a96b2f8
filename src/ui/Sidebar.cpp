/*
 * Builds the sidebar in two forms, a wide one with search, panels and welcome block, and a narrow
 * one with icons only, and shows one of them at a time. Both forms share the same actions, so a
 * click, a checked state or an icon is the same in either. The panels are pages of a stacked
 * widget indexed by the SidebarPanel value; each starts as an empty state and can be replaced by a
 * real screen through setPanel. The current panel, the search text and the two counts are the
 * shared state, and the update methods derive titles, texts and visibility from it. Opening
 * dialogs is left to others, who listen to the signals.
 */
#include "ui/Sidebar.h"

#include "ui/EmptyState.h"
#include "ui/ThemedIconEngine.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr int kRoundSize = 34;
constexpr int kIconSize = 18;
constexpr int kBadgeHeight = 16;
// A count of 99 is still written out; from 100 on the badge reads "99+".
constexpr int kBadgeOverflow = 99;
constexpr int kSideMargin = 12;

// The pages are added to the stack in this order but looked up by indexOf, so the order here must
// match the values of the enum.
constexpr std::array kPanels { SidebarPanel::Collections, SidebarPanel::Environments, SidebarPanel::History,
    SidebarPanel::Favorites };

// One index serves the buttons, the empty states and the pages of the stack, so these must stay in
// step.
std::size_t indexOf(SidebarPanel panel)
{
    return static_cast<std::size_t>(panel);
}

// The text handed to a panel's PanelBoundary, both for the built-in empty state and for a screen
// set later.
QString fallbackText(SidebarPanel panel)
{
    switch (panel) {
    case SidebarPanel::Collections:
        return Sidebar::tr("Failed to load collections");
    case SidebarPanel::Environments:
        return Sidebar::tr("Failed to load environments");
    case SidebarPanel::History:
        return Sidebar::tr("Failed to load history");
    case SidebarPanel::Favorites:
        return Sidebar::tr("Failed to load favorites");
    }
    return {};
}

// The order matters: the label first takes the size of its text, is then widened to at least its
// height, and only then is moved, because its place depends on the final width. A label 10 pixels
// wide becomes 16 by 16 and sits at x 26 in the 42 pixel wide holder.
void fitBadge(QLabel* badge)
{
    badge->adjustSize();
    badge->resize(std::max(badge->width(), kBadgeHeight), kBadgeHeight);
    badge->move(badge->parentWidget()->width() - badge->width(), 0);
}

// A count of zero hides the badge. It is fitted again after the text is set, since "7" and "99+"
// need different widths.
void setBadgeCount(QLabel* badge, int count)
{
    badge->setVisible(count > 0);
    badge->setText(
        count > kBadgeOverflow ? QStringLiteral("%1+").arg(kBadgeOverflow) : QString::number(count));
    fitBadge(badge);
}

// A count over a button's corner. No layout places it, so it fits itself again when the theme's
// style sheet gives it another font or padding.
class CornerBadge final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void changeEvent(QEvent* event) override
    {
        // The base class goes first, so the badge is measured with the new font and style.
        QLabel::changeEvent(event);
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            fitBadge(this);
    }
};

// Turns a key such as "collections" into "Collections" for the camel case object names of the
// narrow form. The check keeps an empty text from being indexed.
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

Sidebar::Sidebar(QAction* toggleAction, QAction* newRequestAction, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    // A subclass of QWidget paints the background from a style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);

    m_panelGroup = new QActionGroup(this);
    // Exclusive, so checking one panel's action unchecks the former one in both forms of the
    // sidebar.
    m_panelGroup->setExclusive(true);
    for (const SidebarPanel panel : kPanels) {
        auto* action = new QAction(ThemedIconEngine::icon(panelKey(panel), IconTone::Text, IconTone::Primary),
            panelTitle(panel), this);
        // The suffix "Action" has six letters, which the builders below cut off again to name the
        // buttons. Another suffix would need another length there.
        action->setObjectName(panelKey(panel) + QStringLiteral("Action"));
        action->setCheckable(true);
        action->setChecked(panel == m_panel);
        m_panelGroup->addAction(action);
        // An exclusive action still reports a click when it is already checked, so the panel on
        // show is filtered out. Only clicks get here: setChecked does not emit triggered, and so
        // setActivePanel causes no signal of its own.
        connect(action, &QAction::triggered, this, [this, panel] {
            if (panel == m_panel)
                return;
            // The switch is complete before the signal goes out, so listeners find the new panel
            // on show.
            setActivePanel(panel);
            Q_EMIT activePanelChanged(panel);
        });
        m_panelButtons[indexOf(panel)].action = action;
    }
    // Import and Export are neither checkable nor in the panel group: a click opens a dialog and
    // leaves the current panel as it is.
    m_importAction = new QAction(ThemedIconEngine::icon(QStringLiteral("import")), tr("Import"), this);
    m_importAction->setObjectName(QStringLiteral("importAction"));
    connect(m_importAction, &QAction::triggered, this, &Sidebar::importRequested);
    m_exportAction = new QAction(ThemedIconEngine::icon(QStringLiteral("export")), tr("Export"), this);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(m_exportAction, &QAction::triggered, this, &Sidebar::exportRequested);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both builders go through rowActions, so the actions must exist by now. The calls at the end
    // use widgets of both forms and must stay below.
    m_expanded = buildExpanded(toggleAction, newRequestAction);
    m_compact = buildCompact(toggleAction);
    layout->addWidget(m_expanded);
    layout->addWidget(m_compact);

    setCollapsed(false);
    updatePanelChrome();
    updateEmptyStates();
    updateWelcome();
}

// These keys name icons and objects and also appear in the search placeholder, so changing one
// changes all three. The titles for the user come from panelTitle.
QString Sidebar::panelKey(SidebarPanel panel)
{
    switch (panel) {
    case SidebarPanel::Collections:
        return QStringLiteral("collections");
    case SidebarPanel::Environments:
        return QStringLiteral("environments");
    case SidebarPanel::History:
        return QStringLiteral("history");
    case SidebarPanel::Favorites:
        return QStringLiteral("favorites");
    }
    return {};
}

QString Sidebar::panelTitle(SidebarPanel panel)
{
    switch (panel) {
    case SidebarPanel::Collections:
        return tr("Collections");
    case SidebarPanel::Environments:
        return tr("Environments");
    case SidebarPanel::History:
        return tr("History");
    case SidebarPanel::Favorites:
        return tr("Favorites");
    }
    return {};
}

// Gives the wide row and the narrow column the same buttons in the same order.
std::array<QAction*, 6> Sidebar::rowActions() const
{
    // The three panels, the two exchange dialogs, then favourites.
    return {
        m_panelButtons[indexOf(SidebarPanel::Collections)].action,
        m_panelButtons[indexOf(SidebarPanel::Environments)].action,
        m_panelButtons[indexOf(SidebarPanel::History)].action,
        m_importAction,
        m_exportAction,
        m_panelButtons[indexOf(SidebarPanel::Favorites)].action,
    };
}

// Returns the place where roundButton is to store the badge it makes, separately for each form.
// Only collections and environments have counts; for the other actions the result is null, and no
// badge is made.
QLabel** Sidebar::badgeSlot(QAction* action, bool compact)
{
    for (const SidebarPanel panel : { SidebarPanel::Collections, SidebarPanel::Environments }) {
        PanelButton& button = m_panelButtons[indexOf(panel)];
        if (button.action == action)
            return compact ? &button.compactBadge : &button.badge;
    }
    return nullptr;
}

QToolButton* Sidebar::iconButton(const QString& icon, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(ThemedIconEngine::icon(icon, IconTone::Secondary));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(toolTip);
    // The button has no text, so its tool tip also serves as the name read out by assistive tools.
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Wraps an action in a round button, with a badge over its corner if `badge` is given. The label
// belongs to the holder; the caller's pointer only refers to it.
QWidget* Sidebar::roundButton(QAction* action, const QString& objectName, QLabel** badge)
{
    // The badge overlaps the button's corner, so both sit in a slightly larger holder.
    auto* holder = new QWidget;
    holder->setFixedSize(kRoundSize + 8, kRoundSize + 6);
    auto* button = new QToolButton(holder);
    button->setObjectName(objectName);
    button->setProperty("role", QStringLiteral("round"));
    // The button takes icon, tool tip, checked state and clicks from the action, which keeps the
    // wide and the narrow button of a panel alike.
    button->setDefaultAction(action);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFixedSize(kRoundSize, kRoundSize);
    button->setCursor(Qt::PointingHandCursor);
    // The holder is 42 by 40, so the button of 34 ends at x 38 and y 40. That leaves 6 pixels
    // above it and 4 to its right for the badge to stick out.
    button->move(4, 6);
    if (badge != nullptr) {
        auto* label = new CornerBadge(holder);
        // "Button" has six letters too: "collectionsButton" gives "collectionsBadge".
        label->setObjectName(objectName.chopped(6) + QStringLiteral("Badge"));
        label->setProperty("role", QStringLiteral("badge"));
        label->setAlignment(Qt::AlignCenter);
        // The badge covers part of the button, and clicks on it must still reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Stays hidden until setCounts brings a count above zero.
        label->hide();
        *badge = label;
    }
    return holder;
}

// An empty place with a layout, which setWorkspaceIndicator relies on when it puts a widget in.
QWidget* Sidebar::indicatorSlot(const QString& objectName)
{
    auto* slot = new QWidget;
    slot->setObjectName(objectName);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

// Builds the wide form from top to bottom. The search field is made before the pages and the
// welcome block, because the texts of the empty states and the visibility of the block depend on
// it.
QWidget* Sidebar::buildExpanded(QAction* toggleAction, QAction* newRequestAction)
{
    auto* expanded = new QWidget;
    expanded->setObjectName(QStringLiteral("sidebarExpanded"));
    expanded->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(expanded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("sidebarTop"));
    top->setAttribute(Qt::WA_StyledBackground);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(kSideMargin, 10, kSideMargin, 10);
    topLayout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* collapse = new QToolButton;
    collapse->setObjectName(QStringLiteral("sidebarCollapseButton"));
    collapse->setDefaultAction(toggleAction);
    collapse->setIconSize(QSize(kIconSize, kIconSize));
    header->addWidget(collapse);
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("sidebarLogo"));
    logo->setPixmap(QIcon(QStringLiteral(":/icons/brindlet.svg")).pixmap(22, 22));
    header->addWidget(logo);
    auto* name = new QLabel(QStringLiteral("Brindlet"));
    name->setObjectName(QStringLiteral("sidebarTitle"));
    name->setProperty("role", QStringLiteral("title"));
    header->addWidget(name);
    header->addStretch(1);
    auto* settings = iconButton(QStringLiteral("settings"), tr("Settings"), QStringLiteral("settingsButton"));
    connect(settings, &QToolButton::clicked, this, &Sidebar::settingsRequested);
    header->addWidget(settings);
    auto* help = iconButton(QStringLiteral("help"), tr("Help"), QStringLiteral("helpButton"));
    connect(help, &QToolButton::clicked, this, &Sidebar::helpRequested);
    header->addWidget(help);
    topLayout->addLayout(header);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("sidebarSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(
        ThemedIconEngine::icon(QStringLiteral("search"), IconTone::Secondary), QLineEdit::LeadingPosition);
    // The sidebar brings its own texts up to date first and then tells the panels, which filter
    // themselves.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        updateEmptyStates();
        updateWelcome();
        Q_EMIT searchTextChanged(text);
    });
    topLayout->addWidget(m_search);

    // A push button cannot take a default action, so it triggers the action on a click. Its text
    // and the shortcut in the hint are read once, here.
    auto* newRequest = new QPushButton(newRequestAction->text());
    newRequest->setObjectName(QStringLiteral("newRequestButton"));
    newRequest->setProperty("role", QStringLiteral("primary"));
    newRequest->setIcon(ThemedIconEngine::icon(QStringLiteral("plus"), IconTone::OnPrimary));
    newRequest->setCursor(Qt::PointingHandCursor);
    newRequest->setMinimumHeight(34);
    connect(newRequest, &QPushButton::clicked, newRequestAction, &QAction::trigger);
    auto* hint
        = new QLabel(tr("or press %1").arg(newRequestAction->shortcut().toString(QKeySequence::NativeText)));
    hint->setObjectName(QStringLiteral("newRequestHint"));
    hint->setProperty("role", QStringLiteral("hint"));
    hint->setAlignment(Qt::AlignCenter);
    auto* newRequestBlock = new QVBoxLayout;
    newRequestBlock->setSpacing(4);
    newRequestBlock->addWidget(newRequest);
    newRequestBlock->addWidget(hint);
    topLayout->addLayout(newRequestBlock);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    bool first = true;
    for (QAction* action : rowActions()) {
        // Stretches go between the buttons only: six buttons get five, so the outer two sit at the
        // ends of the row.
        if (!first)
            row->addStretch(1);
        first = false;
        // For example, "importAction" gives "import", and the button is called "importButton".
        const QString key = action->objectName().chopped(6);
        row->addWidget(roundButton(action, key + QStringLiteral("Button"), badgeSlot(action, false)));
    }
    topLayout->addLayout(row);

    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 4, 0, 0);
    m_panelTitle = new QLabel;
    m_panelTitle->setObjectName(QStringLiteral("panelTitle"));
    m_panelTitle->setProperty("role", QStringLiteral("heading"));
    titleLine->addWidget(m_panelTitle);
    titleLine->addStretch(1);
    // Made without a tool tip; updatePanelChrome sets one to suit the current panel.
    m_addButton = iconButton(QStringLiteral("plus"), QString(), QStringLiteral("panelAddButton"));
    // The button is shared by the panels, so the panel is looked up at the time of the click.
    // History and favorites have nothing to create, and there the button is hidden.
    connect(m_addButton, &QToolButton::clicked, this, [this] {
        if (m_panel == SidebarPanel::Collections)
            Q_EMIT createCollectionRequested();
        else if (m_panel == SidebarPanel::Environments)
            Q_EMIT createEnvironmentRequested();
    });
    titleLine->addWidget(m_addButton);
    topLayout->addLayout(titleLine);
    column->addWidget(top);

    m_panels = new QStackedWidget;
    m_panels->setObjectName(QStringLiteral("sidebarPanels"));
    // Every panel gets a page at once, so that an index from indexOf is valid before any screen
    // has been set.
    for (const SidebarPanel panel : kPanels) {
        auto* boundary
            = new PanelBoundary([this, panel] { return defaultPanel(panel); }, fallbackText(panel));
        boundary->setObjectName(panelKey(panel) + QStringLiteral("PanelBoundary"));
        m_panels->addWidget(boundary);
    }
    // The pages take the height that the top, the welcome block and the bottom leave.
    column->addWidget(m_panels, 1);

    m_welcome = buildWelcome();
    auto* welcomeHolder = new QVBoxLayout;
    welcomeHolder->setContentsMargins(kSideMargin, 0, kSideMargin, kSideMargin);
    welcomeHolder->addWidget(m_welcome);
    column->addLayout(welcomeHolder);

    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("sidebarBottom"));
    bottom->setAttribute(Qt::WA_StyledBackground);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(kSideMargin, 8, kSideMargin, 8);
    m_indicatorSlot = indicatorSlot(QStringLiteral("workspaceIndicatorSlot"));
    bottomLayout->addWidget(m_indicatorSlot);
    column->addWidget(bottom);
    return expanded;
}

// Builds the narrow form. It has no search, titles or pages; the shared actions still switch the
// panel, which is seen once the sidebar is wide again.
QWidget* Sidebar::buildCompact(QAction* toggleAction)
{
    auto* compact = new QWidget;
    compact->setObjectName(QStringLiteral("sidebarCompact"));
    compact->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(compact);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(2);

    auto* expand = new QToolButton;
    expand->setObjectName(QStringLiteral("sidebarExpandButton"));
    expand->setDefaultAction(toggleAction);
    expand->setIconSize(QSize(kIconSize, kIconSize));
    column->addWidget(expand, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    for (QAction* action : rowActions()) {
        // "historyAction" becomes "History", and the button "compactHistoryButton", so the names
        // differ from those in the wide form.
        const QString key = capitalized(action->objectName().chopped(6));
        column->addWidget(roundButton(action, QStringLiteral("compact") + key + QStringLiteral("Button"),
                              badgeSlot(action, true)),
            0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    m_compactIndicatorSlot = indicatorSlot(QStringLiteral("compactWorkspaceIndicatorSlot"));
    column->addWidget(m_compactIndicatorSlot, 0, Qt::AlignHCenter);
    auto* settings
        = iconButton(QStringLiteral("settings"), tr("Settings"), QStringLiteral("compactSettingsButton"));
    connect(settings, &QToolButton::clicked, this, &Sidebar::settingsRequested);
    column->addWidget(settings, 0, Qt::AlignHCenter);
    auto* help = iconButton(QStringLiteral("help"), tr("Help"), QStringLiteral("compactHelpButton"));
    connect(help, &QToolButton::clicked, this, &Sidebar::helpRequested);
    column->addWidget(help, 0, Qt::AlignHCenter);
    return compact;
}

// Builds the block for a first start. Whether it is shown is decided in updateWelcome alone.
QWidget* Sidebar::buildWelcome()
{
    auto* welcome = new QFrame;
    welcome->setObjectName(QStringLiteral("welcomeBlock"));
    auto* layout = new QVBoxLayout(welcome);
    layout->setContentsMargins(12, 10, 8, 12);
    layout->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(QStringLiteral("notice-info"), IconTone::Primary).pixmap(16, 16));
    titleRow->addWidget(icon);
    auto* title = new QLabel(tr("Welcome to Brindlet"));
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setProperty("role", QStringLiteral("heading"));
    titleRow->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("welcomeClose"));
    close->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    close->setIconSize(QSize(14, 14));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, [this] {
        // A flag rather than a plain hide(): the next change of search, panel or counts runs
        // updateWelcome, which would otherwise bring the block back.
        m_welcomeDismissed = true;
        updateWelcome();
    });
    titleRow->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(titleRow);

    auto* text
        = new QLabel(tr("Get started by creating a collection or importing existing API definitions."));
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setWordWrap(true);
    // The left margin is the icon's 16 pixels plus the 8 of spacing, so the text lines up with the
    // title above.
    text->setContentsMargins(24, 0, 4, 4);
    layout->addWidget(text);

    // Each button passes its click straight on as one of the sidebar's signals, the same ones the
    // add button, the empty states and the Import action use.
    const auto addButton = [&](const QString& label, const char* objectName, bool primary, auto signal) {
        auto* button = new QPushButton(label);
        button->setObjectName(QString::fromLatin1(objectName));
        if (primary)
            button->setProperty("role", QStringLiteral("primary"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, signal);
        layout->addWidget(button);
    };
    addButton(
        tr("Create New Collection"), "welcomeCreateCollection", true, &Sidebar::createCollectionRequested);
    addButton(tr("Import Collection"), "welcomeImport", false, &Sidebar::importRequested);
    addButton(
        tr("Create Environment"), "welcomeCreateEnvironment", false, &Sidebar::createEnvironmentRequested);
    return welcome;
}

// Makes the page for a panel that has no screen. Only collections and environments get a button,
// as only they can be created from here.
QWidget* Sidebar::defaultPanel(SidebarPanel panel)
{
    auto* empty = new EmptyState;
    empty->setObjectName(panelKey(panel) + QStringLiteral("Empty"));
    if (panel == SidebarPanel::Collections) {
        connect(empty->setAction(tr("Create Collection"), QStringLiteral("createCollectionButton")),
            &QPushButton::clicked, this, &Sidebar::createCollectionRequested);
    } else if (panel == SidebarPanel::Environments) {
        connect(empty->setAction(tr("Create Environment"), QStringLiteral("createEnvironmentButton")),
            &QPushButton::clicked, this, &Sidebar::createEnvironmentRequested);
    }
    // Remembered so that updateEmptyStates can reword the page while the user searches. A non-null
    // entry also marks the panel as having no screen.
    m_emptyStates[indexOf(panel)] = empty;
    updateEmptyStates();
    return empty;
}

void Sidebar::updateEmptyStates()
{
    // The field may not exist yet while the sidebar is being built, and the texts depend on what
    // it holds.
    if (m_search == nullptr)
        return;
    const QString search = m_search->text();
    const bool searching = !search.isEmpty();
    // arg() with two strings replaces both places in one pass, so a search for "%1" is shown as
    // typed and not filled in again.
    const auto matching = [&](const QString& what) { return tr("No %1 matching \"%2\"").arg(what, search); };
    for (const SidebarPanel panel : kPanels) {
        EmptyState* empty = m_emptyStates[indexOf(panel)];
        // Null for a panel whose page has been replaced by a real screen, which handles the search
        // itself.
        if (empty == nullptr)
            continue;
        switch (panel) {
        case SidebarPanel::Collections:
            empty->setIcon(searching ? QString() : QStringLiteral("collections"));
            empty->setHeading(searching ? matching(tr("collections")) : tr("No collections yet"));
            empty->setText(searching ? QString() : tr("Collections help you organize your API requests"));
            break;
        case SidebarPanel::Environments:
            empty->setIcon(searching ? QString() : QStringLiteral("environments"));
            empty->setHeading(searching ? matching(tr("environments")) : tr("No environments yet"));
            empty->setText(
                searching ? QString() : tr("Environments let you set and use variables across requests"));
            break;
        case SidebarPanel::History:
            empty->setIcon(searching ? QString() : QStringLiteral("history"));
            empty->setHeading(searching ? tr("No matching requests found") : tr("No Request History"));
            empty->setText(searching ? QString() : tr("Make API requests to see your history here"));
            break;
        case SidebarPanel::Favorites:
            empty->setIcon(searching ? QString() : QStringLiteral("favorites"));
            empty->setHeading(
                searching ? tr("No requests match your filters") : tr("No saved requests found"));
            empty->setText(QString());
            break;
        }
        // While a search is on, the page only says that nothing matched and does not offer to
        // create something.
        empty->setActionVisible(!searching);
    }
}

// Takes over the factory and puts a new boundary in place of the panel's page, whether that was an
// empty state or an earlier screen.
void Sidebar::setPanel(SidebarPanel panel, PanelBoundary::Factory factory)
{
    // Pages not on show are built when first opened: the history and environment lists cost
    // nothing at start.
    auto* boundary
        = new PanelBoundary(std::move(factory), fallbackText(panel), PanelBoundary::Build::WhenShown);
    boundary->setObjectName(panelKey(panel) + QStringLiteral("PanelBoundary"));
    // replacePanel deletes the old page, so the pointer to its empty state is cleared first;
    // otherwise the next edit of the search would write to a deleted widget.
    m_emptyStates[indexOf(panel)] = nullptr;
    replacePanel(panel, boundary);
}

// Undoes setPanel and setWorkspaceIndicator and brings back the empty states.
void Sidebar::clearScreens()
{
    for (const SidebarPanel panel : kPanels) {
        // A null entry means that a screen was set. Panels still showing their empty state keep
        // it, so a second call does not build them anew. defaultPanel records the new page again.
        if (!m_emptyStates[indexOf(panel)])
            replacePanel(panel, defaultPanel(panel));
    }
    setWorkspaceIndicator(nullptr, nullptr);
}

// Swaps one page and keeps all the others at their index. The old page is deleted once control is
// back in the event loop, so a call from within one of its own slots does not destroy it at once.
void Sidebar::replacePanel(SidebarPanel panel, QWidget* widget)
{
    const int index = static_cast<int>(indexOf(panel));
    QWidget* old = m_panels->widget(index);
    // Inserted before the old page is removed: with a new page at index 2, the old one moves to 3,
    // and removing it closes the gap. The page after it keeps its number.
    m_panels->insertWidget(index, widget);
    m_panels->removeWidget(old);
    old->setParent(nullptr);
    old->deleteLater();
    // Inserting and removing can make the stack choose another current page, so the one that
    // belongs to m_panel is selected again.
    m_panels->setCurrentIndex(static_cast<int>(indexOf(m_panel)));
}

// Puts one widget into each form, or empties the slots when given null. A slot becomes the parent
// of its widget. Pass new widgets only: whatever is already in a slot is marked for deletion, even
// if it is passed in again.
void Sidebar::setWorkspaceIndicator(QWidget* expanded, QWidget* compact)
{
    for (auto [slot, widget] :
        { std::pair { m_indicatorSlot, expanded }, std::pair { m_compactIndicatorSlot, compact } }) {
        // Only direct children are deleted; what lies inside them goes with them.
        for (QWidget* old : slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            old->deleteLater();
        if (widget != nullptr)
            slot->layout()->addWidget(widget);
    }
}

QString Sidebar::searchText() const
{
    return m_search->text();
}

// Shows exactly one of the two forms and adjusts the limits on the width to it.
void Sidebar::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_expanded->setVisible(!collapsed);
    m_compact->setVisible(collapsed);
    if (collapsed) {
        // This sets the minimum and the maximum to the same value, so the wide form has to restore
        // both before the sidebar can be resized again.
        setFixedWidth(kCollapsedWidth);
    } else {
        setMinimumWidth(kMinExpandedWidth);
        setMaximumWidth(kMaxWidth);
    }
}

// Switches the panel from code. It does not emit activePanelChanged, so a caller that follows some
// other state gets no echo of its own change.
void Sidebar::setActivePanel(SidebarPanel panel)
{
    m_panel = panel;
    m_panelButtons[indexOf(panel)].action->setChecked(true);
    updatePanelChrome();
    updateWelcome();
}

// The counts are kept as well as shown, because the welcome block depends on them.
void Sidebar::setCounts(int collections, int environments)
{
    m_collections = collections;
    m_environments = environments;
    const PanelButton& c = m_panelButtons[indexOf(SidebarPanel::Collections)];
    const PanelButton& e = m_panelButtons[indexOf(SidebarPanel::Environments)];
    // Each count has a badge in both forms; the hidden form is updated too and is right when it
    // appears.
    for (QLabel* badge : { c.badge, c.compactBadge })
        setBadgeCount(badge, collections);
    for (QLabel* badge : { e.badge, e.compactBadge })
        setBadgeCount(badge, environments);
    updateWelcome();
}

// Brings the page, title, placeholder and add button in line with m_panel. It uses widgets of the
// wide form, so that form must have been built.
void Sidebar::updatePanelChrome()
{
    m_panels->setCurrentIndex(static_cast<int>(indexOf(m_panel)));
    m_panelTitle->setText(panelTitle(m_panel));
    m_search->setPlaceholderText(tr("Search %1...").arg(panelKey(m_panel)));
    // Must cover the same panels as the click handler of the add button, or a visible button would
    // do nothing.
    const bool canAdd = m_panel == SidebarPanel::Collections || m_panel == SidebarPanel::Environments;
    m_addButton->setVisible(canAdd);
    const QString addText
        = m_panel == SidebarPanel::Collections ? tr("Add Collection") : tr("Add Environment");
    m_addButton->setToolTip(canAdd ? addText : QString());
    m_addButton->setAccessibleName(canAdd ? addText : QString());
}

// Called after each change to something the condition reads: the search, the panel, the counts and
// the close button.
void Sidebar::updateWelcome()
{
    // All conditions must hold. A single collection or environment is enough to hide the block,
    // and so is a search or another panel; if it was not closed, it returns when they hold again.
    const bool due = !m_welcomeDismissed && m_collections == 0 && m_environments == 0
        && m_panel == SidebarPanel::Collections && m_search->text().isEmpty();
    m_welcome->setVisible(due);
}

} // namespace brindlet
