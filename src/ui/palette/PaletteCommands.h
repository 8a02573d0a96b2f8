#pragma once

#include "ui/palette/PaletteSearch.h"

#include <QString>

#include <functional>
#include <vector>

namespace brindlet {

/// Something the search palette can do besides opening a record: "New Request", "Toggle Theme".
struct PaletteCommand {
    std::string id;
    QString name;
    /// The bundled icon of its row.
    QString icon;
    /// Other words it is found by ("dark light" for the theme).
    QString keywords;
    std::function<void()> run;
};

/// The commands as things are now: there is one per environment and per collection.
using PaletteCommandSource = std::function<std::vector<PaletteCommand>()>;

/// The commands that have every word of `query` in their name or keywords, case aside, as
/// palette rows in their order; none for a blank query.
std::vector<PaletteItem> matchPaletteCommands(
    const std::vector<PaletteCommand>& commands, const QString& query);

} // namespace brindlet
