/*
 * Builds the storage settings page and keeps it in step with the store. The cache controls
 * dispatch operations instead of updating labels themselves; the store's change notice comes back
 * through the subscription and either redraws the cache part or schedules a new measurement of the
 * folder. Cache figures therefore come from the store's state, while disk figures come from the
 * files. Restoring, clearing all data and clearing history ask for confirmation first; clearing
 * the cache does not. The widgets have to be built before the first refresh, which fills them in.
 */
#include "ui/settings/StoragePage.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/FileSaver.h"
#include "ui/editor/FilePicker.h"
#include "ui/editor/FormParts.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/settings/SettingsParts.h"
#include "ui/settings/StateBackup.h"
#include "ui/settings/StorageFolder.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace brindlet {

namespace {

// The 64-bit type carries over into products such as 50 * kMegabyte and into the values held by
// the size choices.
constexpr std::int64_t kMegabyte = 1024 * 1024;
// Share of the size limit from which both the bar's tone and the alert change, so the two switch
// at the same fill.
constexpr double kAlmostFull = 0.8;

// The button has no parent yet; the layout it is added to hands it to the widget that owns that
// layout. Without a `role` the property stays unset.
QPushButton* button(const QString& text, const QString& objectName, const char* role = nullptr)
{
    auto* result = new QPushButton(text);
    result->setObjectName(objectName);
    if (role)
        result->setProperty("role", role);
    return result;
}

// Each value is stored as the item's user data, which is what `select` searches and the change
// handlers read back; the label is only for display.
QComboBox* choices(const QString& objectName, std::initializer_list<std::pair<QString, qint64>> items)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    for (const auto& [label, value] : items)
        box->addItem(label, value);
    return box;
}

// Selects the item holding `value`, adding it when the stored limit is not one of the choices.
void select(QComboBox* box, qint64 value, const QString& label)
{
    // The lookup goes by stored value, not label. With the choices 5, 10, 20 and 50, a limit of 30
    // gives -1, so "30" is appended and selected at index 4. Items added this way stay in the
    // list.
    int index = box->findData(value);
    if (index < 0) {
        box->addItem(label, value);
        index = box->count() - 1;
    }
    // Showing the store's value is not a choice by the user, so the box announces no index change
    // for it.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

void setTone(QWidget* widget, const char* tone)
{
    // A widget without the property yields an empty string here, so its first tone is applied.
    // Later calls with the same tone skip the costly restyling.
    if (widget->property("tone").toString() == QLatin1String(tone))
        return;
    widget->setProperty("tone", tone);
    // Style sheet rules that select on a property are not evaluated again when it changes;
    // removing and reapplying the style makes the new tone visible.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// The subscription is the last member of the class, so it is destroyed first and the listener's
// other members outlive it.
StoragePage::StoragePage(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_subscription(core.store(), [this](const StoreChange& change) {
        // The cache lives in memory, so its changes redraw the figures at once and never trigger a
        // measurement of the folder.
        if (change.section == Section::ResponseBodyCache)
            refreshCache(m_core.store().state().responseBodyCache);
        else if (isPersisted(change.section))
            m_measureLater->start();
    })
{
    // The state is written shortly after each change; measuring waits for the write.
    m_measureLater = new QTimer(this);
    m_measureLater->setSingleShot(true);
    // Starting a running timer restarts it, so a burst of changes leads to one measurement, 500 ms
    // after the last of them.
    m_measureLater->setInterval(500);
    connect(m_measureLater, &QTimer::timeout, this, &StoragePage::measureStorage);

    QVBoxLayout* layout = settings::scrollingContent(this, QStringLiteral("storagePage"));
    layout->addWidget(buildCache());
    layout->addWidget(buildLocalStorage());
    layout->addWidget(buildClearData());
    layout->addStretch();
    // Both calls write into widgets created by the build methods above, whose pointers are null
    // until then. They also give the page its first values, before any change arrives.
    refreshCache(core.store().state().responseBodyCache);
    measureStorage();
}

// Creates the cache controls without values; `refreshCache` fills them in. Handlers only dispatch,
// so what the page shows is what the store holds.
QWidget* StoragePage::buildCache()
{
    auto* block = new QWidget;
    auto* layout = form::column(12);
    block->setLayout(layout);
    layout->addWidget(settings::section(tr("Response Cache (Memory Only)"),
        tr("Response bodies are cached in memory for the Compare feature. Cache is cleared on app "
           "restart.")));
    // An empty column that keeps the alert's place between the heading and the switch;
    // `refreshCacheAlert` puts the box in and takes it out.
    m_alertSlot = form::column(0);
    layout->addLayout(m_alertSlot);

    auto* enabledRow = new QHBoxLayout;
    auto* enabledLabel = new QLabel(tr("Cache Response Bodies:"));
    enabledRow->addWidget(enabledLabel);
    m_cacheEnabled = new ToggleSwitch;
    m_cacheEnabled->setObjectName(QStringLiteral("cacheEnabledSwitch"));
    m_cacheEnabled->setToolTip(tr("Cached responses allow you to compare API responses from history"));
    enabledRow->addWidget(m_cacheEnabled);
    enabledRow->addStretch();
    layout->addLayout(enabledRow);

    // Both limits share one container so that they can be hidden together while caching is off.
    m_limits = new QWidget;
    auto* limits = new QHBoxLayout(m_limits);
    limits->setContentsMargins(0, 0, 0, 0);
    limits->setSpacing(8);
    limits->addWidget(new QLabel(tr("Max Cached Bodies:")));
    m_maxBodies = choices(QStringLiteral("maxCachedBodies"),
        { { QStringLiteral("5"), 5 }, { QStringLiteral("10"), 10 }, { QStringLiteral("20"), 20 },
            { QStringLiteral("50"), 50 } });
    m_maxBodies->setToolTip(tr("Maximum number of response bodies to keep. Oldest are evicted first."));
    limits->addWidget(m_maxBodies);
    limits->addSpacing(16);
    limits->addWidget(new QLabel(tr("Max Cache Size:")));
    m_maxBytes = choices(QStringLiteral("maxCacheSize"),
        { { tr("5 MB"), 5 * kMegabyte }, { tr("10 MB"), 10 * kMegabyte }, { tr("25 MB"), 25 * kMegabyte },
            { tr("50 MB"), 50 * kMegabyte } });
    m_maxBytes->setToolTip(
        tr("Maximum total size for cached bodies. Large responses are evicted first when limit is reached."));
    limits->addWidget(m_maxBytes);
    limits->addStretch();
    layout->addWidget(m_limits);

    QVBoxLayout* usageLayout = nullptr;
    QWidget* usage = settings::neutralBox(&usageLayout);
    auto* figures = new QHBoxLayout;
    m_cacheCount = new QLabel;
    m_cacheCount->setObjectName(QStringLiteral("cacheCount"));
    figures->addWidget(m_cacheCount, 1);
    m_cacheSize = new QLabel;
    m_cacheSize->setObjectName(QStringLiteral("cacheSize"));
    m_cacheSize->setProperty("role", "secondary");
    figures->addWidget(m_cacheSize);
    usageLayout->addLayout(figures);
    m_cacheBar = new QProgressBar;
    m_cacheBar->setObjectName(QStringLiteral("cacheBar"));
    // The bar shows a percentage rather than bytes, so its range stays the same when the limit
    // changes.
    m_cacheBar->setRange(0, 100);
    m_cacheBar->setTextVisible(false);
    m_cacheBar->setFixedHeight(8);
    usageLayout->addWidget(m_cacheBar);
    layout->addWidget(usage);

    m_clearCache = button(tr("Clear Cache"), QStringLiteral("clearCacheButton"));
    layout->addWidget(m_clearCache, 0, Qt::AlignLeft);

    // The lambdas capture the store object that this reference names, not the local name, so they
    // may run after this method returns for as long as the store lives.
    Store& store = m_core.store();
    connect(m_cacheEnabled, &ToggleSwitch::clicked, this,
        [&store](bool on) { store.dispatch(ops::responseBodyCache::SetEnabled { on }); });
    // `activated` fires only when the user picks an item. Selecting a value from code during a
    // refresh therefore does not dispatch it back to the store.
    connect(m_maxBodies, &QComboBox::activated, this, [this, &store] {
        store.dispatch(
            ops::responseBodyCache::SetMaxCachedBodies { int(m_maxBodies->currentData().toLongLong()) });
    });
    connect(m_maxBytes, &QComboBox::activated, this, [this, &store] {
        store.dispatch(ops::responseBodyCache::SetMaxCacheBytes { m_maxBytes->currentData().toLongLong() });
    });
    connect(m_clearCache, &QPushButton::clicked, this,
        [&store] { store.dispatch(ops::responseBodyCache::ClearCache {}); });
    return block;
}

// The location is read once, when the page is built; the usage label stays blank until
// `measureStorage` sets its text.
QWidget* StoragePage::buildLocalStorage()
{
    auto* block = new QWidget;
    auto* layout = form::column(10);
    block->setLayout(layout);
    layout->addWidget(settings::section(tr("Local Storage (Persisted)"),
        tr("Collections, environments, and history metadata are stored locally.")));

    auto* location = new QHBoxLayout;
    location->addWidget(new QLabel(tr("Location:")));
    const QString folder = storageFolder(m_core.dataDir());
    // An empty folder means there is no data folder, and the label then shows a plain remark in
    // the secondary role instead of a path.
    auto* path = new QLabel(folder.isEmpty() ? tr("Not stored on disk") : QDir::toNativeSeparators(folder));
    path->setObjectName(QStringLiteral("storageLocation"));
    path->setProperty("role", folder.isEmpty() ? "secondary" : "mono");
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    location->addWidget(path, 1);
    layout->addLayout(location);

    auto* usage = new QHBoxLayout;
    usage->addWidget(new QLabel(tr("Storage Usage:")));
    m_storageSize = new QLabel;
    m_storageSize->setObjectName(QStringLiteral("storageUsage"));
    m_storageSize->setProperty("role", "secondary");
    usage->addWidget(m_storageSize, 1);
    layout->addLayout(usage);

    auto* buttons = new QHBoxLayout;
    auto* backupButton = button(tr("Backup"), QStringLiteral("backupButton"));
    auto* restoreButton = button(tr("Restore"), QStringLiteral("restoreButton"));
    buttons->addWidget(backupButton);
    buttons->addWidget(restoreButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(backupButton, &QPushButton::clicked, this, &StoragePage::backup);
    connect(restoreButton, &QPushButton::clicked, this, &StoragePage::restore);
    return block;
}

// Both buttons lead to methods that ask before they delete anything.
QWidget* StoragePage::buildClearData()
{
    auto* block = new QWidget;
    auto* layout = form::column(10);
    block->setLayout(layout);
    layout->addWidget(settings::section(tr("Clear Data"), tr("This action cannot be undone.")));
    auto* buttons = new QHBoxLayout;
    auto* all = button(tr("Clear All Data"), QStringLiteral("clearAllDataButton"), "danger");
    auto* history = button(tr("Clear History Only"), QStringLiteral("clearHistoryButton"));
    buttons->addWidget(all);
    buttons->addWidget(history);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, &StoragePage::clearAll);
    connect(history, &QPushButton::clicked, this, &StoragePage::clearHistory);
    return block;
}

// The division is done in floating point to keep the fraction: 1572864 bytes give "1.50".
QString StoragePage::megabytes(std::int64_t bytes)
{
    return QString::number(double(bytes) / double(kMegabyte), 'f', 2);
}

// Redraws the whole cache part from one state, so it can be called after any cache change without
// knowing what changed.
void StoragePage::refreshCache(const ResponseBodyCacheState& cache)
{
    refreshCacheAlert(cache);
    m_cacheEnabled->setChecked(cache.enabled);
    m_limits->setVisible(cache.enabled);
    // The labels passed here are used only for a limit that is not on offer; a limit of 1572864
    // bytes would appear as "1.50 MB".
    select(m_maxBodies, cache.maxCachedBodies, QString::number(cache.maxCachedBodies));
    select(m_maxBytes, cache.maxCacheBytes, tr("%1 MB").arg(megabytes(cache.maxCacheBytes)));

    const int count = int(cache.cacheOrder.size());
    m_cacheCount->setText(count == 1
            ? tr("%1 response cached (max %2)").arg(count).arg(cache.maxCachedBodies)
            : tr("%1 responses cached (max %2)").arg(count).arg(cache.maxCachedBodies));
    // Integer division gives whole megabytes, so an offered limit of 25 MB reads "25", while the
    // used size keeps two decimals.
    const qint64 maxMegabytes = cache.maxCacheBytes / kMegabyte;
    m_cacheSize->setText(tr("%1 MB / %2 MB").arg(megabytes(cache.currentCacheBytes)).arg(maxMegabytes));
    // A limit of zero or less counts as an empty cache, which avoids dividing by zero.
    const double fill
        = cache.maxCacheBytes > 0 ? double(cache.currentCacheBytes) / double(cache.maxCacheBytes) : 0.0;
    // Rounded and capped for the bar: 9 MB of 10 MB gives 90, and 12 MB of 10 MB gives 100 rather
    // than 120.
    m_cacheBar->setValue(int(std::min<long>(std::lround(fill * 100), 100)));
    // The tone follows the unrounded fill. At 0.996 the bar already stands at 100 but keeps the
    // warning tone, as only 1.0 and above count as an error.
    setTone(m_cacheBar, fill >= 1.0 ? "error" : fill >= kAlmostFull ? "warning" : "primary");
    m_clearCache->setEnabled(count > 0);
}

// Shows no alert below 80 %, an informational one from there and a warning once the limit is
// reached. With 8.5 MB of 10 MB the fill is 0.85, so the title says almost full and the text reads
// "8.50 MB of 10 MB".
void StoragePage::refreshCacheAlert(const ResponseBodyCacheState& cache)
{
    const double fill
        = cache.maxCacheBytes > 0 ? double(cache.currentCacheBytes) / double(cache.maxCacheBytes) : 0.0;
    QString key;
    QString title;
    QString text;
    if (fill >= kAlmostFull) {
        const bool full = fill >= 1.0;
        title = full ? tr("Response cache is full") : tr("Response cache is almost full");
        text = tr("Cache size: %1 MB of %2 MB. %3")
                   .arg(megabytes(cache.currentCacheBytes))
                   .arg(cache.maxCacheBytes / kMegabyte)
                   .arg(full ? tr("Oldest responses will be evicted automatically.")
                             : tr("Consider clearing old responses to free up space."));
        // The key is all the visible wording; it stays empty when no alert is due.
        key = title + text;
    }
    // Refreshes come with each cache change, so an alert whose wording is the same is left in
    // place instead of being rebuilt.
    if (key == m_alertKey)
        return;
    m_alertKey = key;
    delete m_alert;
    m_alert = nullptr;
    if (key.isEmpty())
        return;
    m_alert = form::box(fill >= 1.0 ? QStringLiteral("warning") : QStringLiteral("info"), title, text,
        QStringLiteral("cacheAlert"));
    auto* clear = button(tr("Clear Cache"), QStringLiteral("alertClearCacheButton"), "danger");
    m_alert->layout()->addWidget(clear);
    // The alignment can only be set once the button is in the layout; it keeps the button at its
    // own width.
    m_alert->layout()->setAlignment(clear, Qt::AlignLeft);
    connect(clear, &QPushButton::clicked, this,
        [this] { m_core.store().dispatch(ops::responseBodyCache::ClearCache {}); });
    m_alertSlot->addWidget(m_alert);
}

// Walks the folder on the calling thread, so the time it takes grows with the number of files. A
// missing folder, an empty one and no data folder at all give the same text.
void StoragePage::measureStorage()
{
    const std::optional<FolderUsage> usage = measureFolder(storageFolder(m_core.dataDir()));
    if (!usage) {
        m_storageSize->setText(tr("Nothing stored yet"));
        return;
    }
    m_storageSize->setText(usage->files == 1
            ? tr("%1 MB in 1 file").arg(megabytes(usage->bytes))
            : tr("%1 MB in %2 files").arg(megabytes(usage->bytes)).arg(usage->files));
}

// Saves the state as it is in the store now, so changes still waiting to be written to disk are
// included.
void StoragePage::backup()
{
    Notifier& notifier = m_core.notifier();
    // The ISO form puts the year first, so backups sorted by name are also sorted by day.
    const QString name
        = QStringLiteral("brindlet-backup-%1.json").arg(QDate::currentDate().toString(Qt::ISODate));
    // Before `::` the compiler looks only for namespaces and types, so `backup::` means the
    // namespace although this class has a method of that name.
    const auto saved
        = FileSaver::saveText(this, QString::fromStdString(backup::stateText(m_core.store().state())), name,
            QStringLiteral("application/json"));
    // There are three outcomes: an error is reported, a path is confirmed, and a success without a
    // path ends silently.
    if (!saved)
        notifier.notify({ NoticeKind::Error, saved.error().message });
    else if (*saved)
        notifier.notify({ NoticeKind::Success,
            tr("Backup saved to \"%1\"").arg(QDir::toNativeSeparators(**saved)).toStdString() });
}

// Reads and decodes the file before asking, so an unusable file is reported without a pointless
// question and nothing in the store changes until the user agrees.
void StoragePage::restore()
{
    Notifier& notifier = m_core.notifier();
    const std::optional<QString> path = FilePicker::chooseFile(this, tr("Restore Backup"));
    if (!path)
        return;
    const QString fileName = QFileInfo(*path).fileName();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier.notify({ NoticeKind::Error,
            tr("Could not read \"%1\": %2").arg(fileName, file.errorString()).toStdString() });
        return;
    }
    Result<PersistedSections> sections = backup::readState(file.readAll().toStdString());
    if (!sections) {
        notifier.notify({ NoticeKind::Error,
            tr("\"%1\" is not a Brindlet backup: %2")
                .arg(fileName, QString::fromStdString(sections.error().message))
                .toStdString() });
        return;
    }
    if (!ConfirmDialog::ask(this, tr("Restore Backup"),
            tr("Replace all collections, environments, history and preferences with the backup \"%1\"? "
               "This action cannot be undone.")
                .arg(fileName),
            tr("Restore")))
        return;
    // The sections are moved out, so `sections` must not be read after this call.
    backup::loadState(m_core.store(), m_core.workspace(), std::move(*sections));
    notifier.notify({ NoticeKind::Success, tr("Backup restored").toStdString() });
}

// The page is not refreshed here: the changes made in the store reach it through the subscription.
void StoragePage::clearAll()
{
    if (!ConfirmDialog::ask(this, tr("Clear All Data"),
            tr("Delete all collections, environments, history, saved requests and cookies? "
               "This action cannot be undone."),
            tr("Clear")))
        return;
    backup::clearAllData(m_core.store(), m_core.workspace());
    m_core.notifier().notify({ NoticeKind::Success, tr("All data cleared").toStdString() });
}

void StoragePage::clearHistory()
{
    if (!ConfirmDialog::ask(this, tr("Clear History"),
            tr("Delete every history entry and its cached response? This action cannot be undone."),
            tr("Clear")))
        return;
    // The qualifier is needed because the plain name would find this method instead of the
    // function that does the clearing.
    backup::clearHistory(m_core.store());
    m_core.notifier().notify({ NoticeKind::Success, tr("History cleared").toStdString() });
}

} // namespace brindlet
