#pragma once

#include "core/runtime/Notifier.h"
#include "ui/environments/EditEnvironmentDialog.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class QWidget;

namespace brindlet {

class AppCore;
struct Environment;
struct TextMap;

/// Everything the environments panel does to the store, with its checks, dialogs and messages.
/// Variable actions act on the active environment, as the Variables tab shows it.
class EnvironmentActions final : public QObject {
    Q_OBJECT
public:
    /// Dialogs open over `dialogParent`.
    EnvironmentActions(AppCore& core, QWidget* dialogParent);

    void setActive(const QString& environmentId);
    /// Asks first, then deletes; the store picks the next active environment.
    void deleteEnvironment(const QString& environmentId);
    /// Opens "Edit Environment" for the environment, or for a new one without an id.
    void edit(const std::optional<QString>& environmentId);
    /// Opens "Add Variable", or "Edit Variable" for the variable `name` of the active environment.
    void editVariable(const std::optional<QString>& name);
    void deleteVariable(const QString& name);
    void copyReference(const QString& name);
    /// Asks for a .env file and reads it into the active environment.
    void importEnvFile();
    /// Checks a .env text and opens "Import Environment Variables" for its variables.
    void importEnvText(const QString& text);
    void exportEnvFile();

    /// The checks and dispatch of the edit dialog; answers whether the dialog may close.
    bool submitEdit(
        const std::optional<std::string>& environmentId, const QString& name, EditEnvironmentChoice choice);
    /// The same for the variable dialog; `oldName` is the name of the variable being edited.
    bool submitVariable(const std::optional<QString>& oldName, const QString& name, const QString& value);
    /// Merges `variables` into the active environment; answers whether the dialog may close.
    bool submitImport(const TextMap& variables, bool overwrite);

Q_SIGNALS:
    /// "Manage Variables →" was chosen: the Variables tab should show.
    void variablesTabRequested();

private:
    const Environment* environment(const std::string& id) const;
    const Environment* active() const;
    void writeExport(const Environment& environment);
    void notify(NoticeKind kind, const QString& message);

    AppCore& m_core;
    QPointer<QWidget> m_dialogParent;
};

} // namespace brindlet
