/*
 * Shows counts of the stored data and one of two boxes, depending on whether the state holds a
 * linked workspace. Both boxes are built up front, and refresh picks the visible one and fills in
 * the numbers. The link and unlink buttons call the workspace service and report through the
 * notifier, but leave the widgets alone. The page catches up when the store announces a change in
 * one of the sections it watches.
 */
#include "ui/settings/DataPage.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/AppCore.h"
#include "ui/editor/FormParts.h"
#include "ui/settings/SettingsParts.h"
#include "ui/workspace/FolderChooser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Counts the requests in a tree by recursion, at any depth. Folders add their contents but not
// themselves: a list with one request and a folder of two gives 1 + 2 = 3, and an empty folder
// adds 0.
std::size_t countRequests(const std::vector<CollectionNode>& nodes)
{
    std::size_t count = 0;
    for (const CollectionNode& node : nodes)
        count += node.isFolder() ? countRequests(node.folder().items) : 1;
    return count;
}

} // namespace

// The core is kept by reference and used by every refresh and button handler, so it must outlive
// the page.
DataPage::DataPage(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_subscription(core.store(), [this](const StoreChange& change) {
        // Three sections feed this page, so it filters them here rather than with
        // settings::whenChanged, which matches a single one. A value that refresh starts reading
        // from another section needs that section added to this test.
        if (change.section == Section::Collection || change.section == Section::Environment
            || change.section == Section::WorkspaceSync)
            refresh(m_core.store().state());
    })
{
    QVBoxLayout* layout = settings::scrollingContent(this, QStringLiteral("dataPage"));

    layout->addWidget(settings::section(tr("Current Data")));
    QVBoxLayout* countLayout = nullptr;
    QWidget* counts = settings::neutralBox(&countLayout, 6);
    countLayout->addWidget(countRow(tr("Collections"), QStringLiteral("collectionCount"), &m_collections));
    countLayout->addWidget(countRow(tr("Requests"), QStringLiteral("requestCount"), &m_requests));
    countLayout->addWidget(countRow(tr("Environments"), QStringLiteral("environmentCount"), &m_environments));
    layout->addWidget(counts);

    layout->addWidget(settings::section(tr("Workspace Sync"),
        tr("Link to a folder to automatically sync your collections and environments. Changes are "
           "saved to disk and can be version controlled with Git.")));
    // Both boxes go into the layout, and the refresh at the end of the constructor hides one of
    // them. A hidden widget takes no room in the layout, so the other moves into its place.
    m_unlinked = buildUnlinked();
    layout->addWidget(m_unlinked);
    m_linked = buildLinked();
    layout->addWidget(m_linked);

    layout->addWidget(form::box(QStringLiteral("info"), tr("Import & Export"),
        tr("Use the Import and Export buttons in the sidebar to import from Postman, Insomnia, or a "
           "Brindlet folder, or to export your data.")));
    layout->addStretch();
    // Has to come last, because refresh writes to labels and boxes that are null until the code
    // above has created them.
    refresh(core.store().state());
}

// Builds one line with a caption and a number, and hands the number's label back through count so
// that refresh can fill it later. The count pointer must not be null, as it is written without a
// check.
QWidget* DataPage::countRow(const QString& label, const QString& objectName, QLabel** count)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the caption the spare width and so pushes the number to the right
    // edge.
    layout->addWidget(new QLabel(label), 1);
    *count = new QLabel;
    (*count)->setObjectName(objectName);
    (*count)->setProperty("role", "strong");
    layout->addWidget(*count);
    return row;
}

// Builds the box for the linked state. The path label stays empty here; refresh sets its text when
// there is a linked workspace to read it from.
QWidget* DataPage::buildLinked()
{
    QVBoxLayout* layout = nullptr;
    QWidget* box = settings::neutralBox(&layout);
    auto* title = new QLabel(tr("Linked to workspace"));
    title->setProperty("role", "strong");
    layout->addWidget(title);
    m_linkedPath = new QLabel;
    m_linkedPath->setObjectName(QStringLiteral("linkedWorkspacePath"));
    m_linkedPath->setProperty("role", "mono");
    m_linkedPath->setWordWrap(true);
    // Lets the user mark and copy the path, which a plain label does not allow.
    m_linkedPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_linkedPath);
    layout->addWidget(
        form::note(tr("Use the workspace indicator in the sidebar to sync, save, and toggle auto-save.")));
    auto* unlinkButton = new QPushButton(tr("Unlink Workspace"));
    unlinkButton->setObjectName(QStringLiteral("unlinkWorkspaceButton"));
    unlinkButton->setProperty("role", "danger");
    layout->addWidget(unlinkButton, 0, Qt::AlignLeft);
    connect(unlinkButton, &QPushButton::clicked, this, &DataPage::unlink);
    return box;
}

// Builds the box for the unlinked state, the counterpart of buildLinked. Its button starts the
// folder choice in link.
QWidget* DataPage::buildUnlinked()
{
    QVBoxLayout* layout = nullptr;
    QWidget* box = settings::neutralBox(&layout);
    layout->addWidget(
        form::note(tr("No workspace linked. Link to a folder to enable automatic syncing."), nullptr));
    auto* linkButton = new QPushButton(tr("Link to Folder"));
    linkButton->setObjectName(QStringLiteral("linkWorkspaceButton"));
    linkButton->setProperty("role", "primary");
    layout->addWidget(linkButton, 0, Qt::AlignLeft);
    connect(linkButton, &QPushButton::clicked, this, &DataPage::link);
    return box;
}

// Recomputes everything from the given state instead of tracking differences, so it can run after
// any change and in any order. The cost is a walk over the whole request tree each time.
void DataPage::refresh(const State& state)
{
    m_collections->setText(QString::number(state.collection.collections.size()));
    std::size_t requests = 0;
    for (const Collection& collection : state.collection.collections)
        requests += countRequests(collection.items);
    m_requests->setText(QString::number(requests));
    m_environments->setText(QString::number(state.environment.environments.size()));
    const auto& linked = state.workspaceSync.linkedWorkspace;
    // The two calls use opposite conditions on the same value, which keeps exactly one box
    // switched on.
    m_unlinked->setVisible(!linked);
    m_linked->setVisible(bool(linked));
    // The path exists only while a workspace is linked. It is stored as UTF-8 and shown with the
    // platform's separators, so a stored C:/work appears as C:\work on Windows.
    if (linked)
        m_linkedPath->setText(QDir::toNativeSeparators(QString::fromStdString(linked->path)));
}

// Links in up to two attempts. The first uses default options; if its result says the folder needs
// initialization, a second call on the same path asks for the workspace to be created. Each
// outcome ends in one notice, and a cancelled folder choice ends silently before anything is
// called.
void DataPage::link()
{
    const std::optional<QString> folder = chooseFolder(this, tr("Select Workspace Folder"));
    if (!folder)
        return;
    const std::string path = folder->toStdString();
    // The callbacks capture these two references and a copy of the path rather than the page, so
    // they do not depend on the page still existing when a result arrives. The notifier and the
    // workspace service must still exist then.
    Notifier& notifier = m_core.notifier();
    WorkspaceSync& workspace = m_core.workspace();
    // Prefers the error text carried by the result and uses the translated fallback when there is
    // none. It is copied into both callbacks, since this local is gone once link returns.
    const auto failed = [&notifier](const WorkspaceLinkResult& result, const QString& fallback) {
        notifier.notify({ NoticeKind::Error, result.error.value_or(fallback.toStdString()) });
    };
    workspace.linkWorkspaceFolder(
        path, {}, [&notifier, &workspace, path, failed](const WorkspaceLinkResult& result) {
            if (result.success) {
                // A first attempt can also report that it created the workspace, so the message
                // follows the created flag.
                notifier.notify({ NoticeKind::Success,
                    (result.created ? tr("Workspace created and linked successfully")
                                    : tr("Linked to workspace successfully"))
                        .toStdString() });
                return;
            }
            // A failure without this flag is final. With it, the code goes on to the second
            // attempt instead of showing an error.
            if (!result.needsInitialization) {
                failed(result, tr("Failed to link workspace"));
                return;
            }
            WorkspaceLinkOptions create;
            create.initializeIfNotWorkspace = true;
            workspace.linkWorkspaceFolder(
                path, create, [&notifier, failed](const WorkspaceLinkResult& created) {
                    // The second result is not checked for needsInitialization, so there is no
                    // third attempt and the sequence cannot loop.
                    if (created.success)
                        notifier.notify({ NoticeKind::Success,
                            tr("Workspace created and linked successfully").toStdString() });
                    else
                        failed(created, tr("Failed to create workspace"));
                });
        });
}

// Does not switch the boxes itself; that happens in refresh once the store reports the changed
// workspace section.
void DataPage::unlink()
{
    m_core.workspace().unlinkWorkspaceFolder();
    m_core.notifier().notify({ NoticeKind::Success, tr("Unlinked from workspace").toStdString() });
}

} // namespace brindlet
