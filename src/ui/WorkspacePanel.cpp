#include "ui/WorkspacePanel.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/ResponseViewer.h"
#include "ui/SendController.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/Tag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brindlet {

namespace {

constexpr int kHandleWidth = 6;
// Both panes' headings sit in rows of one height, so their contents start level; it is the
// height of the small button the response row holds (28 cut off the button's lower border).
constexpr int kHeaderHeight = 32;
// A side keeps at least this much room while the handle is dragged.
constexpr int kMinPaneWidth = 240;
// Below this width side by side leaves each pane too little for its editors (the body and auth
// choices, the tables): the panes are shown stacked until the panel is wider again.
constexpr int kSideBySideMinWidth = 760;
constexpr int kMinResponseHeight = 100;
constexpr int kMinRequestHeight = 200;

// `wanted` held so that both sides keep their minimum of `room`, or share it evenly when
// `room` cannot hold both minimums.
int heldWithin(int wanted, int room, int firstMinimum, int secondMinimum)
{
    if (room < firstMinimum + secondMinimum)
        return room / 2;
    return std::clamp(wanted, firstMinimum, room - secondMinimum);
}

double storedShare(double share)
{
    return std::isfinite(share) && share >= 0.1 && share <= 0.9 ? share : UiState {}.requestPaneShare;
}

QWidget* makeFavoritesPlaceholder()
{
    auto* empty = new EmptyState;
    empty->setObjectName(QStringLiteral("favoritesEmpty"));
    empty->setIcon(QStringLiteral("favorites"));
    empty->setHeading(WorkspacePanel::tr("No saved requests found"));
    return empty;
}

} // namespace

WorkspacePanel::WorkspacePanel(AppCore& core, SendController& sends, QWidget* requestEditor, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_sends(sends)
    , m_editor(requestEditor)
    , m_viewer(new ResponseViewer(core, this))
    , m_favorites(makeFavoritesPlaceholder())
    , m_layoutButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("workspacePanelContent"));
    m_requestShare = storedShare(core.store().state().ui.requestPaneShare);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_favorites->setParent(this);
    m_editor->setParent(this);

    m_requestPane = buildPane(tr("Request"), "requestPane", m_editor, m_requestHeading, m_requestHeader);
    m_busyMarker = new QProgressBar(m_requestHeader);
    m_busyMarker->setObjectName(QStringLiteral("requestBusyMarker"));
    m_busyMarker->setRange(0, 0);
    m_busyMarker->setTextVisible(false);
    m_busyMarker->setFixedSize(48, 4);
    m_busyMarker->hide();
    static_cast<QHBoxLayout*>(m_requestHeader->layout())->insertWidget(1, m_busyMarker, 0, Qt::AlignVCenter);

    m_responsePane = buildPane(tr("Response"), "responsePane", m_viewer, m_responseHeading, m_responseHeader);
    m_headingTag = new Tag(m_responseHeader);
    m_headingTag->setObjectName(QStringLiteral("responseHeadingTag"));
    static_cast<QHBoxLayout*>(m_responseHeader->layout())->insertWidget(1, m_headingTag, 0, Qt::AlignVCenter);
    m_tabTag = new Tag(this);
    m_tabTag->setObjectName(QStringLiteral("responseTabTag"));

    m_layoutButton->setObjectName(QStringLiteral("layoutButton"));
    m_layoutButton->setProperty("size", QStringLiteral("small"));
    m_layoutButton->setCursor(Qt::PointingHandCursor);
    connect(m_layoutButton, &QPushButton::clicked, this, &WorkspacePanel::cycleLayout);

    connect(m_viewer, &ResponseViewer::saveRequested, this, &WorkspacePanel::saveRequested);
    connect(m_viewer, &ResponseViewer::compareRequested, this, &WorkspacePanel::compareRequested);
    connect(&sends, &SendController::responseChanged, this, [this] {
        m_viewer->setResponse(m_sends.response());
        m_viewer->setFailure(m_sends.failure());
        m_viewer->setChecks(m_sends.checks());
        updateResponseMarkers();
    });
    connect(&sends, &SendController::checksChanged, this, [this] { m_viewer->setChecks(m_sends.checks()); });
    connect(&sends, &SendController::busyChanged, this, &WorkspacePanel::updateBusy);

    m_viewer->setResponse(sends.response());
    updateResponseMarkers();
    updateBusy(sends.busy());
    arrange();
}

WorkspacePanel::~WorkspacePanel() = default;

QWidget* WorkspacePanel::buildPane(
    const QString& title, const char* objectName, QWidget* body, QLabel*& heading, QWidget*& headerRow)
{
    auto* pane = new QWidget(this);
    pane->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    headerRow = new QWidget(pane);
    headerRow->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Header"));
    auto* row = new QHBoxLayout(headerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    heading = new QLabel(title, headerRow);
    heading->setProperty("role", QStringLiteral("heading"));
    row->addWidget(heading);
    row->addStretch(1);
    headerRow->setFixedHeight(kHeaderHeight);
    column->addWidget(headerRow);
    column->addWidget(body, 1);
    return pane;
}

QString WorkspacePanel::layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Horizontal:
        return tr("Side by Side");
    case Layout::Vertical:
        return tr("Top/Bottom");
    case Layout::Tabs:
        break;
    }
    return tr("Tabbed");
}

WorkspacePanel::Layout WorkspacePanel::nextLayout(Layout layout)
{
    switch (layout) {
    case Layout::Horizontal:
        return Layout::Vertical;
    case Layout::Vertical:
        return Layout::Tabs;
    case Layout::Tabs:
        break;
    }
    return Layout::Horizontal;
}

void WorkspacePanel::cycleLayout()
{
    setLayoutMode(nextLayout(m_shown));
}

void WorkspacePanel::setLayoutMode(Layout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    const bool focused = m_layoutButton->hasFocus();
    arrange();
    if (focused)
        m_layoutButton->setFocus();
}

WorkspacePanel::Layout WorkspacePanel::fittingLayout() const
{
    // Until the panel has its first size, its width means nothing; arranging twice at start
    // would style the whole editor twice.
    if (m_sized && m_layout == Layout::Horizontal && width() < kSideBySideMinWidth)
        return Layout::Vertical;
    return m_layout;
}

void WorkspacePanel::setFavoritesPanel(QWidget* panel)
{
    // Swapped in place: arranging again would move the editor and the viewer, and every move
    // of a widget tree styles it anew.
    QWidget* old = m_favorites;
    m_favorites = panel;
    QTabWidget* holder = m_tabs != nullptr ? m_tabs : m_leftTabs;
    const int index = holder != nullptr ? holder->indexOf(old) : -1;
    if (index >= 0) {
        const int current = holder->currentIndex();
        holder->insertTab(index, panel, tr("Favorites"));
        holder->removeTab(index + 1);
        holder->setCurrentIndex(current);
    } else {
        panel->setParent(this);
        panel->hide();
    }
    delete old;
}

void WorkspacePanel::release(QWidget* widget)
{
    // Keeps the piece alive (and hidden) while the arrangement that held it is taken down.
    widget->setParent(this);
    widget->hide();
}

void WorkspacePanel::arrange()
{
    if (m_tabs != nullptr)
        m_tabs->tabBar()->setTabButton(1, QTabBar::RightSide, nullptr);
    for (QWidget* piece : { m_requestPane, m_responsePane, m_favorites, static_cast<QWidget*>(m_layoutButton),
             static_cast<QWidget*>(m_tabTag) })
        release(piece);
    delete m_arrangement;
    m_arrangement = nullptr;
    m_splitter = nullptr;
    m_leftTabs = nullptr;
    m_tabs = nullptr;

    m_shown = fittingLayout();
    m_layoutButton->setText(layoutName(m_shown));
    m_layoutButton->setToolTip(m_shown == m_layout
            ? tr("Switch to ") + layoutName(nextLayout(m_shown))
            : tr("Side by Side needs a wider window: the panes are stacked until it is wider. Switch to ")
                + layoutName(nextLayout(m_shown)));
    const bool tabbed = m_shown == Layout::Tabs;
    // Stacked, the two panes share the height: they keep less of it for their edges.
    const int edge = m_shown == Layout::Vertical ? 2 : 8;
    for (QWidget* pane : { m_requestPane, m_responsePane })
        pane->layout()->setContentsMargins(12, edge, 12, edge);
    m_requestHeader->setVisible(!tabbed);
    m_responseHeader->setVisible(!tabbed);

    if (tabbed) {
        m_tabs = new QTabWidget;
        m_tabs->setObjectName(QStringLiteral("workspaceTabs"));
        m_tabs->setDocumentMode(true);
        m_tabs->addTab(m_requestPane, tr("Request"));
        m_tabs->addTab(m_responsePane, tr("Response"));
        m_tabs->addTab(m_favorites, tr("Favorites"));
        m_tabs->tabBar()->setTabButton(1, QTabBar::RightSide, m_tabTag);
        m_tabs->setCornerWidget(m_layoutButton, Qt::TopRightCorner);
        m_arrangement = m_tabs;
    } else {
        m_splitter = new QSplitter(m_shown == Layout::Horizontal ? Qt::Horizontal : Qt::Vertical);
        m_splitter->setObjectName(QStringLiteral("workspaceSplitter"));
        m_splitter->setHandleWidth(kHandleWidth);
        m_splitter->setChildrenCollapsible(false);
        if (m_shown == Layout::Horizontal) {
            m_leftTabs = new QTabWidget;
            m_leftTabs->setObjectName(QStringLiteral("workspaceRequestTabs"));
            m_leftTabs->setDocumentMode(true);
            m_leftTabs->addTab(m_requestPane, tr("Request"));
            m_leftTabs->addTab(m_favorites, tr("Favorites"));
            m_splitter->addWidget(m_leftTabs);
            m_splitter->addWidget(m_responsePane);
            static_cast<QHBoxLayout*>(m_responseHeader->layout())->addWidget(m_layoutButton);
        } else {
            m_splitter->addWidget(m_requestPane);
            m_splitter->addWidget(m_responsePane);
            static_cast<QHBoxLayout*>(m_requestHeader->layout())->addWidget(m_layoutButton);
        }
        // The panes say how narrow they may go, so their contents' wishes cannot make the
        // window wider than the screen; the contents wrap and elide within that.
        for (int i = 0; i < m_splitter->count(); ++i)
            m_splitter->widget(i)->setMinimumWidth(kMinPaneWidth);
        m_splitter->setStretchFactor(0, 1);
        m_splitter->setStretchFactor(1, 1);
        connect(m_splitter, &QSplitter::splitterMoved, this, &WorkspacePanel::onSplitterMoved);
        m_arrangement = m_splitter;
    }
    for (QWidget* piece : { m_requestPane, m_responsePane, static_cast<QWidget*>(m_layoutButton) })
        piece->show();
    // In the tabbed layouts the tab widget shows the page; forcing it visible would draw it over
    // the current tab.
    if (m_shown == Layout::Vertical)
        m_favorites->hide();
    m_tabTag->setVisible(tabbed && m_sends.response() != nullptr);
    layout()->addWidget(m_arrangement);
    m_arrangement->show();
    applySizes();
}

int WorkspacePanel::requestWidth() const
{
    return m_splitter && m_shown == Layout::Horizontal ? m_splitter->sizes().value(0) : -1;
}

int WorkspacePanel::responseHeight() const
{
    return m_splitter && m_shown == Layout::Vertical ? m_splitter->sizes().value(1) : -1;
}

void WorkspacePanel::applySizes()
{
    if (m_splitter == nullptr || !m_sized)
        return;
    // The splitter scales sizes given before it has its own size; lay it out first.
    layout()->activate();
    if (m_shown == Layout::Horizontal) {
        const int room = std::max(0, width() - kHandleWidth);
        const int request
            = heldWithin(int(std::lround(m_requestShare * room)), room, kMinPaneWidth, kMinPaneWidth);
        m_splitter->setSizes({ request, room - request });
    } else {
        const int room = std::max(0, height() - kHandleWidth);
        const int response = heldWithin(m_responseHeight, room, kMinResponseHeight, kMinRequestHeight);
        m_splitter->setSizes({ room - response, response });
    }
}

void WorkspacePanel::onSplitterMoved()
{
    const QList<int> sizes = m_splitter->sizes();
    const int room = sizes.value(0) + sizes.value(1);
    if (room <= 0)
        return;
    // The handle follows the drag up to a side's minimum and stops there.
    if (m_shown == Layout::Horizontal) {
        const int request = heldWithin(sizes.value(0), room, kMinPaneWidth, kMinPaneWidth);
        m_requestShare = double(request) / room;
        m_core.store().dispatch(ops::ui::SetRequestPaneShare { m_requestShare });
    } else {
        m_responseHeight = heldWithin(sizes.value(1), room, kMinResponseHeight, kMinRequestHeight);
    }
    applySizes();
}

void WorkspacePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_sized) {
        m_sized = true;
        m_responseHeight = height() * 2 / 5;
        if (fittingLayout() != m_shown)
            arrange();
        applySizes();
    }
}

void WorkspacePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fittingLayout() != m_shown)
        arrange();
    applySizes();
}

void WorkspacePanel::updateResponseMarkers()
{
    const auto& response = m_sends.response();
    for (Tag* tag : { m_headingTag, m_tabTag }) {
        if (response) {
            tag->setText(QString::number(response->metadata.status));
            tag->setTone(statusTone(response->metadata.status));
        }
    }
    m_headingTag->setVisible(response != nullptr);
    m_tabTag->setVisible(response != nullptr && m_shown == Layout::Tabs);
}

void WorkspacePanel::updateBusy(bool busy)
{
    m_busyMarker->setVisible(busy);
    m_viewer->setLoading(busy);
}

} // namespace brindlet
