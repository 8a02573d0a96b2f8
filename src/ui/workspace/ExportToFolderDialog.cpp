/*
 * Walks the user through one export: choose a folder, run the writer in the background, then see
 * the result or the failure. `setFolder` is the one place that changes the chosen folder, and with
 * it the path field, the tree and the state of the Export button. `exportNow` gives the worker its
 * own data, and `showResult` takes the outcome back on the GUI thread. The constructor builds the
 * widgets before it calls `reset`, which writes to them.
 */
#include "ui/workspace/ExportToFolderDialog.h"

#include "core/execution/CollectionRunner.h"
#include "core/state/Store.h"
#include "ui/Plural.h"
#include "ui/editor/FormParts.h"
#include "ui/workspace/FolderChooser.h"
#include "ui/workspace/ProgressRing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

using namespace folder_dialog;

// The layout an export makes, under the folder it goes into.
QString exportTree(const QString& folder)
{
    // With no folder chosen a sample path heads the tree; with "/work" the first line reads
    // "/work/" and the export folder hangs below it.
    return (folder.isEmpty() ? QStringLiteral("/path/to/export") : folder) + QStringLiteral(R"(/
└── brindlet-export/            # Export folder
    ├── workspace.json          # Metadata
    ├── .gitignore              # Protects secrets
    ├── collections/
    │   └── {collection-name}/
    │       ├── _collection.json
    │       └── {request}.json
    └── environments/
        ├── _manifest.json      # ✓ Safe to commit
        └── *.env               # ✗ Gitignored)");
}

int requestCount(const std::vector<Collection>& collections)
{
    std::size_t count = 0;
    // Counts what `collectRunRequests` lists for each collection, so the summary follows the
    // runner's idea of a request; no collections give 0.
    for (const Collection& collection : collections)
        count += collectRunRequests(collection.items).size();
    return static_cast<int>(count);
}

} // namespace

ExportToFolderDialog::ExportToFolderDialog(AppCore& core, QWidget* parent)
    : FolderTaskDialog(core, QStringLiteral("exportToFolderDialog"), tr("Export to Folder"), parent)
{
    m_ring = new ProgressRing;
    m_exporting
        = busyView(m_ring, tr("Exporting..."), tr("Please wait while your collections are being exported"));

    m_export = button(tr("Export"), QStringLiteral("exportButton"), QStringLiteral("primary"));
    connect(m_export, &QPushButton::clicked, this, &ExportToFolderDialog::exportNow);
    m_idle = buildIdle();
    m_success = buildSuccess();
    // Try Again only goes back to the first view, without `reset`, so the folder and the check box
    // keep their values for the next attempt.
    QWidget* error
        = errorView(tr("Export Failed"), QStringLiteral("exportError"), [this] { showView(m_idle, false); });
    addViews(m_idle, m_export, { m_exporting }, m_success, error);
    // Needs everything above: it sets the field, the tree, the button and the ring, and shows a
    // page that `addViews` has registered.
    reset();
}

ExportToFolderDialog* ExportToFolderDialog::open(AppCore& core, QWidget* parent)
{
    auto* dialog = new ExportToFolderDialog(core, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qualified because the static `open` of this class hides the inherited one, which shows the
    // dialog without blocking the caller.
    dialog->QDialog::open();
    return dialog;
}

QWidget* ExportToFolderDialog::buildIdle()
{
    // The counts are read once, while the dialog is being built; later changes to the store do not
    // reach the summary.
    const State& state = m_core.store().state();
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        text(tr("Export your collections and environments to a git-friendly folder structure. Each "
                "request is saved as an individual JSON file for easy version control and "
                "collaboration.")));

    auto* summary
        = form::box(QStringLiteral("neutral"), tr("Export Summary"), {}, QStringLiteral("exportSummary"));
    const auto addCount = [summary](const QString& label, int count, const QString& objectName) {
        summary->layout()->addWidget(countRow(label, text(QString::number(count), nullptr, objectName)));
    };
    addCount(tr("Collections"), static_cast<int>(state.collection.collections.size()),
        QStringLiteral("exportCollectionCount"));
    addCount(
        tr("Requests"), requestCount(state.collection.collections), QStringLiteral("exportRequestCount"));
    addCount(tr("Environments"), static_cast<int>(state.environment.environments.size()),
        QStringLiteral("exportEnvironmentCount"));
    layout->addWidget(summary);

    layout->addWidget(text(tr("Export Location"), "fieldLabel"));
    QPushButton* browseButton = nullptr;
    layout->addWidget(
        folderField(tr("Select a folder..."), QStringLiteral("exportFolderField"), &browseButton, &m_field));
    connect(browseButton, &QPushButton::clicked, this, &ExportToFolderDialog::browse);

    m_includeValues = new QCheckBox(tr("Include environment variable values (.env files)"));
    m_includeValues->setObjectName(QStringLiteral("includeValuesCheck"));
    layout->addWidget(m_includeValues);
    m_valuesNote
        = text(tr("Environment values will be saved in .env files that are automatically gitignored"), "hint",
            QStringLiteral("includeValuesNote"));
    layout->addWidget(m_valuesNote);
    connect(m_includeValues, &QCheckBox::toggled, m_valuesNote, &QWidget::setVisible);

    layout->addWidget(separator());
    layout->addWidget(text(tr("Folder Structure"), "fieldLabel"));
    m_tree = treeBlock(exportTree({}), QStringLiteral("exportTree"));
    layout->addWidget(m_tree);
    return view;
}

QWidget* ExportToFolderDialog::buildSuccess()
{
    QVBoxLayout* layout = nullptr;
    QWidget* view = successView(tr("Export Successful!"), &layout);
    auto* intro = text(tr("Your collections have been exported to:"), "secondary");
    intro->setAlignment(Qt::AlignHCenter);
    layout->addWidget(intro);
    m_path = text({}, "code", QStringLiteral("exportedPath"));
    m_path->setAlignment(Qt::AlignHCenter);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_path);
    auto* stats = form::box(QStringLiteral("neutral"), {}, {}, QStringLiteral("exportStats"));
    m_stats = text({}, nullptr, QStringLiteral("exportStatsText"));
    stats->layout()->addWidget(m_stats);
    layout->addWidget(stats);
    auto* next = form::box(QStringLiteral("success"), tr("Next Steps"),
        tr("Your workspace is ready for version control:"), QStringLiteral("nextSteps"));
    m_commands = treeBlock({}, QStringLiteral("gitCommands"));
    next->layout()->addWidget(m_commands);
    layout->addWidget(next);
    return view;
}

void ExportToFolderDialog::reset()
{
    m_result.reset();
    setFolder({});
    // `toggled` fires only when the state changes, so the note is shown by its own call instead of
    // relying on the signal.
    m_includeValues->setChecked(true);
    m_valuesNote->setVisible(true);
    m_ring->setValue(0);
    showView(m_idle, false);
}

void ExportToFolderDialog::setFolder(const QString& folder)
{
    m_folder = folder;
    m_field->setText(folder);
    m_tree->setText(exportTree(folder));
    // Environments alone are not enough: with a folder, 0 collections and 3 environments the
    // button stays off.
    m_export->setEnabled(!folder.isEmpty() && !m_core.store().state().collection.collections.empty());
}

void ExportToFolderDialog::browse()
{
    if (const std::optional<QString> folder = chooseFolder(this, tr("Select Export Folder")))
        setFolder(*folder);
}

void ExportToFolderDialog::exportNow()
{
    // Repeats the folder check for calls that do not come from the button, and keeps a second run
    // from starting beside the first.
    if (m_folder.isEmpty() || busy())
        return;
    const State& state = m_core.store().state();
    WorkspaceExportOptions options;
    options.workspaceName = "Brindlet Export";
    options.includeEnvironmentValues = m_includeValues->isChecked();
    showView(m_exporting, true);
    // The ring climbs from 10 by 10 every 200 ms and reaches 90 after eight steps, 1.6 seconds;
    // there it waits for `finishProgress`.
    startProgress(m_ring, 10, 10, 200, 90);
    // The lists, the path and the time are captured by value on this thread, so the work reads
    // neither the store nor the widgets.
    inBackground<WorkspaceExportResult>(
        [collections = state.collection.collections, environments = state.environment.environments,
            target = m_folder.toStdString(), options,
            now = m_core.executor().nowMs()](const FileSystem& files, const WorkspaceLogSink& log) {
            try {
                return WorkspaceWriter(files, now, log)
                    .exportWorkspaceToFolder(collections, environments, target, options);
            } catch (const std::exception& e) {
                // The exception's message travels back as the error of a result, the form in which
                // `showResult` expects an outcome.
                WorkspaceExportResult failed;
                failed.error = failureText(e, "Export failed");
                return failed;
            }
        },
        [this](WorkspaceExportResult result) { showResult(std::move(result)); });
}

void ExportToFolderDialog::showResult(WorkspaceExportResult result)
{
    // Comes before the success check, so the ring stops creeping on a failure too.
    finishProgress();
    // Kept for failures as well, so `result()` reports either outcome until `reset` or the next
    // run replaces it.
    m_result = std::move(result);
    if (!m_result->success) {
        showError(m_result->error);
        return;
    }
    const QString path = QString::fromStdString(m_result->path);
    const WorkspaceStats& stats = m_result->stats;
    m_path->setText(path);
    m_stats->setText(QStringList {
        counted(stats.collections, tr("%1 collection exported"), tr("%1 collections exported")),
        counted(stats.requests, tr("%1 request exported"), tr("%1 requests exported")),
        counted(stats.folders, tr("%1 folder created"), tr("%1 folders created")),
        counted(stats.environments, tr("%1 environment exported"), tr("%1 environments exported")),
    }
                         .join(QLatin1Char('\n')));
    m_commands->setText(
        QStringLiteral("cd %1\ngit init\ngit add .\ngit commit -m \"Initial commit\"").arg(path));
    // The texts are filled in first because `showView` fits the dialog's height to the content; it
    // also ends the busy state, so the dialog can be closed again.
    showView(m_success, false);
}

} // namespace brindlet
