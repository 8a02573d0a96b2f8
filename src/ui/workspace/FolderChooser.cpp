/*
 * Asks for a folder with the system's dialog unless an answer has been stored beforehand; a stored
 * answer serves one call and is then cleared.
 */
#include "ui/workspace/FolderChooser.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace brindlet {

namespace {

struct NextAnswer {
    // Separate from `folder` because an empty folder is a valid answer too: a cancel.
    bool set = false;
    std::optional<QString> folder;
};

NextAnswer& nextAnswer()
{
    static NextAnswer answer;
    return answer;
}

} // namespace

std::optional<QString> chooseFolder(QWidget* parent, const QString& title)
{
    if (NextAnswer& next = nextAnswer(); next.set) {
        next.set = false;
        return std::exchange(next.folder, std::nullopt);
    }
    const QString folder = QFileDialog::getExistingDirectory(parent, title);
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::fromNativeSeparators(folder);
}

void setNextChosenFolder(std::optional<QString> folder)
{
    nextAnswer() = { true, std::move(folder) };
}

} // namespace brindlet
