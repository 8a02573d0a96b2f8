#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace brindlet {

/// The native folder picker: one folder, with a title. Gives its absolute path with "/"
/// separators, or nothing when the user cancels.
std::optional<QString> chooseFolder(QWidget* parent, const QString& title);

/// Tests answer the next `chooseFolder` with `folder` (nothing: a cancel) instead of showing it.
void setNextChosenFolder(std::optional<QString> folder);

} // namespace brindlet
