#include "ui/editor/FilePicker.h"

#include <QFileDialog>

namespace brindlet {

std::optional<QString> FilePicker::s_nextFileName;

std::optional<QString> FilePicker::chooseFile(QWidget* parent, const QString& title, const QString& filter)
{
    QString path;
    if (s_nextFileName)
        path = *std::exchange(s_nextFileName, std::nullopt);
    else
        path = QFileDialog::getOpenFileName(parent, title, {}, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void FilePicker::setNextFileName(const QString& path) { s_nextFileName = path; }

} // namespace brindlet
