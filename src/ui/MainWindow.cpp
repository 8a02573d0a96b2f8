/*
 * Builds the window's frame and keeps its sidebar width, screens and close sequence in step. The
 * constructor makes the actions first, then puts a PanelBoundary for the sidebar and one for the
 * work area into a splitter. The sidebar's state lives in m_sidebarCollapsed and m_sidebarWidth,
 * which applySidebarGeometry turns into splitter sizes. Screens enter through setWorkspacePanel
 * and leave through clearScreens, while a close passes the guard, if one is set, before the window
 * goes.
 */
#include "ui/MainWindow.h"

#include "ui/EmptyState.h"
#include "ui/MinimalSidebar.h"
#include "ui/Sidebar.h"
#include "ui/ThemedIconEngine.h"
#include "ui/ToastOverlay.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

namespace {

constexpr int kHeaderHeight = 52;
constexpr int kHandleWidth = 6;
constexpr int kWorkMargin = 12;

QWidget* defaultWorkspacePanel()
{
    auto* empty = new EmptyState;
    empty->setObjectName(QStringLiteral("workspaceEmpty"));
    empty->setIcon(QStringLiteral("collections"));
    empty->setHeading(MainWindow::tr("Send a request to see the response"));
    empty->setText(MainWindow::tr("Configure your request in the Request tab, then click the Send button"));
    return empty;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Brindlet"));
    resize(kDefaultWidth, kDefaultHeight);

    // These actions must exist before the widgets below: buildHeader reads the search shortcut,
    // and the sidebar's factory, which runs inside the boundary's constructor, is handed the
    // toggle and new-request actions as they are at that moment.
    m_searchAction
        = addShortcut(tr("Search"), QStringLiteral("searchAction"), { QKeySequence(Qt::CTRL | Qt::Key_K) });
    m_newRequestAction = addShortcut(tr("New Request"), QStringLiteral("newRequestAction"),
        { QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_T) });
    m_closeTabAction = addShortcut(
        tr("Close Tab"), QStringLiteral("closeTabAction"), { QKeySequence(Qt::CTRL | Qt::Key_W) });
    m_nextTabAction = addShortcut(tr("Next Tab"), QStringLiteral("nextTabAction"),
        { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) });
    m_previousTabAction = addShortcut(tr("Previous Tab"), QStringLiteral("previousTabAction"),
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp) });
    m_sendAction = addShortcut(tr("Send"), QStringLiteral("sendAction"),
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    m_saveAction
        = addShortcut(tr("Save"), QStringLiteral("saveAction"), { QKeySequence(Qt::CTRL | Qt::Key_S) });
    m_saveAsAction = addShortcut(
        tr("Save As"), QStringLiteral("saveAsAction"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) });
    m_cancelSendAction
        = addShortcut(tr("Cancel"), QStringLiteral("cancelSendAction"), { QKeySequence(Qt::Key_Escape) });
    // Quitting closes the window, so it goes through the same flush as the close button.
    connect(addShortcut(tr("Quit"), QStringLiteral("quitAction"), { QKeySequence(Qt::CTRL | Qt::Key_Q) }),
        &QAction::triggered, this, &QWidget::close);
    // The signal is sent here and after a fold by dragging, not from setSidebarCollapsed, so a
    // caller that sets the state in code hears nothing back.
    m_toggleSidebarAction = new QAction(this);
    m_toggleSidebarAction->setObjectName(QStringLiteral("toggleSidebarAction"));
    connect(m_toggleSidebarAction, &QAction::triggered, this, [this] {
        setSidebarCollapsed(!m_sidebarCollapsed);
        Q_EMIT sidebarCollapsedChanged(m_sidebarCollapsed);
    });
    updateToggleAction();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralRoot"));
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->setHandleWidth(kHandleWidth);
    m_splitter->setOpaqueResize(true);
    centralLayout->addWidget(m_splitter);

    // If the Sidebar factory throws or gives null, the boundary shows MinimalSidebar in the same
    // pane, and sidebar() then returns null.
    m_sidebarBoundary
        = new PanelBoundary([this] { return new Sidebar(m_toggleSidebarAction, m_newRequestAction); },
            [] { return new MinimalSidebar; });
    m_sidebarBoundary->setObjectName(QStringLiteral("sidebarBoundary"));
    m_splitter->addWidget(m_sidebarBoundary);

    auto* work = new QWidget;
    work->setObjectName(QStringLiteral("workArea"));
    work->setAttribute(Qt::WA_StyledBackground);
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    workLayout->setSpacing(0);
    workLayout->addWidget(buildHeader());
    auto* panelFrame = new QFrame;
    panelFrame->setObjectName(QStringLiteral("workspacePanel"));
    auto* panelLayout = new QVBoxLayout(panelFrame);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    m_workspaceBoundary = new PanelBoundary(defaultWorkspacePanel, QString());
    m_workspaceBoundary->setObjectName(QStringLiteral("workspacePanelBoundary"));
    panelLayout->addWidget(m_workspaceBoundary);
    auto* panelHolder = new QVBoxLayout;
    panelHolder->setContentsMargins(kWorkMargin, kWorkMargin, kWorkMargin, kWorkMargin);
    panelHolder->addWidget(panelFrame);
    workLayout->addLayout(panelHolder, 1);
    m_splitter->addWidget(work);

    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(1, false);
    // While collapsed, a move is ignored so that the icon bar's width does not replace the
    // expanded width kept in m_sidebarWidth.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_sidebarCollapsed)
            return;
        const int width = m_splitter->sizes().constFirst();
        if (width == 0) {
            // Dragged past the expanded sidebar's minimum: it folds into the icon bar.
            setSidebarCollapsed(true);
            Q_EMIT sidebarCollapsedChanged(true);
            return;
        }
        m_sidebarWidth = clampSidebarWidth(width);
        Q_EMIT sidebarWidthChanged(m_sidebarWidth);
    });

    setCentralWidget(central);
    m_toasts = new ToastOverlay(this);
    applySidebarGeometry();
}

// Makes an action owned by the window. Adding it to the window is what makes its keys work without
// a menu, and the window context lets them fire whichever child has the focus.
QAction* MainWindow::addShortcut(
    const QString& text, const QString& objectName, const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

QWidget* MainWindow::buildHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(kHeaderHeight);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(kWorkMargin, 0, kWorkMargin, 0);
    layout->setSpacing(8);

    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("headerSidebarToggle"));
    toggle->setDefaultAction(m_toggleSidebarAction);
    toggle->setIconSize(QSize(18, 18));
    layout->addWidget(toggle);
    auto* title = new QLabel(QStringLiteral("Brindlet"));
    title->setObjectName(QStringLiteral("headerTitle"));
    title->setProperty("role", QStringLiteral("title"));
    layout->addWidget(title);
    layout->addStretch(1);

#ifdef Q_OS_MACOS
    const QString modifier = QStringLiteral("⌘");
#else
    const QString modifier = QStringLiteral("Ctrl");
#endif
    auto* search = new QPushButton;
    search->setObjectName(QStringLiteral("headerSearch"));
    search->setToolTip(tr("Search (%1+K)").arg(modifier));
    search->setAccessibleName(tr("Search"));
    search->setCursor(Qt::PointingHandCursor);
    search->setFixedWidth(280);
    search->setMinimumHeight(32);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(10, 0, 10, 0);
    searchLayout->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(QStringLiteral("search"), IconTone::Secondary).pixmap(16, 16));
    searchLayout->addWidget(icon);
    auto* text = new QLabel(tr("Search..."));
    text->setObjectName(QStringLiteral("headerSearchText"));
    text->setProperty("role", QStringLiteral("secondary"));
    searchLayout->addWidget(text, 1);
    auto* keys = new QLabel(m_searchAction->shortcut().toString(QKeySequence::NativeText));
    keys->setObjectName(QStringLiteral("headerSearchHint"));
    keys->setProperty("role", QStringLiteral("keycap"));
    searchLayout->addWidget(keys);
    for (QLabel* label : { icon, text, keys })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(search, &QPushButton::clicked, m_searchAction, &QAction::trigger);
    layout->addWidget(search);
    return header;
}

// Only the widget the factory built counts as content, so after a failed build content() is null
// and the cast passes that on.
Sidebar* MainWindow::sidebar() const
{
    return qobject_cast<Sidebar*>(m_sidebarBoundary->content());
}

// The new boundary runs `factory` at once, while the old panel is still in place, so both exist
// for a moment. The old one is deleted later because the call may come from a signal handler
// inside it.
void MainWindow::setWorkspacePanel(PanelBoundary::Factory factory)
{
    auto* boundary = new PanelBoundary(std::move(factory), QString());
    boundary->setObjectName(QStringLiteral("workspacePanelBoundary"));
    // The layout hands back the old widget's item, which is ours to delete.
    delete m_workspaceBoundary->parentWidget()->layout()->replaceWidget(m_workspaceBoundary, boundary);
    m_workspaceBoundary->setParent(nullptr);
    m_workspaceBoundary->deleteLater();
    m_workspaceBoundary = boundary;
    // Made without a parent, it counts as hidden until told otherwise, and a window already on
    // screen would keep the new panel out of sight.
    boundary->show();
}

// Replacing the panel only schedules the old one for deletion, so the scheduled deletions are
// flushed at the end, after the dialogs are deleted directly. No code of a removed screen or
// dialog may still be running when this is called, as they are gone on return.
void MainWindow::clearScreens()
{
    setWorkspacePanel(defaultWorkspacePanel);
    if (Sidebar* bar = sidebar())
        bar->clearScreens();
    // Dialogs opened on the window act on the same state.
    qDeleteAll(findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly));
    // The screens taken out refer to state that is about to go: delete them now, not later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Without a guard, or once the guard has finished, the close goes straight through. Otherwise, if
// the guard returns true, this event is ignored and the window stays until the callback closes it
// again.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeCleared || !m_closeGuard) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The callback can run long after this event, so it holds a QPointer and does nothing if the
    // window has been destroyed meanwhile.
    const bool held = m_closeGuard([window = QPointer<MainWindow>(this)] {
        if (!window)
            return;
        // Set before close(), which comes back into closeEvent: without the flag the guard would
        // be asked again and could hold the window once more.
        window->m_closeCleared = true;
        window->close();
    });
    if (held)
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void MainWindow::showStorageFullWarning()
{
    using namespace std::chrono_literals;
    m_toasts->notify(Notice(NoticeKind::Warning,
        tr("Storage space is full. Some data may not be saved. Consider clearing your request history.")
            .toStdString(),
        std::nullopt, 8s));
}

// The room for the sidebar depends on the window's width. Resizing a window not yet shown sends no
// event until it is shown, so the resize in the constructor does not get here before the splitter
// exists.
void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applySidebarGeometry();
}

// For example, 0 gives 300, 20 gives 60 and 900 gives 600.
int MainWindow::clampSidebarWidth(int width)
{
    if (width <= 0)
        return kDefaultSidebarWidth;
    return std::clamp(width, kMinSidebarWidth, kMaxSidebarWidth);
}

void MainWindow::setSidebarCollapsed(bool collapsed)
{
    if (collapsed == m_sidebarCollapsed)
        return;
    m_sidebarCollapsed = collapsed;
    updateToggleAction();
    applySidebarGeometry();
}

void MainWindow::setSidebarWidth(int width)
{
    m_sidebarWidth = clampSidebarWidth(width);
    applySidebarGeometry();
}

// Works from the two stored values without changing them. In a window 1200 pixels wide the sidebar
// may take 336, so a chosen 300 is given in full; at 1000 it gets 280, unless
// Sidebar::kMinExpandedWidth is larger.
void MainWindow::applySidebarGeometry()
{
    if (Sidebar* bar = sidebar())
        bar->setCollapsed(m_sidebarCollapsed);
    // A narrow window keeps its width for the work: the sidebar gives way, down to its minimum,
    // and gets its chosen width back when the window grows again.
    const int roomForSidebar = std::max(Sidebar::kMinExpandedWidth, this->width() * 28 / 100);
    const int width
        = m_sidebarCollapsed ? Sidebar::kCollapsedWidth : std::min(m_sidebarWidth, roomForSidebar);
    // Expanded, the pane may be dragged to 0, which the splitterMoved handler reads as a fold;
    // collapsed, the handle is disabled so the icon bar keeps its width. Handle 1 is the one
    // between the two panes.
    m_splitter->setCollapsible(0, !m_sidebarCollapsed);
    m_splitter->handle(1)->setEnabled(!m_sidebarCollapsed);
    // Before its first layout the splitter can be narrower than the sidebar, so the total is at
    // least one pixel more than `width`. With a total of 1200, a sidebar of 300 and a handle of 6,
    // the work pane gets 894.
    const int total = std::max(m_splitter->width(), width + 1);
    m_splitter->setSizes({ width, total - width - m_splitter->handleWidth() });
}

// The text and icon tell what the next click does, not the present state. The header's tool button
// follows because this is its default action.
void MainWindow::updateToggleAction()
{
    const QString text = m_sidebarCollapsed ? tr("Expand sidebar") : tr("Collapse sidebar");
    m_toggleSidebarAction->setText(text);
    m_toggleSidebarAction->setToolTip(text);
    m_toggleSidebarAction->setIcon(ThemedIconEngine::icon(
        m_sidebarCollapsed ? QStringLiteral("chevrons-right") : QStringLiteral("chevrons-left"),
        IconTone::Secondary));
}

} // namespace brindlet
