/*
 * Asks for one file through the native dialog, or hands back a path stored beforehand, and turns
 * an empty path into no answer.
 */
#include "ui/editor/FilePicker.h"

#include <QFileDialog>

namespace brindlet {

std::optional<QString> FilePicker::s_nextFileName;

std::optional<QString> FilePicker::chooseFile(QWidget* parent, const QString& title, const QString& filter)
{
    return answer([&] { return QFileDialog::getOpenFileName(parent, title, {}, filter); });
}

std::optional<QString> FilePicker::answer(const std::function<QString()>& ask)
{
    // The exchange empties the slot, so a stored path answers one call and the next one asks
    // again.
    const QString path = s_nextFileName ? *std::exchange(s_nextFileName, std::nullopt) : ask();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void FilePicker::setNextFileName(const QString& path)
{
    s_nextFileName = path;
}

} // namespace brindlet
