#include "ui/workspace/WorkspaceFolderWatcher.h"

#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"

#include <QDirIterator>
#include <QSet>

namespace brindlet {

WorkspaceFolderWatcher::WorkspaceFolderWatcher(AppCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // Folders made or removed by the change are watched, or no longer, from now on.
        rewatch();
        m_core.workspace().onFolderChanged();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorkspaceFolderWatcher::onChanged);
    // A sync or save may add or remove folders; a link or unlink changes the folder itself.
    m_subscription = core.store().subscribe([this](const StoreChange& change) {
        if (change.section == Section::WorkspaceSync)
            rewatch();
    });
    rewatch();
}

WorkspaceFolderWatcher::~WorkspaceFolderWatcher()
{
    m_core.store().unsubscribe(m_subscription);
}

void WorkspaceFolderWatcher::onChanged()
{
    m_settle.start();
}

void WorkspaceFolderWatcher::rewatch()
{
    const auto& linked = m_core.store().state().workspaceSync.linkedWorkspace;
    const QString folder = linked ? QString::fromStdString(linked->path) : QString();
    QSet<QString> wanted;
    if (!folder.isEmpty()) {
        wanted.insert(folder);
        // Git's own folder changes on every command and says nothing about the workspace.
        const QString git = folder + QStringLiteral("/.git");
        QDirIterator below(
            folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (below.hasNext()) {
            const QString path = below.next();
            if (path != git && !path.startsWith(git + QLatin1Char('/')))
                wanted.insert(path);
        }
    }
    const QStringList watchedList = m_watcher.directories();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    if (const QSet<QString> gone = watched - wanted; !gone.isEmpty())
        m_watcher.removePaths(gone.values());
    if (const QSet<QString> added = wanted - watched; !added.isEmpty())
        m_watcher.addPaths(added.values());
    if (folder != m_folder)
        m_settle.stop();
    m_folder = folder;
}

} // namespace brindlet
