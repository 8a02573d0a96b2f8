#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace brindlet {

class AppCore;

/// Watches the linked workspace folder so that a change made outside the program (a `git pull`
/// in a terminal) is read back within a second, without waiting for the window to gain focus.
/// It watches the folders only: files are replaced by renaming, as the program, Git and most
/// editors write them, which changes their folder; watching every file would spend one kernel
/// watch per request. A burst of changes is read once, shortly after it ends.
class WorkspaceFolderWatcher final : public QObject {
    Q_OBJECT
public:
    /// `core` must outlive this object.
    explicit WorkspaceFolderWatcher(AppCore& core, QObject* parent = nullptr);
    ~WorkspaceFolderWatcher() override;

    static constexpr int kSettleMs = 250;

private:
    void rewatch();
    void onChanged();

    AppCore& m_core;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_folder;
    std::uint64_t m_subscription = 0;
};

} // namespace brindlet
