/*
 * Works out where the state is stored and how much disk space its files take, answering with empty
 * values when there is nothing to point at or count.
 */
#include "ui/settings/StorageFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace brindlet {

QString storageFolder(const std::optional<std::string>& dataDir)
{
    if (!dataDir)
        return {};
    return QDir(QString::fromStdString(*dataDir)).filePath(QStringLiteral("storage"));
}

std::optional<FolderUsage> measureFolder(const QString& folder)
{
    // Qt reads an empty path as the current directory.
    if (folder.isEmpty())
        return std::nullopt;
    FolderUsage usage;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        usage.bytes += files.nextFileInfo().size();
        ++usage.files;
    }
    if (usage.files == 0)
        return std::nullopt;
    return usage;
}

} // namespace brindlet
