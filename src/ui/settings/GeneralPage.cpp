/*
 * Edits the global request settings and the private network permission held in the store's ui
 * state. Typing or switching dispatches an operation at once, and the subscription then runs
 * refresh, which shows the effective values again. Text goes through timeoutFromText and
 * maxRedirectsFromText first, so the store receives a usable number even for unfinished input. A
 * number field with the focus is left alone during refresh, and is brought in line with the store
 * when editing ends.
 */
#include "ui/settings/GeneralPage.h"

#include "core/state/Store.h"
#include "ui/editor/FormParts.h"
#include "ui/editor/ToggleSwitch.h"
#include "ui/settings/SettingsParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Stored when the typed timeout is not a whole number of zero or more. In milliseconds, so 30
// seconds.
constexpr std::int64_t kTimeoutFallback = 30000;
constexpr int kMaxRedirectsFallback = 10;

// One member of the global settings, the others left as they are.
template <typename T, typename V>
ops::ui::UpdateGlobalRequestSettings updating(std::optional<T> RequestSettings::*member, V value)
{
    // Starts with an update whose settings are untouched and fills just the member that the
    // pointer selects. One helper thus serves numbers and switches alike, and T(value) converts to
    // the type of that member.
    ops::ui::UpdateGlobalRequestSettings update;
    update.settings.*member = T(value);
    return update;
}

void showNumber(QLineEdit* edit, std::int64_t value)
{
    // The field keeps what the user is typing; it follows the store only when not being edited.
    if (!edit->hasFocus())
        edit->setText(QString::number(value));
}

QLineEdit* numberField(const QString& objectName, int width)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// The subscription is set up before the constructor body runs, while the widget pointers are still
// null. They are filled below, and the closing refresh shows the first values.
GeneralPage::GeneralPage(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_subscription(store, settings::whenChanged(Section::Ui, [this] { refresh(m_store.state().ui); }))
{
    QVBoxLayout* layout = settings::scrollingContent(this, QStringLiteral("generalPage"));

    auto* head = new QHBoxLayout;
    head->addWidget(settings::section(tr("Default Request Settings"),
                        tr("These defaults apply to all requests unless overridden per-request")),
        1);
    auto* reset = new QPushButton(tr("Reset to Defaults"));
    reset->setObjectName(QStringLiteral("resetGlobalSettingsButton"));
    head->addWidget(reset, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto* timeoutRow = new QHBoxLayout;
    m_timeout = numberField(QStringLiteral("globalTimeoutInput"), 120);
    timeoutRow->addWidget(m_timeout);
    auto* unit = new QLabel(tr("ms"));
    timeoutRow->addWidget(unit);
    m_timeoutSeconds = new QLabel;
    m_timeoutSeconds->setObjectName(QStringLiteral("globalTimeoutSeconds"));
    m_timeoutSeconds->setProperty("role", "secondary");
    timeoutRow->addWidget(m_timeoutSeconds);
    timeoutRow->addStretch();
    layout->addWidget(settings::setting(tr("Request Timeout"), timeoutRow,
        tr("Maximum time to wait for a response. Set to 0 for no timeout.")));

    auto* redirects = form::column(8);
    auto* redirectsRow = new QHBoxLayout;
    m_redirects = addSwitch(redirectsRow, QStringLiteral("globalFollowRedirectsSwitch"), &m_redirectsState);
    redirects->addLayout(redirectsRow);
    redirects->addWidget(form::note(tr("Automatically follow HTTP 3xx redirects"), "hint"));
    // The limit sits in a widget of its own instead of a bare layout, so refresh can hide label
    // and field together while redirects are off.
    m_maxRedirectsRow = new QWidget;
    auto* maxRow = new QHBoxLayout(m_maxRedirectsRow);
    maxRow->setContentsMargins(0, 0, 0, 0);
    auto* maxLabel = new QLabel(tr("Max Redirects:"));
    maxRow->addWidget(maxLabel);
    m_maxRedirects = numberField(QStringLiteral("globalMaxRedirectsInput"), 70);
    // Ties the label to the field, so that assistive technology can announce the field by the
    // label's text.
    maxLabel->setBuddy(m_maxRedirects);
    maxRow->addWidget(m_maxRedirects);
    maxRow->addStretch();
    redirects->addWidget(m_maxRedirectsRow);
    layout->addWidget(settings::setting(tr("Follow Redirects"), redirects));

    auto* encodingRow = new QHBoxLayout;
    m_encoding = addSwitch(encodingRow, QStringLiteral("globalUrlEncodingSwitch"), &m_encodingState);
    layout->addWidget(settings::setting(tr("URL Encoding"), encodingRow,
        tr("Automatically encode special characters in URL query parameters")));

    auto* ssl = form::column(8);
    auto* sslRow = new QHBoxLayout;
    m_ssl = addSwitch(sslRow, QStringLiteral("globalValidateSslSwitch"), &m_sslState);
    ssl->addLayout(sslRow);
    ssl->addWidget(form::note(tr("Verify SSL/TLS certificates for HTTPS requests"), "hint"));
    // Created once and kept in the layout; refresh shows it while validation is off, so switching
    // does not build or delete widgets.
    m_sslWarning = form::box(QStringLiteral("warning"), tr("Security Warning"),
        tr("Disabling SSL validation is insecure. Only use for local development."),
        QStringLiteral("globalSslWarning"));
    ssl->addWidget(m_sslWarning);
    layout->addWidget(settings::setting(tr("SSL Certificate Validation"), ssl));

    auto* network = form::column(8);
    auto* networkRow = new QHBoxLayout;
    // Built by hand rather than with addSwitch, because this row carries a sentence in place of
    // the On/Off label.
    m_privateNetwork = new ToggleSwitch;
    m_privateNetwork->setObjectName(QStringLiteral("allowPrivateNetworkSwitch"));
    networkRow->addWidget(m_privateNetwork);
    networkRow->addWidget(form::note(tr("Allow requests to local and private network addresses")), 1);
    network->addLayout(networkRow);
    m_privateNetworkWarning = form::box(QStringLiteral("warning"), {},
        tr("Requests can then reach services on this computer and your local network, such as "
           "routers and admin pages. Turn this on only for local development."),
        QStringLiteral("privateNetworkWarning"));
    network->addWidget(m_privateNetworkWarning);
    layout->addWidget(settings::setting(tr("Local Network Access"), network));
    layout->addStretch();

    connect(reset, &QPushButton::clicked, this, [this] {
        // Both fields must lose the focus before the dispatch. showNumber skips a focused field,
        // so the one being edited would otherwise keep its old text after the reset.
        m_timeout->clearFocus();
        m_maxRedirects->clearFocus();
        m_store.dispatch(ops::ui::ResetGlobalRequestSettings {});
    });
    // textEdited fires for the user's typing and not for setText, so showing a value in refresh
    // does not store it again. Every keystroke dispatches: typing 5000 stores 5, 50, 500 and then
    // 5000.
    connect(m_timeout, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_store.dispatch(updating(&RequestSettings::timeout_ms, timeoutFromText(text)));
    });
    connect(m_maxRedirects, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_store.dispatch(updating(&RequestSettings::maxRedirects, maxRedirectsFromText(text)));
    });
    // Leaving a field shows what was stored for it (30000 for an emptied timeout, for example).
    for (QLineEdit* edit : { m_timeout, m_maxRedirects })
        connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(m_store.state().ui); });
    connect(m_redirects, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(updating(&RequestSettings::followRedirects, on)); });
    connect(m_encoding, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(updating(&RequestSettings::autoEncodeUrl, on)); });
    connect(m_ssl, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(updating(&RequestSettings::validateSsl, on)); });
    // This permission has its own operation, as it lies directly in the ui state and not among the
    // request settings that updating fills.
    connect(m_privateNetwork, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { on }); });
    refresh(store.state().ui);
}

// Surrounding spaces are ignored, so " 5000 " gives 5000. Zero is kept, because it means no
// timeout. An empty text, "1.5", "-1" and a number too large for 64 bits all give 30000.
std::int64_t GeneralPage::timeoutFromText(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? value : kTimeoutFallback;
}

// Zero is refused here, unlike in the timeout: "0" and "-3" give 10, "7" stays 7 and "80" is cut
// to 50.
int GeneralPage::maxRedirectsFromText(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return kMaxRedirectsFallback;
    return std::min(value, 50);
}

// Adds a switch and its state label to the row and returns the switch, while the label goes out
// through state. The label starts empty and gets On or Off from refresh. Its object name is the
// switch's name plus "State", for example globalUrlEncodingSwitchState.
ToggleSwitch* GeneralPage::addSwitch(QHBoxLayout* row, const QString& objectName, QLabel** state)
{
    // Its own spacing, so every switch keeps its label at the same distance whatever holds the row.
    row->setSpacing(8);
    auto* button = new ToggleSwitch;
    button->setObjectName(objectName);
    row->addWidget(button);
    *state = new QLabel;
    (*state)->setObjectName(objectName + QStringLiteral("State"));
    (*state)->setProperty("role", "secondary");
    row->addWidget(*state);
    // Takes up the rest of the row, keeping switch and label together at the left.
    row->addStretch();
    return button;
}

void GeneralPage::refresh(const UiState& ui)
{
    // No request is passed, so the result holds the global values as a request without its own
    // overrides would get them. The controls therefore have a definite value to show even for
    // settings that are not stored.
    const EffectiveRequestSettings effective = effectiveRequestSettings(std::nullopt, ui);
    showNumber(m_timeout, effective.timeout_ms);
    // Updated even while the timeout field has the focus, so the seconds follow the typing: 1500
    // ms reads as 1.5 seconds.
    m_timeoutSeconds->setText(
        tr("(%1 seconds)").arg(QString::number(double(effective.timeout_ms) / 1000.0, 'f', 1)));
    // Sets a switch and its label from the same value, so the two cannot disagree.
    const auto show = [this](ToggleSwitch* button, QLabel* state, bool on) {
        button->setChecked(on);
        state->setText(on ? tr("On") : tr("Off"));
    };
    show(m_redirects, m_redirectsState, effective.followRedirects);
    // Only the visibility changes. The stored limit is kept and reappears when redirects are
    // switched on again.
    m_maxRedirectsRow->setVisible(effective.followRedirects);
    showNumber(m_maxRedirects, effective.maxRedirects);
    show(m_encoding, m_encodingState, effective.autoEncodeUrl);
    show(m_ssl, m_sslState, effective.validateSsl);
    m_sslWarning->setVisible(!effective.validateSsl);
    m_privateNetwork->setChecked(ui.allowPrivateNetworkAddresses);
    m_privateNetworkWarning->setVisible(ui.allowPrivateNetworkAddresses);
}

} // namespace brindlet
