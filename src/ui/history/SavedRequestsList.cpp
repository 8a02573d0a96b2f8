#include "ui/history/SavedRequestsList.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/Discard.h"
#include "ui/ElidedLabel.h"
#include "ui/FlowLayout.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"

#include <QActionGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace brindlet {

namespace {

QPushButton* filterButton(const QString& text, bool on, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("role", QStringLiteral("choice"));
    button->setProperty("size", QStringLiteral("small"));
    button->setCheckable(true);
    button->setChecked(on);
    return button;
}

QLabel* methodTag(const std::string& method)
{
    auto* tag = new QLabel(QString::fromStdString(method));
    tag->setObjectName(QStringLiteral("savedMethod"));
    tag->setProperty("role", QStringLiteral("tag"));
    const QString color = Theme::methodColor(QString::fromStdString(method)).name();
    tag->setStyleSheet(QStringLiteral("color: %1; border-color: %1; font-weight: 600;").arg(color));
    return tag;
}

} // namespace

SavedRequestsList::SavedRequestsList(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("savedRequestsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("savedSearch"));
    m_search->setPlaceholderText(tr("Search requests..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.search = text.trimmed();
        rebuild();
    });
    layout->addWidget(m_search);

    m_filterButtons = new QWidget;
    m_filterButtons->setObjectName(QStringLiteral("savedFilters"));
    m_filterFlow = new FlowLayout(m_filterButtons);
    layout->addWidget(m_filterButtons);

    m_pages = new QStackedWidget;
    m_scroll = scrollList(QStringLiteral("savedCards"), m_cards);
    m_pages->addWidget(m_scroll);
    m_empty = new QLabel;
    m_empty->setObjectName(QStringLiteral("savedEmpty"));
    m_empty->setProperty("role", QStringLiteral("secondary"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 24, 0, 0);
    m_pages->addWidget(m_empty);
    layout->addWidget(m_pages, 1);

    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::Favorites)
            rebuild();
    });
    rebuild();
}

SavedRequestsList::~SavedRequestsList()
{
    m_core.store().unsubscribe(m_subscription);
}

QWidget* SavedRequestsList::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("savedListTitle"));
    m_title->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(m_title, 1);
    m_sortButton = iconButton(
        QStringLiteral("more"), IconTone::Secondary, tr("More actions"), QStringLiteral("savedSort"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_sortButton);
    auto* group = new QActionGroup(menu);
    const auto addSort = [&](const QString& text, const char* name, SavedRequestSort sort) {
        QAction* action = menu->addAction(text, this, [this, sort] { setSort(sort); });
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(sort == m_sort);
        group->addAction(action);
    };
    addSort(tr("Sort by name"), "sortByName", SavedRequestSort::Name);
    addSort(tr("Sort by last used"), "sortByLastUsed", SavedRequestSort::LastUsed);
    addSort(tr("Sort by created date"), "sortByCreated", SavedRequestSort::CreatedAt);
    m_sortButton->setMenu(menu);
    layout->addWidget(m_sortButton);
    return header;
}

void SavedRequestsList::setSort(SavedRequestSort sort)
{
    m_sort = sort;
    const std::array names { "sortByLastUsed", "sortByName", "sortByCreated" };
    const QString current = QString::fromLatin1(names[static_cast<std::size_t>(sort)]);
    for (QAction* action : m_sortButton->menu()->actions())
        action->setChecked(action->objectName() == current);
    rebuild();
}

void SavedRequestsList::setTag(const std::string& tag)
{
    m_filter.tag = tag;
    rebuild();
}

void SavedRequestsList::setFavoritesOnly(bool on)
{
    m_filter.favoritesOnly = on;
    rebuild();
}

void SavedRequestsList::rebuildFilterButtons()
{
    while (QLayoutItem* item = m_filterFlow->takeAt(0))
        discard(item);
    const FavoritesState& state = m_core.store().state().favorites;
    auto* favorites
        = filterButton(tr("Favorites"), m_filter.favoritesOnly, QStringLiteral("savedFavoritesFilter"));
    favorites->setIcon(ThemedIconEngine::icon(QStringLiteral("star-filled"), IconTone::Warning));
    if (!state.favorites.empty())
        favorites->setText(tr("Favorites %1").arg(state.favorites.size()));
    connect(favorites, &QPushButton::clicked, this, [this](bool on) { setFavoritesOnly(on); });
    m_filterFlow->addWidget(favorites);
    auto* allTags = filterButton(tr("All Tags"), m_filter.tag.empty(), QStringLiteral("savedAllTags"));
    connect(allTags, &QPushButton::clicked, this, [this] { setTag({}); });
    m_filterFlow->addWidget(allTags);
    for (const std::string& tag : savedRequestTags(state.savedRequests)) {
        auto* button = filterButton(
            QString::fromStdString(tag), m_filter.tag == tag, QStringLiteral("savedTagFilter"));
        connect(button, &QPushButton::clicked, this, [this, tag] { setTag(tag); });
        m_filterFlow->addWidget(button);
    }
}

void SavedRequestsList::rebuild()
{
    m_title->setText(m_filter.favoritesOnly ? tr("Favorites") : tr("Saved Requests"));
    rebuildFilterButtons();
    while (m_cards->count() > 1) {
        QLayoutItem* item = m_cards->takeAt(0);
        discard(item);
    }
    const auto listed = listedSavedRequests(m_core.store().state().favorites.savedRequests, m_filter, m_sort);
    for (std::size_t i = 0; i < listed.size(); ++i)
        m_cards->insertWidget(static_cast<int>(i), buildCard(*listed[i]));
    m_empty->setText(
        m_filter.narrows() ? tr("No requests match your filters") : tr("No saved requests found"));
    m_pages->setCurrentWidget(listed.empty() ? static_cast<QWidget*>(m_empty) : m_scroll);
}

QWidget* SavedRequestsList::buildCard(const SavedRequest& saved)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("savedRequestCard"));
    card->setProperty("role", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 8, 8);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(methodTag(saved.request.method));
    auto* name = new ElidedLabel;
    name->setObjectName(QStringLiteral("savedName"));
    name->setProperty("role", QStringLiteral("strong"));
    name->setFullText(QString::fromStdString(saved.name));
    top->addWidget(name, 1);
    if (saved.isFavorite) {
        auto* star = new QLabel;
        star->setObjectName(QStringLiteral("savedFavoriteMark"));
        star->setPixmap(
            ThemedIconEngine::icon(QStringLiteral("star-filled"), IconTone::Warning).pixmap(14, 14));
        top->addWidget(star);
    }
    layout->addLayout(top);

    auto* url = new ElidedLabel;
    url->setObjectName(QStringLiteral("savedUrl"));
    url->setProperty("role", QStringLiteral("secondary"));
    url->setFullText(QString::fromStdString(saved.request.url));
    layout->addWidget(url);
    if (!saved.description.empty()) {
        auto* description = new QLabel(QString::fromStdString(saved.description));
        description->setObjectName(QStringLiteral("savedDescription"));
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        layout->addWidget(description);
    }
    if (!saved.tags.empty()) {
        auto* chips = new QWidget;
        auto* flow = new FlowLayout(chips, 4);
        for (const std::string& tag : saved.tags) {
            auto* chip = new QPushButton(QString::fromStdString(tag));
            chip->setObjectName(QStringLiteral("savedTagChip"));
            chip->setProperty("role", QStringLiteral("code"));
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, tag] { setTag(tag); });
            flow->addWidget(chip);
        }
        layout->addWidget(chips);
    }
    auto* used = new QLabel(
        tr("Last used: %1")
            .arg(QLocale().toString(QDateTime::fromMSecsSinceEpoch(saved.lastUsed), QLocale::ShortFormat)));
    used->setObjectName(QStringLiteral("savedLastUsed"));
    used->setProperty("role", QStringLiteral("hint"));
    used->setWordWrap(true);
    layout->addWidget(used);

    // The actions close the card on a line of their own, which leaves the name the whole width
    // of the narrowest sidebar.
    layout->addLayout(buildCardActions(saved));
    return card;
}

QHBoxLayout* SavedRequestsList::buildCardActions(const SavedRequest& saved)
{
    const QString id = QString::fromStdString(saved.id);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    auto* load = new QPushButton(tr("Load"));
    load->setObjectName(QStringLiteral("savedLoad"));
    load->setProperty("role", QStringLiteral("primary"));
    load->setProperty("size", QStringLiteral("small"));
    load->setToolTip(tr("Load this request"));
    connect(load, &QPushButton::clicked, this, [this, id] { this->load(id); });
    actions->addWidget(load);
    actions->addStretch(1);
    auto* star = iconButton(saved.isFavorite ? QStringLiteral("star-filled") : QStringLiteral("favorites"),
        saved.isFavorite ? IconTone::Warning : IconTone::Secondary,
        saved.isFavorite ? tr("Remove from favorites") : tr("Add to favorites"), QStringLiteral("savedStar"));
    connect(star, &QToolButton::clicked, this,
        [this, id] { m_core.store().dispatch(ops::favorites::ToggleFavorite { id.toStdString() }); });
    actions->addWidget(star);
    auto* remove = iconButton(
        QStringLiteral("trash"), IconTone::Error, tr("Delete request"), QStringLiteral("savedDelete"));
    connect(remove, &QToolButton::clicked, this, [this, id] { this->remove(id); });
    actions->addWidget(remove);
    return actions;
}

const SavedRequest* SavedRequestsList::find(const QString& id) const
{
    const std::string wanted = id.toStdString();
    for (const SavedRequest& saved : m_core.store().state().favorites.savedRequests) {
        if (saved.id == wanted)
            return &saved;
    }
    return nullptr;
}

void SavedRequestsList::load(const QString& id)
{
    const SavedRequest* saved = find(id);
    if (!saved)
        return;
    const std::string name = saved->name;
    RequestPatch patch = RequestPatch::from(saved->request);
    m_core.store().dispatch(ops::favorites::MarkRequestUsed { id.toStdString() });
    m_core.store().dispatch(ops::request::SetRequest { std::move(patch) });
    Q_EMIT loaded();
    m_core.notifier().notify(Notice(
        NoticeKind::Success, tr("Loaded request: %1").arg(QString::fromStdString(name)).toStdString()));
}

void SavedRequestsList::remove(const QString& id)
{
    const SavedRequest* saved = find(id);
    if (!saved)
        return;
    const QString name = QString::fromStdString(saved->name);
    if (!ConfirmDialog::ask(this, tr("Delete Request"),
            tr("Are you sure you want to delete \"%1\"?").arg(name), tr("Delete")))
        return;
    m_core.store().dispatch(ops::favorites::DeleteSavedRequest { id.toStdString() });
    m_core.notifier().notify(
        Notice(NoticeKind::Success, tr("Request \"%1\" deleted").arg(name).toStdString()));
}

} // namespace brindlet
