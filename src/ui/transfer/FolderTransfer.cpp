/*
 * Moves the workspace between the store and a folder. Both directions ask for a folder, hand the
 * reading or writing to a background run, and report the result in a second function that gets it
 * when the work is done. Only that second function touches the store or the notifier, so the work
 * itself depends on nothing but what it captured. A cancelled folder choice ends the operation
 * without a notice.
 */
#include "ui/transfer/FolderTransfer.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceFiles.h"
#include "core/workspace/WorkspaceReader.h"
#include "core/workspace/WorkspaceWriter.h"
#include "ui/AppCore.h"
#include "ui/transfer/Background.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace brindlet {

namespace {

// Three states: unset means ask the user, a path answers the next choice, and an empty path counts
// as a cancel.
std::optional<QString> s_nextFolder;

// These are free functions without a QObject to supply a translation context, so the context is
// named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::transfer", text);
}

std::optional<std::string> chooseFolder(QWidget* parent, const QString& title)
{
    // The exchange takes the prepared answer and clears it in one step, so it serves a single call
    // and the next one opens the real dialog again. Cancelling that dialog also gives an empty
    // path.
    const QString path = s_nextFolder ? *std::exchange(s_nextFolder, std::nullopt)
                                      : QFileDialog::getExistingDirectory(parent, title);
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

// File access goes through the core's commands. The lambda holds them by reference, so they must
// outlive any work that uses the returned object.
WorkspaceFiles filesOf(AppCore& core)
{
    return WorkspaceFiles([&commands = core.commands()](std::string_view name, const Json& args) {
        return commands.invoke(name, args);
    });
}

void notify(AppCore& core, NoticeKind kind, const QString& message)
{
    core.notifier().notify(Notice(kind, message.toStdString()));
}

} // namespace

void setNextWorkspaceFolder(const QString& path) { s_nextFolder = path; }

void importWorkspaceFolder(AppCore& core, QWidget* parent)
{
    const auto folder = chooseFolder(parent, tr("Select Workspace Folder to Import"));
    if (!folder)
        return;
    // The reader is built inside the work from captured values, so nothing on this function's
    // stack is needed after it returns.
    runInBackground(
        parent, [files = filesOf(core), folder = *folder] { return WorkspaceReader(files).import(folder); },
        [&core](WorkspaceImportResult result) {
            if (!result.success) {
                notify(core, NoticeKind::Error, QString::fromStdString(result.error.value_or("Import failed")));
                return;
            }
            // Upsert adds to the workspace or updates it, and does not clear out what the folder
            // lacks. An empty list is not dispatched at all.
            if (!result.collections.empty())
                core.store().dispatch(ops::collection::ApplyCollectionsSnapshot {
                    std::move(result.collections), SnapshotMode::Upsert });
            if (!result.environments.empty())
                core.store().dispatch(ops::environment::ApplyEnvironmentsSnapshot {
                    std::move(result.environments), SnapshotMode::Upsert });
            // The counts come from the result's statistics, because the lists themselves have been
            // moved into the store by now.
            notify(core, NoticeKind::Success,
                tr("Workspace \"%1\" has been imported: %2 collections, %3 requests, %4 environments")
                    .arg(QString::fromStdString(result.workspaceName))
                    .arg(result.stats.collections)
                    .arg(result.stats.requests)
                    .arg(result.stats.environments));
            // Warnings do not undo the import; each becomes a notice of its own after the success
            // message.
            for (const std::string& warning : result.warnings)
                notify(core, NoticeKind::Warning, QString::fromStdString(warning));
        });
}

void exportWorkspaceFolder(AppCore& core, QWidget* parent)
{
    const auto folder = chooseFolder(parent, tr("Select Export Folder"));
    if (!folder)
        return;
    const State& state = core.store().state();
    WorkspaceExportOptions options;
    options.workspaceName = "Brindlet Export";
    // The collections and environments are captured as copies, taken here before the work starts.
    // Edits made in the meantime therefore neither disturb the writer nor reach the exported
    // files. The time is also read here, once for the whole export.
    runInBackground(
        parent,
        [files = filesOf(core), now = core.executor().nowMs(), collections = state.collection.collections,
            environments = state.environment.environments, folder = *folder, options] {
            return WorkspaceWriter(files, now).exportWorkspaceToFolder(collections, environments, folder, options);
        },
        [&core](WorkspaceExportResult result) {
            if (!result.success) {
                notify(core, NoticeKind::Error, QString::fromStdString(result.error.value_or("Export failed")));
                return;
            }
            notify(core, NoticeKind::Success,
                tr("Exported %1 collections and %2 environments to %3")
                    .arg(result.stats.collections)
                    .arg(result.stats.environments)
                    .arg(QString::fromStdString(result.path)));
        });
}

} // namespace brindlet
