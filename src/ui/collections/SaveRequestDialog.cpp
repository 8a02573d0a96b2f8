/*
 * Saves the request of one tab both as a saved request with tags and as an item in a collection,
 * which may be created on the way. The constructor notes the active tab's id, and `submit` looks
 * that tab up again, so the dialog keeps to it even if another becomes active. Collection choice
 * and creation are two pages of a stack switched by `setCreateMode`; tags gather in `m_tags`, from
 * which the chips are redrawn. `submit` checks the inputs, target and tab before its first
 * dispatch, then relies on each dispatch being visible in the state straight away.
 */
#include "ui/collections/SaveRequestDialog.h"

#include "core/runtime/Notifier.h"
#include "core/state/Logger.h"
#include "core/state/Store.h"
#include "core/state/TextCase.h"
#include "ui/AppCore.h"
#include "ui/ThemedIconEngine.h"
#include "ui/collections/CollectionMessages.h"
#include "ui/collections/CollectionNames.h"
#include "ui/collections/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace brindlet {

namespace {

QPushButton* link(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("role", QStringLiteral("link"));
    button->setCursor(Qt::PointingHandCursor);
    // Keeps Enter from pressing the link instead of the primary button when the link has the
    // focus.
    button->setAutoDefault(false);
    return button;
}

QIcon starIcon(bool on)
{
    // The filled star has its own fixed colour, which no theme tone gives.
    QPixmap image = ThemedIconEngine::icon(on ? QStringLiteral("star-filled") : QStringLiteral("favorites"),
        on ? IconTone::Warning : IconTone::Secondary)
                        .pixmap(16, 16);
    // `SourceIn` replaces the colour but keeps the icon's own transparency, so only the star's
    // shape is tinted. `fromRgb` ignores the alpha byte and gives an opaque colour. The painter
    // ends with this block, before the pixmap is handed to the icon.
    if (on) {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), QColor::fromRgb(0xfaad14u));
    }
    return QIcon(image);
}

} // namespace

// `saved` may be empty. The order matters towards the end: the collections must be in the combo
// box before the preselection and `setCreateMode`, which read its count, and the tag field must be
// editable before its line edit is used.
SaveRequestDialog::SaveRequestDialog(AppCore& core, QWidget* parent, std::function<void()> saved)
    : QDialog(parent)
    , m_core(core)
    , m_tabId(core.store().state().request.activeTabId)
    , m_saved(std::move(saved))
    , m_target(new QStackedWidget)
    , m_collection(new QComboBox)
    , m_newCollection(new QLineEdit)
    , m_selectExisting(link(tr("Select existing collection"), QStringLiteral("selectExistingLink")))
    , m_name(new QLineEdit)
    , m_description(dialog::multiLine(QStringLiteral("saveDescriptionField"), tr("Enter description"), 2))
    , m_favorite(new QCheckBox(tr("Also add to favorites")))
    , m_chips(new QHBoxLayout)
    , m_tagField(new QComboBox)
    , m_addTag(new QPushButton(tr("Add")))
{
    setObjectName(QStringLiteral("saveRequestDialog"));
    setWindowTitle(tr("Save Request to Collection"));
    setFixedWidth(550);
    const State& state = core.store().state();
    const CollectionState& collections = state.collection;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("saveTargetBox"));
    box->setProperty("box", QStringLiteral("neutral"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 10, 12, 12);
    boxLayout->setSpacing(8);
    auto* heading = new QLabel(tr("Save to Collection"));
    heading->setProperty("role", QStringLiteral("boxHeading"));
    boxLayout->addWidget(heading);

    auto* choose = new QWidget;
    auto* chooseLayout = new QVBoxLayout(choose);
    chooseLayout->setContentsMargins(0, 0, 0, 0);
    chooseLayout->setSpacing(4);
    m_collection->setObjectName(QStringLiteral("saveCollectionField"));
    m_collection->setPlaceholderText(tr("Select a collection"));
    m_collection->setAccessibleName(tr("Select a collection"));
    for (const Collection& collection : collections.collections) {
        m_collection->addItem(ThemedIconEngine::icon(QStringLiteral("collections"), IconTone::Secondary),
            QString::fromStdString(collection.name), QString::fromStdString(collection.id));
    }
    chooseLayout->addWidget(m_collection);
    auto* createLink = link(tr("Create new collection"), QStringLiteral("createNewCollectionLink"));
    connect(createLink, &QPushButton::clicked, this, [this] { setCreateMode(true); });
    chooseLayout->addWidget(createLink, 0, Qt::AlignLeft);
    // The choosing page is added first and the creating page second; `setCreateMode` depends on
    // these being indexes 0 and 1.
    m_target->addWidget(choose);

    auto* create = new QWidget;
    auto* createLayout = new QVBoxLayout(create);
    createLayout->setContentsMargins(0, 0, 0, 0);
    createLayout->setSpacing(4);
    m_newCollection->setObjectName(QStringLiteral("newCollectionField"));
    m_newCollection->setPlaceholderText(tr("Enter new collection name"));
    m_newCollection->setAccessibleName(tr("Enter new collection name"));
    createLayout->addWidget(m_newCollection);
    connect(m_selectExisting, &QPushButton::clicked, this, [this] { setCreateMode(false); });
    createLayout->addWidget(m_selectExisting, 0, Qt::AlignLeft);
    m_target->addWidget(create);
    boxLayout->addWidget(m_target);
    layout->addWidget(box);

    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    m_name->setObjectName(QStringLiteral("saveNameField"));
    m_name->setPlaceholderText(tr("Enter request name"));
    m_name->setText(QString::fromStdString(
        suggestedRequestName(state.request.draft().method, state.request.draft().url)));
    layout->addWidget(dialog::labelled(tr("Request Name"), m_name));
    layout->addWidget(dialog::labelled(tr("Description (optional)"), m_description));

    m_favorite->setObjectName(QStringLiteral("saveFavoriteField"));
    m_favorite->setIcon(starIcon(false));
    connect(m_favorite, &QCheckBox::toggled, this, [this](bool on) { m_favorite->setIcon(starIcon(on)); });
    layout->addWidget(m_favorite);

    // The set drops tags repeated across saved requests and sorts them, so the suggestions come in
    // a stable order.
    std::set<QString> known;
    for (const SavedRequest& saved : state.favorites.savedRequests) {
        for (const std::string& tag : saved.tags)
            known.insert(QString::fromStdString(tag));
    }
    m_knownTags = QStringList(known.begin(), known.end());
    auto* tagBlock = new QWidget;
    auto* tagLayout = new QVBoxLayout(tagBlock);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->setSpacing(6);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(6);
    // The stretch is the permanent last item of the row. It pushes the chips to the left, and
    // `showTags` counts on it being there.
    m_chips->addStretch(1);
    tagLayout->addLayout(m_chips);
    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(6);
    m_tagField->setObjectName(QStringLiteral("saveTagField"));
    m_tagField->setEditable(true);
    // By default an editable combo box adds typed text as a row on Enter. Such a row would carry
    // no item data, which is what `addTag` is given when a row is picked.
    m_tagField->setInsertPolicy(QComboBox::NoInsert);
    m_tagField->lineEdit()->setPlaceholderText(tr("Select or enter a tag"));
    m_tagField->setAccessibleName(tr("Tags (optional)"));
    fillTagChoices({});
    // `textEdited` fires only for the user's typing. `fillTagChoices` sets the text itself, so
    // `textChanged` here would make it call itself.
    connect(m_tagField->lineEdit(), &QLineEdit::textEdited, this, &SaveRequestDialog::fillTagChoices);
    connect(m_tagField, &QComboBox::activated, this, [this](int row) {
        // "Create "x"" stands for the typed text.
        addTag(m_tagField->itemData(row).toString());
    });
    tagRow->addWidget(m_tagField, 1);
    m_addTag->setObjectName(QStringLiteral("addTagButton"));
    m_addTag->setProperty("role", QStringLiteral("small"));
    m_addTag->setAutoDefault(false);
    m_addTag->setEnabled(false);
    // Here `textChanged` is wanted, because the button must also go dark when the code clears the
    // field after adding a tag. A text of only spaces counts as empty.
    connect(m_tagField->lineEdit(), &QLineEdit::textChanged, this,
        [this](const QString& text) { m_addTag->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_addTag, &QPushButton::clicked, this, [this] { addTag(m_tagField->currentText()); });
    tagRow->addWidget(m_addTag);
    tagLayout->addLayout(tagRow);
    layout->addWidget(dialog::labelled(tr("Tags (optional)"), tagBlock));

    QPushButton* ok = nullptr;
    layout->addLayout(
        dialog::buttons(this, tr("Save to Collection"), QStringLiteral("saveToCollectionButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &SaveRequestDialog::submit);

    // The active collection, else the first one, else none.
    int chosen = -1;
    // An active id that is no longer in the list gives -1 from `findData` and falls through to the
    // first row. With no collections at all the index stays -1.
    if (collections.activeCollectionId)
        chosen = m_collection->findData(QString::fromStdString(*collections.activeCollectionId));
    if (chosen < 0 && m_collection->count() > 0)
        chosen = 0;
    m_collection->setCurrentIndex(chosen);
    // Without any collection there is nothing to select, so the dialog opens on the page for a new
    // one.
    setCreateMode(collections.collections.empty());
    m_name->setFocus();
    m_name->selectAll();
}

// `submit` reads `m_create` rather than the visible page, so both are set together here. The link
// back to the list is hidden when the list is empty, which leaves creating a collection as the
// only way on.
void SaveRequestDialog::setCreateMode(bool create)
{
    m_create = create;
    m_target->setCurrentIndex(create ? 1 : 0);
    m_selectExisting->setVisible(m_collection->count() > 0);
}

// Rebuilds the suggestions for the typed text. With "API v2" and "auth" known, typing " api"
// offers `Create "api"` and then "API v2": the filter ignores case, while the check for an
// existing tag does not. An empty text lists every known tag and offers nothing to create.
void SaveRequestDialog::fillTagChoices(const QString& typed)
{
    const QString text = typed.trimmed();
    // Silences the combo box while its rows are replaced. The line edit is a separate object and
    // still reports its changes, so the Add button stays up to date.
    QSignalBlocker block(m_tagField);
    m_tagField->clear();
    // The row's data holds the bare text, so picking it adds "api" and not the whole label.
    if (!text.isEmpty() && !m_knownTags.contains(text))
        m_tagField->addItem(tr("Create \"%1\"").arg(text), text);
    for (const QString& tag : m_knownTags) {
        if (text.isEmpty() || tag.contains(text, Qt::CaseInsensitive))
            m_tagField->addItem(tag, tag);
    }
    // Adding rows to an empty combo box makes the first one current and puts its label into the
    // field. Clearing the selection and restoring the untrimmed text undoes that, so the user can
    // go on typing, spaces included.
    m_tagField->setCurrentIndex(-1);
    m_tagField->lineEdit()->setText(typed);
}

// Blank or already added tags are dropped silently, but the field is cleared in every case. The
// comparison is exact, so "auth" and "Auth" can both be added.
void SaveRequestDialog::addTag(const QString& tag)
{
    const QString text = tag.trimmed();
    if (!text.isEmpty() && !m_tags.contains(text)) {
        m_tags << text;
        showTags();
    }
    m_tagField->lineEdit()->clear();
    fillTagChoices({});
}

// Redraws the whole row from `m_tags`, the one place where the chosen tags are kept. The first
// loop stops at one item, the trailing stretch: a count of 4 means three chips to remove. `takeAt`
// gives up the layout item without deleting its widget, so both are deleted here.
void SaveRequestDialog::showTags()
{
    while (m_chips->count() > 1) {
        QLayoutItem* item = m_chips->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_tags.size(); ++i) {
        const QString tag = m_tags[i];
        auto* chip = new QWidget;
        chip->setObjectName(QStringLiteral("tagChip"));
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(2);
        auto* label = new QLabel(tag);
        label->setProperty("role", QStringLiteral("tag"));
        label->setTextFormat(Qt::PlainText);
        chipLayout->addWidget(label);
        auto* remove = new QToolButton;
        remove->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
        remove->setIconSize(QSize(10, 10));
        remove->setToolTip(tr("Remove %1").arg(tag));
        remove->setAccessibleName(tr("Remove %1").arg(tag));
        connect(remove, &QToolButton::clicked, this, [this, tag] {
            m_tags.removeAll(tag);
            showTags();
        });
        chipLayout->addWidget(remove);
        // Chip i goes to position i, which keeps the order of `m_tags` and leaves the stretch
        // last.
        m_chips->insertWidget(static_cast<int>(i), chip);
    }
}

// Works in three stages: check the fields, check the target and tab against the current state,
// then dispatch. A failed field or name check returns with the dialog still open. The dispatches
// build on one another: the collection must exist before the request can be put into it, and the
// request before the tab can be linked to it.
void SaveRequestDialog::submit()
{
    Notifier& notifier = m_core.notifier();
    const auto warn
        = [&](const QString& text) { notifier.notify(Notice(NoticeKind::Warning, text.toStdString())); };
    const QString name = m_name->text().trimmed();
    const QString newCollection = m_newCollection->text().trimmed();
    if (name.isEmpty())
        return warn(tr("Please enter a name for the request"));
    if (m_create && newCollection.isEmpty())
        return warn(tr("Please enter a collection name"));
    // The index is -1 when no row is selected, and there would then be no id to look up.
    if (!m_create && m_collection->currentIndex() < 0)
        return warn(tr("Please select a collection"));

    Store& store = m_core.store();
    const std::string requestName = name.toStdString();
    // The store would refuse these clashes without a word after the saved request was already
    // written; nothing is dispatched until they are ruled out.
    const Collection* target = nullptr;
    if (m_create) {
        for (const Collection& collection : store.state().collection.collections) {
            if (equalsIgnoreCase(collection.name, newCollection.toStdString())) {
                notifier.notify(Notice(NoticeKind::Error, messages::collectionExists(newCollection)));
                return;
            }
        }
    } else {
        // Looked up by id in the current state, since the combo box was filled when the dialog
        // opened and the collection may be gone by now.
        target
            = findCollection(store.state().collection, m_collection->currentData().toString().toStdString());
        if (target == nullptr) {
            notifier.notify(Notice(NoticeKind::Error, tr("Collection not found").toStdString()));
            return;
        }
        if (nameTaken(target->items, requestName)) {
            notifier.notify(Notice(NoticeKind::Error, messages::requestExists(name)));
            return;
        }
    }

    // The tab may have been closed while the dialog was open. There is nothing left to save then,
    // so the dialog closes as rejected, before any dispatch.
    const RequestTab* tab = store.state().request.findTab(m_tabId);
    if (tab == nullptr) {
        notifier.notify(
            Notice(NoticeKind::Error, tr("The request was closed before it was saved").toStdString()));
        reject();
        return;
    }
    // A copy, because `tab` points into the state that the dispatches below change.
    const Request draft = tab->draft;
    // Must come before the search for the collection's id below, which expects to find the new
    // collection in the state.
    if (m_create)
        store.dispatch(ops::collection::AddCollection { newCollection.toStdString(), std::nullopt });
    std::vector<std::string> tags;
    for (const QString& tag : m_tags)
        tags.push_back(tag.toStdString());
    // Sent whether or not the favourites box is ticked; the tick is just one of the values. Only
    // tags that became chips are included.
    store.dispatch(ops::favorites::SaveRequest { requestName,
        m_description->toPlainText().trimmed().toStdString(), draft, m_favorite->isChecked(), tags });

    std::string collectionId;
    QString collectionName;
    // A new collection's id is not known here, so it is found by its exact name. The duplicate
    // check above already refused names differing only in case, so the match can only be the new
    // one. An existing collection is matched by the id from the combo box.
    for (const Collection& collection : store.state().collection.collections) {
        if (m_create ? collection.name == newCollection.toStdString()
                     : collection.id == m_collection->currentData().toString().toStdString()) {
            collectionId = collection.id;
            collectionName = QString::fromStdString(collection.name);
            break;
        }
    }
    if (collectionId.empty()) {
        m_core.logger().error("Error saving request:", { "the collection was not found" });
        notifier.notify(
            Notice(NoticeKind::Error, tr("Failed to save request. Please try again.").toStdString()));
        return;
    }
    // `nullopt` places the request at the top level of the collection, which is why the lookup
    // below takes the last top-level item.
    store.dispatch(
        ops::collection::AddRequest { collectionId, std::nullopt, requestName, withoutSourceInfo(draft) });
    // The new item is the last of the collection's top level.
    if (const Collection* saved = findCollection(store.state().collection, collectionId);
        saved && !saved->items.empty())
        store.dispatch(ops::request::MarkTabSaved {
            m_tabId, SourceInfo { collectionId, saved->items.back().id(), requestName, {} } });
    notifier.notify(Notice(NoticeKind::Success,
        m_create ? messages::savedToNewCollection(name, collectionName)
                 : messages::savedToCollection(name, collectionName)));
    accept();
    // Runs after `accept`, so the callback finds the tab already marked and the dialog already
    // closed.
    if (m_saved)
        m_saved();
}

} // namespace brindlet
