/*
 * Builds the request editor and keeps its widgets in step with the store. Changes to the Request,
 * Environment or Ui section reach refresh() through a subscription made near the end of the
 * constructor and ended in the destructor. refresh() may first dispatch a body type that the draft
 * requires, then hands the state to the URL bar, the Params tab and those other tabs that have
 * been built. A tab built later takes the current state as it is made. Sending and saving pass
 * through to the URL bar.
 */
#include "ui/RequestEditor.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/PanelBoundary.h"
#include "ui/SendController.h"
#include "ui/WidgetParts.h"
#include "ui/editor/AuthTab.h"
#include "ui/editor/BodyTab.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/HeadersTab.h"
#include "ui/editor/ParamsTab.h"
#include "ui/editor/RequestPreviewDrawer.h"
#include "ui/editor/SettingsTab.h"
#include "ui/editor/TestsTab.h"
#include "ui/editor/UrlBar.h"
#include "ui/editor/UrlField.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brindlet {

// `tab` is captured by reference and filled in when the page is built, so it must be a member that
// lives as long as the page; `make` is copied. The new tab is refreshed at once, because refresh()
// skipped it while its pointer was null.
template <typename Tab, typename Make> QWidget* RequestEditor::pageBuiltWhenShown(Tab*& tab, Make make)
{
    return new PanelBoundary(
        [this, &tab, make] {
            tab = make();
            tab->refresh(m_core.store().state());
            return scrolledPage(tab);
        },
        QString(), PanelBoundary::Build::WhenShown);
}

RequestEditor::RequestEditor(AppCore& core, SendController& sends, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_sends(sends)
{
    setObjectName(QStringLiteral("requestEditor"));
    setAttribute(Qt::WA_StyledBackground);
    Store& store = core.store();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(8);

    m_urlBar = new UrlBar(core, sends);
    layout->addWidget(m_urlBar);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("requestTabs"));
    m_tabs->setDocumentMode(true);
    m_params = new ParamsTab(store);
    m_tabs->addTab(scrolledPage(m_params), tr("Params"));
    m_tabs->addTab(pageBuiltWhenShown(m_headers, [&store] { return new HeadersTab(store); }), tr("Headers"));
    // The page itself is kept because m_body stays null until the tab is built, while refresh()
    // has to enable or disable the tab from the start.
    m_bodyPage = pageBuiltWhenShown(m_body, [&store, &core] { return new BodyTab(store, core.notifier()); });
    m_tabs->addTab(m_bodyPage, tr("Body"));
    m_tabs->addTab(pageBuiltWhenShown(m_auth, [&store] { return new AuthTab(store); }), tr("Auth"));
    m_tabs->addTab(pageBuiltWhenShown(m_tests, [&store] { return new TestsTab(store); }), tr("Tests"));
    m_tabs->addTab(
        pageBuiltWhenShown(m_settings, [&store] { return new SettingsTab(store); }), tr("Settings"));

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("actionsTab"));
    auto* actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(12, 12, 12, 12);
    actionsLayout->setSpacing(10);
    auto* importButton = new QPushButton(tr("Import Request"));
    importButton->setObjectName(QStringLiteral("actionsImportButton"));
    auto* resetButton = new QPushButton(tr("Reset Request"));
    resetButton->setObjectName(QStringLiteral("resetRequestButton"));
    resetButton->setProperty("role", "danger");
    auto* actionsRow = new QHBoxLayout;
    actionsRow->addWidget(importButton);
    actionsRow->addWidget(resetButton);
    actionsRow->addStretch();
    actionsLayout->addLayout(actionsRow);
    actionsLayout->addStretch();
    m_tabs->addTab(actions, tr("Actions"));
    layout->addWidget(m_tabs, 1);

    connect(importButton, &QPushButton::clicked, this, &RequestEditor::importRequested);
    connect(resetButton, &QPushButton::clicked, this,
        [this] { m_core.store().dispatch(ops::request::ResetRequest {}); });
    connect(m_urlBar, &UrlBar::importRequested, this, &RequestEditor::importRequested);
    connect(m_urlBar, &UrlBar::saveRequested, this, &RequestEditor::saveRequested);
    connect(m_urlBar, &UrlBar::detailsRequested, this, &RequestEditor::showPreview);

    m_subscription = store.subscribe([this](const StoreChange& change) {
        if (!change.changed
            || (change.section != Section::Request && change.section != Section::Environment
                && change.section != Section::Ui))
            return;
        // Only an operation on the draft lets refresh() apply the body-type rules. A change that
        // carries no operation, or one of another kind, leaves `op` null and so ends in Keep.
        const auto* op = change.operation ? std::get_if<RequestOperation>(change.operation) : nullptr;
        refresh(op && isDraftOperation(*op) ? Rules::Apply : Rules::Keep);
    });
    refresh(Rules::Keep);
}

RequestEditor::~RequestEditor()
{
    // The callback captures `this`, so it must be gone from the store before the editor is.
    m_core.store().unsubscribe(m_subscription);
}

void RequestEditor::send()
{
    m_urlBar->send();
}

void RequestEditor::save()
{
    m_urlBar->save();
}

void RequestEditor::showPreview()
{
    // Typing reaches the draft only when it is committed, so this comes before the drawer opens;
    // otherwise the preview would lack the latest URL.
    m_urlBar->commitUrl();
    if (!m_preview)
        m_preview = new RequestPreviewDrawer(m_core, window());
    m_preview->open();
}

void RequestEditor::focusUrl()
{
    m_urlBar->urlField()->setFocus(Qt::ShortcutFocusReason);
    m_urlBar->urlField()->selectAll();
}

void RequestEditor::refresh(Rules rules)
{
    const State& state = m_core.store().state();
    const Request& draft = state.request.draft();
    // An edit keeps the draft consistent with its method and Content-Type; the switch comes
    // back as another change. A request only opened, restored or switched to is shown as it
    // is, so looking at it never makes it differ from its saved item.
    if (rules == Rules::Apply) {
        if (const std::optional<std::string> bodyType = editor::requiredBodyType(draft))
            m_core.store().dispatch(ops::request::SetBodyType { *bodyType });
    }

    m_urlBar->refresh(state);
    m_params->refresh(state);
    const auto refreshBuilt = [&state](auto* tab) {
        if (tab)
            tab->refresh(state);
    };
    refreshBuilt(m_headers);
    refreshBuilt(m_body);
    refreshBuilt(m_auth);
    refreshBuilt(m_settings);
    refreshBuilt(m_tests);
    // The tab is looked up by its page, not by a fixed number, so reordering the tabs does not
    // break this. A method without a body leaves the tab in the bar but disabled.
    m_tabs->setTabEnabled(m_tabs->indexOf(m_bodyPage), !editor::methodHasNoBody(draft.method));
    if (m_preview && m_preview->isVisible())
        m_preview->refresh();
}

} // namespace brindlet
