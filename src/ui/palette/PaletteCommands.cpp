/*
 * Filters the palette's commands by a typed query and turns the matches into palette items.
 * Matches keep the order of the input and are not ranked; a blank query finds nothing.
 */
#include "ui/palette/PaletteCommands.h"

#include <QStringList>

#include <algorithm>

namespace brindlet {

std::vector<PaletteItem> matchPaletteCommands(
    const std::vector<PaletteCommand>& commands, const QString& query)
{
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<PaletteItem> found;
    if (words.isEmpty())
        return found;
    for (const PaletteCommand& command : commands) {
        // The space keeps a word from matching across the end of the name and the start of the
        // keywords. Words may match in any order: "req send" finds "Send Request".
        const QString haystack = command.name + QLatin1Char(' ') + command.keywords;
        const bool all = std::all_of(words.begin(), words.end(),
            [&haystack](const QString& word) { return haystack.contains(word, Qt::CaseInsensitive); });
        if (all) {
            PaletteItem item;
            item.id = command.id;
            item.type = PaletteItemType::Command;
            item.name = command.name.toStdString();
            item.icon = command.icon.toStdString();
            found.push_back(std::move(item));
        }
    }
    return found;
}

} // namespace brindlet
