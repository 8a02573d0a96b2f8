/*
 * Puts the method, the URL and the request's buttons in one bar over the active draft. User edits
 * are dispatched to the store, and refresh() writes the draft back while leaving typed text alone
 * as long as it means the same. Sending and saving commit the URL text first, so the draft is
 * current before either starts. On each resize the bar decides whether the buttons fit beside the
 * URL or move to a second line.
 */
#include "ui/editor/UrlBar.h"

#include "core/formats/CurlParser.h"
#include "core/model/UrlText.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/SendController.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/editor/EnvironmentPopover.h"
#include "ui/editor/UrlField.h"
#include "ui/tabs/TabSaving.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Strong focus lets a click give the button focus as well, not only the Tab key.
QToolButton* iconButton(const QString& icon, const QString& name, const QString& tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(ThemedIconEngine::icon(icon, IconTone::Secondary));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setProperty("role", "bar");
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Narrower than this, a URL field shows too little of an address to edit it.
constexpr int kMinimumUrlWidth = 220;
// Below this width the buttons' line has no room for the environment's name.
constexpr int kFullButtonsWidth = 420;

} // namespace

UrlBar::UrlBar(AppCore& core, SendController& sends, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_sends(sends)
{
    setObjectName(QStringLiteral("urlBar"));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    m_firstLine = new QHBoxLayout;
    m_firstLine->setSpacing(6);
    m_secondLine = new QHBoxLayout;
    m_secondLine->setSpacing(6);
    // The stretch comes first, so the buttons sit at the right end when placeButtons() moves them
    // to this line.
    m_secondLine->addStretch(1);
    lines->addLayout(m_firstLine);
    lines->addLayout(m_secondLine);

    m_method = new QComboBox;
    m_method->setObjectName(QStringLiteral("methodSelect"));
    m_method->setMinimumWidth(104);
    for (const char* method : { "GET", "POST", "PUT", "DELETE", "PATCH", "HEAD", "OPTIONS" }) {
        m_method->addItem(QString::fromLatin1(method));
        m_method->setItemData(
            m_method->count() - 1, Theme::methodColor(QString::fromLatin1(method)), Qt::ForegroundRole);
    }
    m_firstLine->addWidget(m_method);

    m_url = new UrlField;
    m_firstLine->addWidget(m_url, 1);

    // The buttons share one widget, so that placeButtons() can measure and move them as a unit.
    m_buttons = new QWidget;
    m_buttons->setObjectName(QStringLiteral("urlBarButtons"));
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);

    m_environment = new QPushButton;
    m_environment->setObjectName(QStringLiteral("environmentButton"));
    m_environment->setIcon(ThemedIconEngine::icon(QStringLiteral("environments"), IconTone::Secondary));
    m_environment->setMaximumWidth(200);
    buttons->addWidget(m_environment);

    m_import
        = iconButton(QStringLiteral("import"), QStringLiteral("importRequestButton"), tr("Import Request"));
    m_save = iconButton(
        QStringLiteral("save"), QStringLiteral("saveRequestButton"), tr("Save request to collection"));
    m_details = iconButton(
        QStringLiteral("details"), QStringLiteral("requestDetailsButton"), tr("View full request details"));
    buttons->addWidget(m_import);
    buttons->addWidget(m_save);
    buttons->addWidget(m_details);

    m_send = new QPushButton(tr("Send"));
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setProperty("role", "primary");
    m_send->setMinimumWidth(88);
    buttons->addWidget(m_send);
    m_firstLine->addWidget(m_buttons);

    // Reacts to the user's choice only, so the index set by refresh() is not dispatched back.
    // Choosing the current method again is ignored.
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        const std::string method = m_method->itemText(index).toStdString();
        if (method != m_core.store().state().request.draft().method)
            m_core.store().dispatch(ops::request::SetMethod { method });
    });
    connect(m_url, &QLineEdit::returnPressed, this, &UrlBar::send);
    // Commits at each keystroke; lost focus and Enter commit as well.
    connect(m_url, &QLineEdit::textEdited, this, &UrlBar::commitUrl);
    connect(m_url, &UrlField::focusLost, this, &UrlBar::commitUrl);
    connect(m_url, &UrlField::pastedCurl, this, &UrlBar::replaceWithCurl);
    connect(m_environment, &QPushButton::clicked, this, [this] {
        auto* popover = new EnvironmentPopover(m_core.store(), m_core.notifier(), m_url->text(), this);
        popover->openBelow(m_environment);
    });
    connect(m_import, &QToolButton::clicked, this, &UrlBar::importRequested);
    connect(m_save, &QToolButton::clicked, this, &UrlBar::save);
    connect(m_details, &QToolButton::clicked, this, &UrlBar::detailsRequested);
    // One button for two actions: the state is asked at the click, not read from the label. Enter
    // in the URL field goes to send() instead and so does not cancel a running request.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_sends.busy())
            m_sends.cancel();
        else
            send();
    });
    connect(&m_sends, &SendController::busyChanged, this, &UrlBar::showBusy);
    // The signal reports later changes only, so the state at construction is shown by hand.
    showBusy(m_sends.busy());
}

// Copies the state into the widgets without dispatching anything: neither setCurrentIndex() nor
// setText() emits the signals that the constructor connected.
void UrlBar::refresh(const State& state)
{
    const Request& draft = state.request.draft();
    const QString method = QString::fromStdString(draft.method);
    if (m_method->currentText() != method) {
        // A method that had to be added stays in the list, so it is found here the next time.
        int index = m_method->findText(method);
        if (index < 0) {
            // A method imported from elsewhere stays visible rather than silently becoming GET.
            m_method->addItem(method);
            index = m_method->count() - 1;
        }
        m_method->setCurrentIndex(index);
    }
    // Set only on a change: a new style sheet re-polishes the widget, too costly per keystroke.
    const QString methodStyle
        = QStringLiteral("QComboBox#methodSelect { color: %1; }").arg(Theme::methodColor(method).name());
    if (m_method->styleSheet() != methodStyle)
        m_method->setStyleSheet(methodStyle);

    // The typed text stays while it says the same, so a half-typed "?a=1&" keeps its "&".
    if (splitUrlText(m_url->text().toStdString(), draft.params) != UrlWithRows { draft.url, draft.params }) {
        // Setting text moves the cursor to the end, so it is left alone when it is already the
        // same.
        const QString shown = QString::fromStdString(urlText(draft.url, draft.params));
        if (m_url->text() != shown)
            m_url->setText(shown);
    }

    const Environment* active = activeEnvironment(state.environment);
    m_environmentName = active ? QString::fromStdString(active->name) : tr("No Environment");
    showEnvironmentName();
    // Stays unset without an active environment, which differs from an active environment that has
    // no variables: that gives an empty table.
    std::optional<QHash<QString, QString>> variables;
    if (active) {
        variables.emplace();
        for (const auto& [name, value] : active->variables)
            variables->insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    m_url->setVariables(std::move(variables));

    m_save->setToolTip(draft.sourceInfo
            ? tr("Save changes to \"%1\"").arg(QString::fromStdString(draft.sourceInfo->requestName))
            : tr("Save request to collection"));
}

// Sends the text of the whole field; the draft keeps it as a URL and parameter rows, which
// refresh() joins again for display.
void UrlBar::commitUrl()
{
    m_core.store().dispatch(ops::request::SetUrlText { m_url->text().toStdString() });
}

// While a request runs, this still commits the text but starts no second one.
void UrlBar::send()
{
    commitUrl();
    if (!m_sends.busy())
        m_sends.send();
}

// Tries to save into the item the tab belongs to. When that returns false, saveRequested leaves
// the rest to whoever listens.
void UrlBar::save()
{
    commitUrl();
    if (!saveTabIntoItem(m_core, m_core.store().state().request.activeTabId))
        Q_EMIT saveRequested();
}

// Fills the active draft from a pasted command and offers an undo. A command that cannot be parsed
// leaves the draft as it was and shows only the error.
void UrlBar::replaceWithCurl(const QString& command)
{
    Result<Request> pasted = parseCurlCommand(command.toStdString());
    if (!pasted) {
        m_core.notifier().notify(
            { NoticeKind::Error, "The pasted cURL command could not be read: " + pasted.error().message });
        return;
    }
    Store& store = m_core.store();
    // Tab and old draft are copied before the replacement, as the user may have moved to another
    // tab by the time the undo runs.
    const std::string tabId = store.state().request.activeTabId;
    Request replaced = store.state().request.draft();
    store.dispatch(ops::request::ReplaceDraft { std::move(*pasted) });
    // Captures the store but not the bar, so the undo does not depend on this widget. It puts the
    // whole old draft back, which also drops edits made after the paste.
    auto undo = [&store, tabId, replaced = std::move(replaced)] {
        // The tab may have been closed in the meantime; then there is nothing to restore.
        if (!store.state().request.findTab(tabId))
            return;
        // ReplaceDraft names no tab, so the right one must be active first, or the old draft would
        // land in another tab.
        store.dispatch(ops::request::ActivateTab { tabId });
        store.dispatch(ops::request::ReplaceDraft { replaced });
    };
    m_core.notifier().notify({ NoticeKind::Success, "Request filled from the pasted cURL command",
        NoticeAction { "Undo", std::move(undo) }, std::chrono::milliseconds(8000) });
}

void UrlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void UrlBar::showEnvironmentName()
{
    // Too narrow for the name beside the other buttons: the icon stays, the name is its tooltip.
    const bool compact = width() < kFullButtonsWidth;
    // At 419 pixels only the icon is left, at 420 the name shows and the tooltip is cleared.
    m_environment->setText(compact ? QString() : m_environmentName);
    m_environment->setToolTip(compact ? tr("Environment: %1").arg(m_environmentName) : QString());
}

// Moves the buttons between the two lines as the width changes. The name is updated first, because
// its text changes the width that the buttons ask for.
void UrlBar::placeButtons()
{
    showEnvironmentName();
    const int spacing = m_firstLine->spacing();
    // Three items with two gaps between them. With a method box of 110 and buttons of 300, this is
    // 110 + 220 + 300 + 12 = 642, so at 641 the buttons go below.
    const int oneLine = m_method->minimumSizeHint().width() + kMinimumUrlWidth + m_buttons->sizeHint().width()
        + 2 * spacing;
    const bool besideUrl = width() >= oneLine;
    // indexOf() gives -1 when the buttons are not on the first line. If they already are where
    // they belong, the layouts stay untouched, as on most steps of a resize.
    if (besideUrl == (m_firstLine->indexOf(m_buttons) >= 0))
        return;
    if (besideUrl) {
        m_secondLine->removeWidget(m_buttons);
        m_firstLine->addWidget(m_buttons);
    } else {
        m_firstLine->removeWidget(m_buttons);
        m_secondLine->addWidget(m_buttons);
    }
}

// Changes only how the button looks; the click handler asks the controller itself.
void UrlBar::showBusy(bool busy)
{
    m_send->setText(busy ? tr("Cancel") : tr("Send"));
    m_send->setProperty("role", busy ? "default" : "primary");
    m_send->setToolTip(busy ? tr("Cancel the running request") : QString());
    // Changing a property does not restyle a widget by itself, so the new role would not show
    // without this.
    repolish(m_send);
}

} // namespace brindlet
