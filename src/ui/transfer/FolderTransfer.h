#pragma once

// The whole workspace to and from a folder laid out for version control: a folder picker, then
// the core's workspace reader or writer off the GUI thread, and a notice of the outcome. These
// are what the "Folder (Git)" tabs lead to.

#include <QString>

#include <optional>

class QWidget;

namespace brindlet {

class AppCore;

/// Picks a workspace folder and adds its collections and environments (matched by id).
void importWorkspaceFolder(AppCore& core, QWidget* parent);
/// Picks a folder and writes the workspace into "brindlet-export" inside it.
void exportWorkspaceFolder(AppCore& core, QWidget* parent);

/// Tests answer the next folder picker with `path`; an empty path cancels it.
void setNextWorkspaceFolder(const QString& path);

} // namespace brindlet
