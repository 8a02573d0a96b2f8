/*
 * Carries out what the user asks of environments and their variables: it opens the dialogs, checks
 * the answers, dispatches store operations and reports results as notices. Most dialogs open
 * without blocking and answer later through a callback, so the callbacks hold copies of ids, names
 * and variables and look the environment up again in the store when they run. A callback's bool
 * tells its dialog whether the input was accepted. Import runs from file to text to a merge into
 * the active environment; export checks for sensitive names first and then writes.
 */
#include "ui/environments/EnvironmentActions.h"

#include "core/formats/EnvFile.h"
#include "core/state/Logger.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/ConfirmDialog.h"
#include "ui/FileSaver.h"
#include "ui/editor/FilePicker.h"
#include "ui/environments/EnvironmentMessages.h"
#include "ui/environments/EnvironmentNames.h"
#include "ui/environments/ExportWarningDialog.h"
#include "ui/environments/ImportVariablesDialog.h"
#include "ui/environments/VariableDialog.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace brindlet {

namespace msg = environmentMessages;

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Returns at once with the dialog still open. The dialog deletes itself on closing, so callers
// must not keep the pointer.
template <typename Dialog> void openDialog(Dialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace

EnvironmentActions::EnvironmentActions(AppCore& core, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_core(core)
    , m_dialogParent(dialogParent)
{
}

void EnvironmentActions::notify(NoticeKind kind, const QString& message)
{
    m_core.notifier().notify(Notice(kind, message.toStdString()));
}

// The result points into the store's state and is null for an unknown id. Use it only up to the
// next dispatch, which may change that state, and copy whatever is needed later.
const Environment* EnvironmentActions::environment(const std::string& id) const
{
    for (const Environment& candidate : m_core.store().state().environment.environments) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

const Environment* EnvironmentActions::active() const
{
    return activeEnvironment(m_core.store().state().environment);
}

void EnvironmentActions::setActive(const QString& environmentId)
{
    m_core.store().dispatch(ops::environment::SetActiveEnvironment { environmentId.toStdString() });
}

// The question is asked first and its answer awaited here; anything but a yes leaves the store
// untouched.
void EnvironmentActions::deleteEnvironment(const QString& environmentId)
{
    if (!ConfirmDialog::ask(m_dialogParent, tr("Delete Environment"),
            tr("Are you sure you want to delete this environment? This action cannot be undone."),
            tr("Delete")))
        return;
    m_core.store().dispatch(ops::environment::DeleteEnvironment { environmentId.toStdString() });
}

// Without an id the dialog starts a new environment, with a suggested name and no variables. An id
// that is no longer in the store opens nothing.
void EnvironmentActions::edit(const std::optional<QString>& environmentId)
{
    std::optional<std::string> id;
    QString name = nextEnvironmentName(m_core.store().state().environment);
    TextMap variables;
    if (environmentId) {
        const Environment* found = environment(environmentId->toStdString());
        if (found == nullptr)
            return;
        id = found->id;
        name = qs(found->name);
        variables = found->variables;
    }
    // The callback keeps its own copy of the id, since it runs after this method has returned.
    openDialog(new EditEnvironmentDialog(
        name, variables,
        [this, id](
            const QString& typed, EditEnvironmentChoice choice) { return submitEdit(id, typed, choice); },
        m_dialogParent));
}

// Creates or renames, depending on whether an id was given, and answers whether the dialog may
// close.
bool EnvironmentActions::submitEdit(
    const std::optional<std::string>& environmentId, const QString& name, EditEnvironmentChoice choice)
{
    const bool manage = choice == EditEnvironmentChoice::ManageVariables;
    // A name of blanks is no name.
    const QString trimmed = name.trimmed();
    // With a blank name, OK is refused and the dialog stays open, while the link closes it and
    // goes to the variables without saving anything.
    if (trimmed.isEmpty()) {
        if (manage)
            Q_EMIT variablesTabRequested();
        return manage;
    }
    Store& store = m_core.store();
    if (environmentNameTaken(store.state().environment, trimmed, environmentId)) {
        notify(NoticeKind::Error, msg::environmentExists(trimmed));
        return false;
    }
    std::string id;
    if (!environmentId) {
        store.dispatch(ops::environment::AddEnvironment { trimmed.toStdString(), {} });
        // The new id is read from the end of the list, which relies on the dispatch having
        // appended the environment by the time it returns.
        id = store.state().environment.environments.back().id;
    } else if (const Environment* current = environment(*environmentId)) {
        // Only the name is the dialog's: variables changed meanwhile (a folder sync) stay.
        id = current->id;
        // An unchanged name dispatches nothing.
        if (current->name != trimmed.toStdString()) {
            Environment renamed = *current;
            renamed.name = trimmed.toStdString();
            store.dispatch(ops::environment::UpdateEnvironment { std::move(renamed) });
        }
    }
    if (manage) {
        // The id is still empty when the environment was deleted while the dialog was open; then
        // there is nothing to activate, but the variables are shown all the same.
        if (!id.empty())
            store.dispatch(ops::environment::SetActiveEnvironment { id });
        Q_EMIT variablesTabRequested();
    }
    return true;
}

// Without a name the dialog adds a variable. With one, it opens only if the active environment
// still has that variable, and starts from its value.
void EnvironmentActions::editVariable(const std::optional<QString>& name)
{
    QString value;
    if (name) {
        const Environment* current = active();
        const std::string* found
            = current != nullptr ? current->variables.find(name->toStdString()) : nullptr;
        if (found == nullptr)
            return;
        value = qs(*found);
    }
    openDialog(new VariableDialog(
        name.has_value(), name.value_or(QString()), value,
        [this, name](const QString& newName, const QString& newValue) {
            return submitVariable(name, newName, newValue);
        },
        m_dialogParent));
}

// Works on the environment that is active when the dialog is submitted. An empty name or value is
// refused, as is having no active environment.
bool EnvironmentActions::submitVariable(
    const std::optional<QString>& oldName, const QString& name, const QString& value)
{
    const Environment* current = active();
    if (current == nullptr || name.isEmpty() || value.isEmpty())
        return false;
    // The old name identifies the variable to change, so the same operation covers a new value and
    // a rename.
    if (oldName) {
        m_core.store().dispatch(ops::environment::UpdateVariable {
            current->id, oldName->toStdString(), name.toStdString(), value.toStdString() });
    } else {
        m_core.store().dispatch(
            ops::environment::AddVariable { current->id, name.toStdString(), value.toStdString() });
    }
    return true;
}

void EnvironmentActions::deleteVariable(const QString& name)
{
    if (const Environment* current = active())
        m_core.store().dispatch(ops::environment::DeleteVariable { current->id, name.toStdString() });
}

void EnvironmentActions::copyReference(const QString& name)
{
    QGuiApplication::clipboard()->setText(msg::reference(name));
    notify(NoticeKind::Success, msg::referenceCopied(name));
}

void EnvironmentActions::importEnvFile()
{
    const std::optional<QString> path = FilePicker::chooseFile(m_dialogParent, tr("Import from .env file"),
        tr("Environment files (*.env .env.* *.txt);;All files (*)"));
    // No path means the user cancelled, which needs no notice.
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The log gets the system's reason for the failure, while the user sees a general message.
        m_core.logger().error("Import error:", { file.errorString().toStdString() });
        notify(NoticeKind::Error, tr("Failed to parse .env file"));
        return;
    }
    importEnvText(QString::fromUtf8(file.readAll()));
}

// Two checks give two different notices: text that does not look like KEY=value pairs is an error,
// while text that passes but yields no variables is only a warning.
void EnvironmentActions::importEnvText(const QString& text)
{
    const std::string utf8 = text.toStdString();
    if (!looksLikeEnvText(utf8)) {
        notify(NoticeKind::Error, tr("Invalid .env file format. Expected KEY=value pairs."));
        return;
    }
    TextMap variables = parseEnvText(utf8);
    if (variables.empty()) {
        notify(NoticeKind::Warning, tr("No variables found in the .env file"));
        return;
    }
    // The callback holds its own copy of the parsed variables, because the local ones are gone by
    // the time the user answers.
    openDialog(new ImportVariablesDialog(
        variables, [this, variables](bool overwrite) { return submitImport(variables, overwrite); },
        m_dialogParent));
}

// The active environment is looked up only now, so a missing one is reported here and not before
// the dialog opens.
bool EnvironmentActions::submitImport(const TextMap& variables, bool overwrite)
{
    const Environment* current = active();
    if (current == nullptr) {
        notify(NoticeKind::Error, msg::selectEnvironmentFirst());
        return false;
    }
    EnvMerge merged = mergeEnvVariables(current->variables, variables, overwrite);
    // The merge result goes into a copy of the environment, so its id and name stay and the store
    // changes in a single operation.
    Environment updated = *current;
    updated.variables = std::move(merged.variables);
    m_core.store().dispatch(ops::environment::UpdateEnvironment { std::move(updated) });
    // Only the variables were moved out of the merge result, so its counts can still be read.
    notify(NoticeKind::Success, msg::variablesImported(merged.added, merged.updated, merged.skipped));
    return true;
}

void EnvironmentActions::exportEnvFile()
{
    const Environment* current = active();
    if (current == nullptr) {
        notify(NoticeKind::Error, msg::selectEnvironmentFirst());
        return;
    }
    if (current->variables.empty()) {
        notify(NoticeKind::Warning, tr("No variables to export"));
        return;
    }
    // Without sensitive names the file is written straight away; otherwise the warning dialog has
    // to be accepted first.
    const std::vector<std::string> sensitive = sensitiveVariableNames(current->variables);
    if (sensitive.empty()) {
        writeExport(*current);
        return;
    }
    // The export waits for the user's answer and writes what was asked about, whatever
    // changes in the meantime.
    auto* dialog = new ExportWarningDialog(sensitive, m_dialogParent);
    connect(dialog, &QDialog::accepted, this, [this, pending = *current] { writeExport(pending); });
    openDialog(dialog);
}

void EnvironmentActions::writeExport(const Environment& environment)
{
    DialogFileSaver saver(m_dialogParent);
    // Qualified because the member function of the same name would otherwise hide the free
    // function that does the writing.
    brindlet::exportEnvFile(
        environment.variables, envFileName(environment.name), m_core.executor().nowMs(), saver);
    // The saver ends in one of three ways: an error is shown, a path is confirmed, and success
    // without a path passes silently because no file was named.
    if (!saver.outcome) {
        notify(NoticeKind::Error, qs(saver.outcome.error().message));
        return;
    }
    // The notice shows the file name without its folders: "/tmp/dev.env" becomes "dev.env".
    if (const std::optional<QString>& path = *saver.outcome)
        notify(NoticeKind::Success,
            msg::exported(static_cast<int>(environment.variables.size()), QFileInfo(*path).fileName()));
}

} // namespace brindlet
