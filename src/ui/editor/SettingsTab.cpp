/*
 * Shows the active draft's transport settings and turns user input into overrides in the store.
 * Data runs in a circle: a control dispatches an update of one member, and refresh() writes the
 * effective values, global defaults included, back into the controls. Writing back must not look
 * like user input, or a default would turn into an override, so the switches listen to clicks and
 * the number fields are blocked while they are set. The constructor builds the controls but fills
 * in no state, so the tab needs a refresh() before it shows a request's settings.
 */
#include "ui/editor/SettingsTab.h"

#include "core/state/Store.h"
#include "ui/editor/FormParts.h"
#include "ui/editor/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <array>

namespace brindlet {

namespace {

// Stored when the user leaves an emptied number field. The types must equal those inside the
// matching optional members, as watchNumber() deduces one T from both: a plain int here would not
// compile for the timeout.
constexpr std::int64_t kTimeoutWhenEmptied = 30000;
constexpr int kMaxRedirectsWhenEmptied = 10;

// A setting's title line: the label and its "(custom)" marker.
QWidget* titleLine(const QString& text, QLabel*& custom, const QString& name)
{
    // Hands the marker back through `custom`, so that refresh() can show or hide it apart from the
    // label. The marker's object name is `name` plus "Custom": "timeout" gives "timeoutCustom".
    // The line has no parent yet and gets one when its section joins the tab's layout.
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(text);
    label->setProperty("role", "fieldLabel");
    layout->addWidget(label);
    custom = new QLabel(QObject::tr("(custom)"));
    custom->setObjectName(name + QStringLiteral("Custom"));
    custom->setProperty("role", "custom");
    custom->setToolTip(QObject::tr("This setting overrides the global default"));
    layout->addWidget(custom);
    layout->addStretch();
    return line;
}

QHBoxLayout* row(int spacing = 8)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// An update of one member of the settings, leaving the others as they are.
template <typename T, typename V>
ops::request::UpdateSettings overriding(std::optional<T> RequestSettings::*member, V value)
{
    ops::request::UpdateSettings update;
    // Converts the plain int of a preset or spin box to the member's own type, such as 5000 to a
    // 64-bit timeout. An override of 0 or false is still a set optional and so counts as an
    // override.
    update.settings.*member = T(value);
    return update;
}

template <typename T> void setChecked(ToggleSwitch* button, T on)
{
    // Setting a button emits toggled but not clicked, and the tab listens to clicked, so a refresh
    // through here dispatches nothing.
    if (button->isChecked() != bool(on))
        button->setChecked(bool(on));
}

} // namespace

// Builds the sections from top to bottom and connects the signals last. Widgets are made without a
// parent; adding their layouts to the tab's own makes the tab their parent, which then deletes
// them.
SettingsTab::SettingsTab(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("settingsTab"));
    auto* layout = form::column(16);
    layout->setContentsMargins(12, 12, 12, 12);
    setLayout(layout);

    auto* head = row();
    auto* headText = form::column(2);
    auto* heading = new QLabel(tr("Request Settings"));
    heading->setProperty("role", "heading");
    headText->addWidget(heading);
    headText->addWidget(form::note(tr("Override global defaults for this request only")));
    head->addLayout(headText, 1);
    m_reset = new QPushButton(tr("Reset to Defaults"));
    m_reset->setObjectName(QStringLiteral("resetSettingsButton"));
    head->addWidget(m_reset, 0, Qt::AlignTop);
    layout->addLayout(head);
    // Shares its condition with the reset button in reverse: refresh() shows the box while the
    // request has no override and the button once it has one.
    m_usingDefaults = form::box(QStringLiteral("info"), tr("Using Global Defaults"),
        tr("This request uses the global settings. Change any setting below to create a custom override."),
        QStringLiteral("usingDefaultsBox"));
    layout->addWidget(m_usingDefaults);

    // Timeout
    auto* timeout = form::column(6);
    timeout->addWidget(titleLine(tr("Timeout"), m_timeoutCustom, QStringLiteral("timeout")));
    auto* timeoutRow = row();
    m_timeout = new QSpinBox;
    m_timeout->setObjectName(QStringLiteral("timeoutInput"));
    // From no timeout (0) to ten minutes. refresh() clamps to the same two numbers, so change both
    // places together.
    m_timeout->setRange(0, 600000);
    m_timeout->setSingleStep(1000);
    m_timeout->setSuffix(tr(" ms"));
    m_timeout->setMinimumWidth(140);
    m_timeout->setButtonSymbols(QAbstractSpinBox::NoButtons);
    timeoutRow->addWidget(m_timeout);
    m_timeoutSeconds = new QLabel;
    m_timeoutSeconds->setObjectName(QStringLiteral("timeoutSeconds"));
    m_timeoutSeconds->setProperty("role", "secondary");
    timeoutRow->addWidget(m_timeoutSeconds);
    timeoutRow->addSpacing(8);
    // The label is also part of the button's object name, so "5s" gives "timeoutPreset_5s";
    // changing a label renames the button.
    constexpr std::array<std::pair<const char*, int>, 4> presets { { { "5s", 5000 }, { "30s", 30000 },
        { "60s", 60000 }, { "2m", 120000 } } };
    for (const auto& [label, ms] : presets) {
        auto* preset = new QPushButton(QString::fromLatin1(label));
        preset->setObjectName(QStringLiteral("timeoutPreset_%1").arg(QLatin1String(label)));
        preset->setProperty("role", "small");
        timeoutRow->addWidget(preset);
        // Dispatches directly instead of setting the spin box, which emits nothing when its value
        // stays the same. With a default of 30000 on show, a click on "30s" therefore still stores
        // 30000 as this request's own value.
        connect(preset, &QPushButton::clicked, this,
            [this, ms] { m_store.dispatch(overriding(&RequestSettings::timeout_ms, ms)); });
    }
    timeoutRow->addStretch();
    timeout->addLayout(timeoutRow);
    timeout->addWidget(form::note(tr("Maximum time to wait for a response. Set to 0 for no timeout.")));
    layout->addLayout(timeout);

    // Follow redirects
    auto* redirects = form::column(6);
    redirects->addWidget(
        titleLine(tr("Follow Redirects"), m_redirectsCustom, QStringLiteral("followRedirects")));
    auto* redirectsRow = row();
    m_redirects = new ToggleSwitch;
    m_redirects->setObjectName(QStringLiteral("followRedirectsSwitch"));
    redirectsRow->addWidget(m_redirects);
    m_redirectsState = new QLabel;
    m_redirectsState->setProperty("role", "secondary");
    redirectsRow->addWidget(m_redirectsState);
    redirectsRow->addStretch();
    redirects->addLayout(redirectsRow);
    redirects->addWidget(form::note(
        tr("Automatically follow HTTP 3xx redirects. Disable to capture redirect URLs (useful for OAuth).")));
    // A widget around the layout, because a layout cannot be hidden: refresh() hides label, field
    // and note together while redirects are off.
    m_maxRedirectsRow = new QWidget;
    auto* maxLayout = form::column(6);
    m_maxRedirectsRow->setLayout(maxLayout);
    auto* maxRow = row();
    auto* maxLabel = new QLabel(tr("Max Redirects:"));
    maxRow->addWidget(maxLabel);
    m_maxRedirects = new QSpinBox;
    m_maxRedirects->setObjectName(QStringLiteral("maxRedirectsInput"));
    // At least 1, as following no redirects is the job of the switch above. A stored value outside
    // 1 to 50 shows as the nearer limit, since the spin box bounds what it is given.
    m_maxRedirects->setRange(1, 50);
    m_maxRedirects->setMinimumWidth(80);
    m_maxRedirects->setButtonSymbols(QAbstractSpinBox::NoButtons);
    maxLabel->setBuddy(m_maxRedirects);
    maxRow->addWidget(m_maxRedirects);
    // Built by hand rather than by titleLine(), because this marker follows the number field
    // instead of a title.
    m_maxRedirectsCustom = new QLabel(tr("(custom)"));
    m_maxRedirectsCustom->setObjectName(QStringLiteral("maxRedirectsCustom"));
    m_maxRedirectsCustom->setProperty("role", "custom");
    m_maxRedirectsCustom->setToolTip(tr("This setting overrides the global default"));
    maxRow->addWidget(m_maxRedirectsCustom);
    maxRow->addStretch();
    maxLayout->addLayout(maxRow);
    maxLayout->addWidget(form::note(tr("Maximum number of redirects to follow before stopping.")));
    redirects->addWidget(m_maxRedirectsRow);
    layout->addLayout(redirects);

    // URL encoding
    auto* encoding = form::column(6);
    encoding->addWidget(titleLine(tr("URL Encoding"), m_encodingCustom, QStringLiteral("urlEncoding")));
    auto* encodingRow = row();
    m_encoding = new ToggleSwitch;
    m_encoding->setObjectName(QStringLiteral("urlEncodingSwitch"));
    encodingRow->addWidget(m_encoding);
    encodingRow->addWidget(
        form::note(tr("Automatically encode special characters in URL query parameters (spaces, &, etc.).")),
        1);
    encoding->addLayout(encodingRow);
    layout->addLayout(encoding);

    // SSL validation
    auto* ssl = form::column(6);
    ssl->addWidget(titleLine(tr("SSL Certificate Validation"), m_sslCustom, QStringLiteral("validateSsl")));
    auto* sslRow = row();
    m_ssl = new ToggleSwitch;
    m_ssl->setObjectName(QStringLiteral("validateSslSwitch"));
    sslRow->addWidget(m_ssl);
    sslRow->addWidget(form::note(tr("Verify SSL/TLS certificates when making HTTPS requests.")), 1);
    ssl->addLayout(sslRow);
    m_sslWarning = form::box(QStringLiteral("warning"), tr("Security Warning"),
        tr("Disabling SSL validation is insecure. Only use for local development with self-signed "
           "certificates."),
        QStringLiteral("sslWarning"));
    ssl->addWidget(m_sslWarning);
    layout->addLayout(ssl);

    auto* footer
        = form::note(tr("Global defaults can be changed in Settings → General. Request-level settings "
                        "override global defaults."),
            "hint");
    layout->addWidget(footer);
    layout->addStretch();

    // Drops the overrides together, unlike the other handlers, which set one member at a time.
    connect(
        m_reset, &QPushButton::clicked, this, [this] { m_store.dispatch(ops::request::ClearSettings {}); });
    watchNumber(m_timeout, &RequestSettings::timeout_ms, kTimeoutWhenEmptied);
    watchNumber(m_maxRedirects, &RequestSettings::maxRedirects, kMaxRedirectsWhenEmptied);
    // The switch has already flipped when clicked arrives, so `on` is the new state.
    connect(m_redirects, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(overriding(&RequestSettings::followRedirects, on)); });
    connect(m_encoding, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(overriding(&RequestSettings::autoEncodeUrl, on)); });
    connect(m_ssl, &ToggleSwitch::clicked, this,
        [this](bool on) { m_store.dispatch(overriding(&RequestSettings::validateSsl, on)); });
}

// Stores a number field's edits in `member`. The line edit is looked up as a child because the
// spin box keeps its accessor protected. Two dynamic properties on the box carry the typing state
// from one signal to the next: "edited" says the user typed since the last finish, "emptied" that
// the latest edit left no digits. The template can be defined in this file since the constructor
// here is what instantiates it.
template <typename T>
void SettingsTab::watchNumber(QSpinBox* box, std::optional<T> RequestSettings::*member, T whenEmptied)
{
    // Typing the value the field shows already still makes it this request's own, and an
    // emptied field stores the fallback once the user leaves it.
    connect(box->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, [box] {
        box->setProperty("edited", true);
        // Noted while typing, because a spin box puts its last valid number back when editing
        // ends, so by then the field no longer looks empty. cleanText() leaves out the " ms"
        // suffix, which would otherwise make an emptied timeout look filled.
        box->setProperty("emptied", box->cleanText().isEmpty());
    });
    // Runs for values typed on the way too: typing 500 stores 5, then 50, then 500.
    connect(box, &QSpinBox::valueChanged, this,
        [this, member](int value) { m_store.dispatch(overriding(member, value)); });
    connect(box, &QSpinBox::editingFinished, this, [this, box, member, whenEmptied] {
        // Editing also finishes when the user merely tabs through the field; that must not create
        // an override.
        if (!box->property("edited").toBool())
            return;
        // Cleared before anything is stored, as Enter and the later loss of focus both finish
        // editing; the second signal then stops at the check above.
        box->setProperty("edited", false);
        // Read from the store now, because valueChanged may have stored the override during
        // typing. Only when the member is still unset, as after pasting 10 over a shown 10, is the
        // shown value stored here.
        const RequestSettings own = m_store.state().request.draft().settings.value_or(RequestSettings {});
        if (box->property("emptied").toBool())
            m_store.dispatch(overriding(member, whenEmptied));
        else if (!(own.*member))
            m_store.dispatch(overriding(member, box->value()));
        // Brings the field in line with the stored value. After emptying a timeout of 5000, the
        // box has gone back to an earlier number while the fallback of 30000 was stored.
        refresh(m_store.state());
    });
}

// Copies the state into the controls without dispatching. The "(custom)" markers follow the
// request's own settings, the values follow the effective ones.
void SettingsTab::refresh(const State& state)
{
    const std::optional<RequestSettings>& own = state.request.draft().settings;
    const EffectiveRequestSettings effective = effectiveRequestSettings(own, state.ui);
    const RequestSettings overrides = own.value_or(RequestSettings {});
    // Asks whether each member is set, not what it holds: a timeout of 0 or validation switched
    // off counts. A settings object with no member set counts as using the defaults.
    const bool anyOverride = overrides.timeout_ms || overrides.followRedirects || overrides.maxRedirects
        || overrides.autoEncodeUrl || overrides.validateSsl;
    m_reset->setVisible(anyOverride);
    m_usingDefaults->setVisible(!anyOverride);

    m_timeoutCustom->setVisible(overrides.timeout_ms.has_value());
    // The spin box edits the number while it is typed; values outside its range show clamped.
    if (m_timeout->value() != effective.timeout_ms) {
        // Without the blocker, valueChanged would store the shown default as an override, or
        // replace an out-of-range value by its clamped one.
        const QSignalBlocker quiet(m_timeout);
        // Clamped before the cast, since a 64-bit timeout may not fit an int. A timeout of 900000
        // shows as 600000 here, but the label below still reads "(900.0 seconds)" and the stored
        // value stays.
        m_timeout->setValue(int(std::clamp<std::int64_t>(effective.timeout_ms, 0, 600000)));
    }
    m_timeoutSeconds->setText(
        QStringLiteral("(%1 seconds)").arg(QString::number(double(effective.timeout_ms) / 1000.0, 'f', 1)));

    m_redirectsCustom->setVisible(overrides.followRedirects.has_value());
    setChecked(m_redirects, effective.followRedirects);
    m_redirectsState->setText(effective.followRedirects ? tr("On") : tr("Off"));
    // Hiding the row keeps a stored limit: it still counts as an override above and shows again
    // once redirects are followed.
    m_maxRedirectsRow->setVisible(effective.followRedirects);
    m_maxRedirectsCustom->setVisible(overrides.maxRedirects.has_value());
    if (m_maxRedirects->value() != effective.maxRedirects) {
        const QSignalBlocker quiet(m_maxRedirects);
        m_maxRedirects->setValue(effective.maxRedirects);
    }
    m_encodingCustom->setVisible(overrides.autoEncodeUrl.has_value());
    setChecked(m_encoding, effective.autoEncodeUrl);
    m_sslCustom->setVisible(overrides.validateSsl.has_value());
    setChecked(m_ssl, effective.validateSsl);
    // Follows the effective value, so the warning also appears when validation is off through the
    // global default.
    m_sslWarning->setVisible(!effective.validateSsl);
}

} // namespace brindlet
