/*
 * Builds the export dialog and carries out its exports. The collection and environment tabs get
 * their behaviour as lambdas, which read the store anew for the list of items and the secret scan
 * and call back into the dialog to export. An export looks the item up by id, writes it in the
 * chosen format through a file saver, then turns the saver's outcome into a notice and a yes or no
 * on closing. The folder tab only leads on to another dialog. Both item tabs are refilled when the
 * dialog is shown, so it can be reused.
 */
#include "ui/transfer/ExportDialog.h"

#include "core/execution/BuiltInVariables.h"
#include "core/execution/CollectionScope.h"
#include "core/formats/CurlScripts.h"
#include "core/formats/EnvFile.h"
#include "core/formats/ImportFormats.h"
#include "core/formats/NativeFiles.h"
#include "core/formats/PostmanExport.h"
#include "core/formats/SecretScan.h"
#include "core/state/Logger.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/FileSaver.h"
#include "ui/transfer/ExportTab.h"
#include "ui/transfer/FolderTab.h"
#include "ui/transfer/TransferText.h"
#include "ui/workspace/ExportToFolderDialog.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

namespace {

// The cURL script with each placeholder replaced by its value in the active environment.
const QString kCurlResolved = QStringLiteral("curl-resolved");

// The summary counts only when the scan has flagged sensitive data. Otherwise the list is empty,
// which is what makes the tab hide its warning.
std::vector<std::string> findingsOf(const SecretScanResult& scan)
{
    return scan.hasSensitiveData ? scan.summary : std::vector<std::string> {};
}

// (id, name) of every collection or environment, in order.
template <typename Item>
std::vector<std::pair<std::string, std::string>> namesOf(const std::vector<Item>& list)
{
    // The id travels with the name because the tab shows the name but stores the id with each
    // entry, and the id is what later finds the item again.
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(list.size());
    for (const Item& item : list)
        names.emplace_back(item.id, item.name);
    return names;
}

// Returns a pointer into the state's own list, or null when no environment has this id. It holds
// no copy, so it must not be kept across a change to that list.
const Environment* findEnvironment(const EnvironmentState& state, const std::string& id)
{
    const auto found
        = std::ranges::find_if(state.environments, [&](const Environment& e) { return e.id == id; });
    return found == state.environments.end() ? nullptr : &*found;
}

} // namespace

// Wires up both item tabs and the folder tab. The lambdas capture the dialog and the core by
// reference or pointer, which holds because the tabs are children of the dialog and live no longer
// than it does.
ExportDialog::ExportDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(tr("Export"));
    setModal(true);
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    auto* title = new QLabel(tr("Export"));
    title->setProperty("role", "title");
    layout->addWidget(title);

    // The explicit reference return type matters: without it the lambda would return a copy of the
    // state, and the pointers looked up through it below would dangle at the end of their
    // statement. Calling it each time, rather than keeping a result, gives the tabs the current
    // state.
    const auto state = [&core]() -> const State& { return core.store().state(); };
    // The order of the braced values follows the members of ExportTab::Kind. The native format
    // stands first and is marked as recommended, and FormatChoice checks the first option by
    // default.
    m_collection = new ExportTab(
        { QStringLiteral("collectionExport"), tr("Choose collection to export"), tr("Select collection"),
            { { transfer::text(kFormatNativeCollection), tr("Brindlet Format (.json)"), true },
                { transfer::text(kFormatPostman), tr("Postman Collection v2.1 (.json)") },
                { transfer::text(kFormatCurl), tr("cURL commands (.sh)") },
                { kCurlResolved, tr("cURL commands with the active environment's values (.sh)") } },
            tr("Review before sharing. Other secrets may exist that weren't detected."),
            [state] { return namesOf(state().collection.collections); },
            [state](const std::string& id) {
                // The lookup can fail if the collection has gone since the list was filled. That
                // gives no findings here, and exportCollection() reports the missing item if an
                // export is tried.
                const Collection* collection = findCollection(state().collection, id);
                return collection ? findingsOf(scanCollectionForSecrets(*collection))
                                  : std::vector<std::string> {};
            },
            [this](const std::optional<std::string>& id, const QString& format) {
                return exportCollection(id, format);
            } });
    m_environment = new ExportTab(
        { QStringLiteral("environmentExport"), tr("Choose environment to export"), tr("Select environment"),
            { { transfer::text(kFormatNativeEnvironment), tr("Brindlet Format (.json)"), true },
                { transfer::text(kFormatPostman), tr("Postman Format (.json)") },
                { QStringLiteral("env"), tr("Environment file (.env)") } },
            tr("Environment variables often contain secrets. Review before sharing."),
            [state] { return namesOf(state().environment.environments); },
            [state](const std::string& id) {
                // As with collections, an id that no longer exists gives no findings rather than
                // an error.
                const Environment* environment = findEnvironment(state().environment, id);
                return environment ? findingsOf(scanEnvironmentForSecrets(*environment))
                                   : std::vector<std::string> {};
            },
            [this](const std::optional<std::string>& id, const QString& format) {
                return exportEnvironment(id, format);
            } });
    auto* folder = new FolderTab({ tr("Export for Git / Version Control"),
        tr("Export all your collections and environments to a folder structure that you can commit to Git "
           "for "
           "version control and team collaboration."),
        { tr("Each collection saved as a separate JSON file"), tr("Environments saved in their own folder"),
            tr("Perfect for Git commits and team sharing") },
        tr("Export to Folder"), tr("Choose a folder to save your collections and environments"),
        QStringLiteral("folderExport") });

    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("exportTabs"));
    tabs->addTab(m_collection, tr("Collection"));
    tabs->addTab(m_environment, tr("Environment"));
    tabs->addTab(folder, tr("Folder (Git)"));
    layout->addWidget(tabs);

    // A tab asks to close both on Cancel and after a successful export, so reject() is the ending
    // in either case and the dialog's result code does not tell them apart.
    connect(m_collection, &ExportTab::closeRequested, this, &ExportDialog::reject);
    connect(m_environment, &ExportTab::closeRequested, this, &ExportDialog::reject);
    connect(folder, &FolderTab::closeRequested, this, &ExportDialog::reject);
    // The folder export has its own dialog, over the window rather than over this one.
    connect(folder, &FolderTab::actionRequested, this, [this] {
        // The folder dialog gets this dialog's parent as its owner, since this one is closed
        // before the other opens.
        QWidget* owner = parentWidget();
        reject();
        ExportToFolderDialog::open(m_core, owner);
    });
}

// Refilling on show picks up items added, renamed or deleted while the dialog was closed, and
// scans the chosen item again. It runs before the base handler, so the tabs are current before the
// event is passed on.
void ExportDialog::showEvent(QShowEvent* event)
{
    m_collection->refresh();
    m_environment->refresh();
    QDialog::showEvent(event);
}

void ExportDialog::notify(NoticeKind kind, const QString& message)
{
    m_core.notifier().notify(Notice(kind, message.toStdString()));
}

// Returns true only when a file was written, which makes the tab request closing. On a missing
// choice, a failure or a cancelled save it returns false and the dialog stays open.
bool ExportDialog::exportCollection(const std::optional<std::string>& id, const QString& format)
{
    // The tab disables its Export button while nothing is chosen, so this is a second guard that
    // also keeps the dereference of the id below valid.
    if (!id) {
        notify(NoticeKind::Warning, tr("Please select a collection to export"));
        return false;
    }
    // The item is looked up again at export time, because the tab holds only an id and the
    // collection may have been removed since the list was filled.
    const Collection* collection = findCollection(m_core.store().state().collection, *id);
    if (collection == nullptr) {
        notify(NoticeKind::Error, tr("Collection not found"));
        return false;
    }
    // Each export gets its own saver, so the outcome read further down belongs to this run alone.
    DialogFileSaver saver(this);
    QString success;
    if (format == transfer::text(kFormatCurl) || format == kCurlResolved) {
        const BuiltInVariables builtIns(m_core.executor());
        // Holds a filled-in copy only for the resolved choice; plain cURL leaves it empty and
        // exports the stored collection with its placeholders. The copy is a named local so that
        // it outlives the export call, and the collection in the store is not altered.
        const std::optional<Collection> resolved = format == kCurlResolved
            ? std::optional(withResolvedRequests(
                *collection, activeEnvironment(m_core.store().state().environment), builtIns))
            : std::nullopt;
        // A false result is taken to mean that there was nothing to write, so the method returns
        // before it consults the saver's outcome.
        if (!exportCollectionToCurl(resolved ? *resolved : *collection, saver)) {
            notify(NoticeKind::Warning,
                tr("Collection \"%1\" has no requests to export").arg(transfer::text(collection->name)));
            return false;
        }
        success = tr("Collection exported as cURL commands");
    } else if (format == transfer::text(kFormatPostman)) {
        saver.save(postmanCollectionFile(*collection));
        success = tr("Collection exported as a Postman collection");
    } else {
        // This branch takes whatever is neither cURL nor Postman, so a new format needs its own
        // branch above or it would be written as the native file.
        exportCollectionFile(*collection, m_core.executor().nowMs(), saver);
        success = tr("Collection exported as Brindlet format");
    }
    // The outcome has two layers: an error when saving failed, otherwise a flag that is false when
    // the user cancelled. The error must be tested first, since the flag exists only without one.
    // The detail goes to the log and the user sees a general message.
    if (!saver.outcome) {
        m_core.logger().error("Export failed:", { saver.outcome.error().message });
        notify(NoticeKind::Error, tr("Failed to export collection"));
        return false;
    }
    // A cancelled save dialog exported nothing; the choice stays open.
    if (!*saver.outcome)
        return false;
    notify(NoticeKind::Success, success);
    return true;
}

// Follows the same steps and the same meaning of the return value as exportCollection().
bool ExportDialog::exportEnvironment(const std::optional<std::string>& id, const QString& format)
{
    if (!id) {
        notify(NoticeKind::Warning, tr("Please select an environment to export"));
        return false;
    }
    const Environment* environment = findEnvironment(m_core.store().state().environment, *id);
    if (environment == nullptr) {
        notify(NoticeKind::Error, tr("Environment not found"));
        return false;
    }
    // The JSON choices both write the environment file: it is the one JSON environment file this
    // program writes.
    DialogFileSaver saver(this);
    // Only the .env choice is singled out, and it passes the variables and a file name made from
    // the environment's name. Any other format identifier ends in the JSON branch.
    if (format == QStringLiteral("env"))
        exportEnvFile(
            environment->variables, envFileName(environment->name), m_core.executor().nowMs(), saver);
    else
        exportEnvironmentFile(*environment, saver);
    // Unlike the collection export, this shows the saver's own error message to the user as well
    // as logging it.
    if (!saver.outcome) {
        m_core.logger().error("Export failed:", { saver.outcome.error().message });
        notify(NoticeKind::Error, transfer::text(saver.outcome.error().message));
        return false;
    }
    // A cancelled save is neither an error nor a success, so it gives no notice and leaves the
    // dialog open.
    if (!*saver.outcome)
        return false;
    notify(NoticeKind::Success, tr("Environment exported successfully"));
    return true;
}

} // namespace brindlet
