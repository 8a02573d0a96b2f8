/*
 * Puts the collection, environment and folder imports side by side in one modal dialog of tabs.
 * The two file tabs run their imports and report back by signals: a success starts a one-shot
 * timer that closes the dialog, and an added collection is passed on to this dialog's own
 * listeners. The folder tab only hands over to a separate dialog. Closing, by hand or by the
 * timer, goes through reject(), which also resets the dialog for its next opening.
 */
#include "ui/transfer/ImportDialog.h"

#include "ui/WidgetParts.h"
#include "ui/transfer/CollectionImportTab.h"
#include "ui/transfer/EnvironmentImportTab.h"
#include "ui/transfer/FolderTab.h"
#include "ui/workspace/ImportFromFolderDialog.h"

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brindlet {

ImportDialog::ImportDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_collection(new CollectionImportTab(core))
    , m_environment(new EnvironmentImportTab(core))
    , m_tabs(new QTabWidget)
    , m_closeTimer(new QTimer(this))
{
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(FileImportTab::kCloseDelayMs);
    connect(m_closeTimer, &QTimer::timeout, this, &ImportDialog::reject);
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(tr("Import"));
    setModal(true);
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    auto* title = new QLabel(tr("Import"));
    title->setProperty("role", "title");
    layout->addWidget(title);

    auto* folder = new FolderTab({ tr("Import from Git / Version Control"),
        tr("Import collections and environments from a folder that was previously exported for Git. Use this "
           "to "
           "restore from a Git repository or import shared API collections from your team."),
        { tr("Imports all collection JSON files from the folder"),
            tr("Imports all environments from the environments subfolder") },
        tr("Import from Folder"),
        tr("Choose a folder containing collections and environments (e.g., from a Git repo)"),
        QStringLiteral("folderImport") });
    m_tabs->setObjectName(QStringLiteral("importTabs"));
    // Each page scrolls, so the dialog fits a short window.
    m_tabs->addTab(scrolledPage(m_collection), tr("Collection"));
    m_tabs->addTab(scrolledPage(m_environment), tr("Environment"));
    m_tabs->addTab(scrolledPage(folder), tr("Folder (Git)"));
    layout->addWidget(m_tabs);

    // The casts give the braced list a single element type; two different pointer types would not
    // compile here.
    for (FileImportTab* tab :
        { static_cast<FileImportTab*>(m_collection), static_cast<FileImportTab*>(m_environment) }) {
        connect(tab, &FileImportTab::closeRequested, this, &ImportDialog::reject);
        connect(tab, &FileImportTab::succeeded, this, &ImportDialog::closeAfterSuccess);
    }
    connect(m_collection, &CollectionImportTab::collectionImported, this, &ImportDialog::collectionImported);
    connect(folder, &FolderTab::closeRequested, this, &ImportDialog::reject);
    // The folder import has its own dialog, over the window rather than over this one.
    connect(folder, &FolderTab::actionRequested, this, [this, &core] {
        QWidget* owner = parentWidget();
        reject();
        ImportFromFolderDialog::open(core, owner);
    });
}

bool ImportDialog::busy() const
{
    // A running import in either tab counts, whichever tab is in front.
    return m_collection->running() || m_environment->running();
}

void ImportDialog::reject()
{
    // Closing is refused while a collection import runs; the clash question, if any, is open.
    if (busy())
        return;
    // Without this, a dialog closed by hand just after a success and opened again could be shut by
    // the old countdown.
    m_closeTimer->stop();
    m_collection->reset();
    m_environment->reset();
    m_tabs->setCurrentIndex(0);
    QDialog::reject();
}

void ImportDialog::closeAfterSuccess()
{
    // Starting a running timer begins the delay again, so it counts from the latest success. If an
    // import is running when it fires, reject() refuses and the single shot is spent: the dialog
    // then stays until it is closed by hand or another import succeeds.
    m_closeTimer->start();
}

} // namespace brindlet
