/*
 * Takes a workspace folder into the store in two background passes. Choosing a folder starts
 * `validate`, which looks the folder over and fills the box on the first view; `importNow` then
 * reads it, and `showResult` puts what was read into the store on the GUI thread. `m_folder` and
 * `m_validation` together decide through `showValidation` whether Import is enabled, so code that
 * changes either must call it afterwards. Both passes mark the dialog as busy, and each ends by
 * showing a view that frees it.
 */
#include "ui/workspace/ImportFromFolderDialog.h"

#include "core/state/Store.h"
#include "ui/Plural.h"
#include "ui/editor/FormParts.h"
#include "ui/workspace/FolderChooser.h"
#include "ui/workspace/ProgressRing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brindlet {

namespace {

using namespace folder_dialog;

const QString kExpectedTree = QStringLiteral(R"(workspace/
├── workspace.json          # Workspace metadata
├── collections/
│   └── {collection-name}/
│       ├── _collection.json
│       └── {request}.json
└── environments/
    ├── _manifest.json
    └── *.env               # Optional (usually gitignored))");

QStringList texts(const std::vector<std::string>& lines)
{
    QStringList result;
    for (const std::string& line : lines)
        result << QString::fromStdString(line);
    return result;
}

} // namespace

ImportFromFolderDialog::ImportFromFolderDialog(AppCore& core, QWidget* parent)
    : FolderTaskDialog(core, QStringLiteral("importFromFolderDialog"), tr("Import from Folder"), parent)
{
    m_validatingRing = new ProgressRing;
    m_validating = busyView(m_validatingRing, tr("Validating Workspace..."), tr("Checking folder structure"));
    m_importingRing = new ProgressRing;
    m_importing = busyView(
        m_importingRing, tr("Importing..."), tr("Please wait while your collections are being imported"));

    m_import = button(tr("Import"), QStringLiteral("importButton"), QStringLiteral("primary"));
    connect(m_import, &QPushButton::clicked, this, &ImportFromFolderDialog::importNow);
    m_idle = buildIdle();
    m_success = buildSuccess();
    QWidget* error = errorView(tr("Import Failed"), QStringLiteral("importError"), [this] {
        // Only the failed result is dropped; folder and validation stay, so Import is still
        // enabled and can be pressed again at once.
        m_result.reset();
        showView(m_idle, false);
    });
    addViews(m_idle, m_import, { m_validating, m_importing }, m_success, error);
    // Runs last because it touches the rings, the field and the validation box, and shows a page
    // that must already be registered.
    reset();
}

ImportFromFolderDialog* ImportFromFolderDialog::open(AppCore& core, QWidget* parent)
{
    auto* dialog = new ImportFromFolderDialog(core, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The static `open` hides the inherited one, hence the qualified call.
    dialog->QDialog::open();
    return dialog;
}

QWidget* ImportFromFolderDialog::buildIdle()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        text(tr("Import collections and environments from a git-friendly folder structure. Select a "
                "folder that was previously exported from Brindlet or cloned from a Git repository.")));
    layout->addWidget(text(tr("Workspace Folder"), "fieldLabel"));
    QPushButton* browseButton = nullptr;
    layout->addWidget(folderField(
        tr("Select a workspace folder..."), QStringLiteral("importFolderField"), &browseButton, &m_field));
    connect(browseButton, &QPushButton::clicked, this, &ImportFromFolderDialog::browse);

    // Built empty; `showValidation` supplies the heading, errors, counts and style each time a
    // validation comes in.
    m_validationBox = form::box(QStringLiteral("success"), {}, {}, QStringLiteral("validationBox"));
    m_validationHeading = text({}, "boxHeading", QStringLiteral("validationHeading"));
    m_validationBox->layout()->addWidget(m_validationHeading);
    m_validationErrors = form::box(QStringLiteral("warning"), {}, {}, QStringLiteral("validationErrors"));
    m_validationErrorText = text({}, nullptr, QStringLiteral("validationErrorText"));
    m_validationErrors->layout()->addWidget(m_validationErrorText);
    m_validationBox->layout()->addWidget(m_validationErrors);
    m_collectionCount = text({}, nullptr, QStringLiteral("validationCollectionCount"));
    m_validationBox->layout()->addWidget(countRow(tr("Collections"), m_collectionCount));
    m_environmentCount = text({}, nullptr, QStringLiteral("validationEnvironmentCount"));
    m_validationBox->layout()->addWidget(countRow(tr("Environments"), m_environmentCount));
    layout->addWidget(m_validationBox);

    m_behaviour
        = form::box(QStringLiteral("info"), tr("Import Behavior"), {}, QStringLiteral("importBehavior"));
    auto* behaviourText
        = new QLabel(tr("Items are matched by their unique ID. Existing items with the same ID will be "
                        "<b>updated</b>, and new items will be <b>added</b>."));
    behaviourText->setWordWrap(true);
    // Needed for the bold tags in the text; a label made by `text` would show them literally, as
    // it is set to plain text.
    behaviourText->setTextFormat(Qt::RichText);
    m_behaviour->layout()->addWidget(behaviourText);
    layout->addWidget(m_behaviour);

    layout->addWidget(separator());
    layout->addWidget(text(tr("Expected Folder Structure"), "fieldLabel"));
    layout->addWidget(treeBlock(kExpectedTree, QStringLiteral("expectedTree")));
    layout->addWidget(form::box(QStringLiteral("info"), tr("Environment Variables"),
        tr("If .env files were gitignored, you'll need to re-enter sensitive values in Settings > "
           "Environments after "
           "import."),
        QStringLiteral("environmentNote")));
    return view;
}

QWidget* ImportFromFolderDialog::buildSuccess()
{
    QVBoxLayout* layout = nullptr;
    QWidget* view = successView(tr("Import Successful!"), &layout);
    m_imported = text({}, "secondary", QStringLiteral("importedLine"));
    m_imported->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_imported);
    auto* stats = form::box(QStringLiteral("neutral"), {}, {}, QStringLiteral("importStats"));
    m_stats = text({}, nullptr, QStringLiteral("importStatsText"));
    stats->layout()->addWidget(m_stats);
    layout->addWidget(stats);
    m_warnings
        = form::box(QStringLiteral("warning"), tr("Import Warnings"), {}, QStringLiteral("importWarnings"));
    m_warningText = text({}, nullptr, QStringLiteral("importWarningText"));
    m_warnings->layout()->addWidget(m_warningText);
    layout->addWidget(m_warnings);
    layout->addWidget(form::box(QStringLiteral("success"), tr("Ready to Use!"),
        tr("Your imported collections and environments are now available in the sidebar."),
        QStringLiteral("readyNote")));
    return view;
}

void ImportFromFolderDialog::reset()
{
    m_folder.clear();
    m_field->clear();
    m_validation.reset();
    m_result.reset();
    m_validatingRing->setSpinning(false);
    m_importingRing->setValue(0);
    // Reads the folder and the validation cleared above, and so hides the box and turns Import
    // off.
    showValidation();
    showView(m_idle, false);
}

void ImportFromFolderDialog::browse()
{
    // A cancel returns nothing and leaves the earlier folder and its findings in place.
    if (const std::optional<QString> folder = chooseFolder(this, tr("Select Workspace Folder to Import")))
        validate(*folder);
}

void ImportFromFolderDialog::validate(const QString& folder)
{
    m_folder = folder;
    m_field->setText(folder);
    // The findings of the previous folder go before the new check starts, so Import cannot stay
    // enabled on the strength of another folder.
    m_validation.reset();
    showValidation();
    m_validatingRing->setValue(50);
    // This pass gives no measure of its progress, so the ring stays at 50 and spins until the
    // result arrives.
    m_validatingRing->setSpinning(true);
    showView(m_validating, true);
    inBackground<WorkspaceValidation>(
        [path = folder.toStdString()](const FileSystem& files, const WorkspaceLogSink& log) {
            try {
                return WorkspaceReader(files, log).validate(path);
            } catch (const std::exception& e) {
                WorkspaceValidation failed;
                // A thrown failure is listed among the errors, so the user reads it in the same
                // box as the reader's own findings.
                failed.errors.push_back(failureText(e, "Failed to validate folder"));
                return failed;
            }
        },
        [this](WorkspaceValidation validation) {
            m_validatingRing->setSpinning(false);
            m_validation = std::move(validation);
            // The box is filled before the view is shown, because `showView` measures the view to
            // set the dialog's height.
            showValidation();
            showView(m_idle, false);
        });
}

void ImportFromFolderDialog::showValidation()
{
    const bool shown = m_validation.has_value();
    m_validationBox->setVisible(shown);
    // Content decides here, not `valid`: a folder with one error and 2 collections is headed
    // "Workspace Issues Found" yet can be imported, while one with 0 collections and 0
    // environments cannot, even when valid.
    const bool importable
        = shown && (m_validation->collectionCount > 0 || m_validation->environmentCount > 0);
    m_behaviour->setVisible(importable);
    m_import->setEnabled(!m_folder.isEmpty() && importable);
    if (!shown)
        return;
    const WorkspaceValidation& validation = *m_validation;
    m_validationBox->setProperty(
        "box", validation.valid ? QStringLiteral("success") : QStringLiteral("warning"));
    // Qt does not restyle a widget when a property used by the style sheet changes; removing and
    // applying the style again makes the new kind of box visible.
    m_validationBox->style()->unpolish(m_validationBox);
    m_validationBox->style()->polish(m_validationBox);
    m_validationHeading->setText(validation.valid
            ? tr("Valid Workspace: %1").arg(QString::fromStdString(validation.workspaceName))
            : tr("Workspace Issues Found"));
    m_validationErrors->setVisible(!validation.errors.empty());
    m_validationErrorText->setText(texts(validation.errors).join(QStringLiteral(", ")));
    m_collectionCount->setText(QString::number(validation.collectionCount));
    m_environmentCount->setText(QString::number(validation.environmentCount));
}

void ImportFromFolderDialog::importNow()
{
    // The button's state carries the conditions set by `showValidation`, so a call from elsewhere
    // is held to them as well.
    if (!m_import->isEnabled() || busy())
        return;
    showView(m_importing, true);
    // Steps of 15 every 150 ms take the ring from 10 over 25, 40, 55 and 70 to 85 in 0.75 seconds,
    // where it waits for the result.
    startProgress(m_importingRing, 10, 15, 150, 85);
    inBackground<WorkspaceImportResult>(
        [path = m_folder.toStdString()](const FileSystem& files, const WorkspaceLogSink& log) {
            try {
                // Reads the folder afresh; the earlier validation is not passed on, so a folder
                // changed in between can give other numbers than the box showed.
                return WorkspaceReader(files, log).import(path);
            } catch (const std::exception& e) {
                WorkspaceImportResult failed;
                failed.error = failureText(e, "Import failed");
                return failed;
            }
        },
        [this](WorkspaceImportResult result) { showResult(std::move(result)); });
}

void ImportFromFolderDialog::showResult(WorkspaceImportResult result)
{
    finishProgress();
    m_result = std::move(result);
    // A failed import leaves here, before the store is touched.
    if (!m_result->success) {
        showError(m_result->error);
        return;
    }
    // An empty list is not dispatched. `Upsert` goes with what the first view tells the user: an
    // item with a known ID is updated and a new one is added.
    if (!m_result->collections.empty())
        m_core.store().dispatch(
            ops::collection::ApplyCollectionsSnapshot { m_result->collections, SnapshotMode::Upsert });
    if (!m_result->environments.empty())
        m_core.store().dispatch(
            ops::environment::ApplyEnvironmentsSnapshot { m_result->environments, SnapshotMode::Upsert });

    const WorkspaceStats& stats = m_result->stats;
    m_imported->setText(
        tr("Workspace \"%1\" has been imported").arg(QString::fromStdString(m_result->workspaceName)));
    m_stats->setText(QStringList {
        counted(stats.collections, tr("%1 collection imported"), tr("%1 collections imported")),
        counted(stats.requests, tr("%1 request imported"), tr("%1 requests imported")),
        counted(stats.environments, tr("%1 environment imported"), tr("%1 environments imported")),
    }
                         .join(QLatin1Char('\n')));
    m_warnings->setVisible(!m_result->warnings.empty());
    QStringList bullets;
    for (const QString& warning : texts(m_result->warnings))
        bullets << QStringLiteral("• ") + warning;
    m_warningText->setText(bullets.join(QLatin1Char('\n')));
    // Comes last so that the height fits the texts and the warnings box; it also clears the busy
    // flag, which lets Done close the dialog.
    showView(m_success, false);
}

} // namespace brindlet
