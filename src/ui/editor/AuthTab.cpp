/*
 * Edits the authentication of the request draft: a choice of auth type with a form for each, plus
 * an API key that works beside any of them. The widgets hold no state of their own. A user action
 * goes through edit, which changes a copy of the draft's AuthConfig and dispatches it to the
 * store, and refresh writes the state back into the widgets. The constructor builds all the forms
 * up front and fills in no values, so the tab shows the draft once refresh has run. Handlers
 * listen to signals of user input, which keeps refresh from setting off new edits.
 */
#include "ui/editor/AuthTab.h"
#include "ui/FlowLayout.h"

#include "core/state/Store.h"
#include "ui/WidgetParts.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/ToggleSwitch.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>

#include <array>

namespace brindlet {

namespace {

// The braces come in as an argument, so translators handle just the %1.
QString tip()
{
    return QObject::tr("Tip: Use %1 for environment variables").arg(QStringLiteral("{{variable_name}}"));
}

// `value` is the string stored in the AuthConfig and used as the key of the button map; `label` is
// what the user reads, translated when the button is made.
struct Choice {
    const char* value;
    const char* label;
};

// A row of exclusive buttons drawn as one segmented control.
QWidget* segmented(const QString& name, std::initializer_list<Choice> choices,
    std::map<std::string, QAbstractButton*>& buttons, const std::function<void(const std::string&)>& chosen)
{
    // The row has no parent yet; it gets one when the caller adds it to a layout.
    auto* row = new QWidget;
    row->setObjectName(name);
    // The choices wrap onto a second line in a narrow pane rather than being cut.
    auto* layout = new FlowLayout(row, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    // A button group is exclusive by default, so checking one button unchecks the one before it.
    auto* group = new QButtonGroup(row);
    std::size_t i = 0;
    for (const Choice& choice : choices) {
        // A literal "&" would become a keyboard mnemonic.
        auto* button
            = new QPushButton(QObject::tr(choice.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Names combine the row and the value, for example "authType_basic".
        button->setObjectName(name + QLatin1Char('_') + QLatin1String(choice.value));
        button->setCheckable(true);
        button->setProperty("role", "segment");
        // The position lets the style treat the ends differently: three choices give first,
        // middle, last, and two give first, last.
        button->setProperty("position", i == 0 ? "first" : (i + 1 == choices.size() ? "last" : "middle"));
        group->addButton(button);
        buttons[choice.value] = button;
        layout->addWidget(button);
        // The value is copied into a std::string and `chosen` is copied too, since the handler
        // outlives this call. `clicked` is not emitted by setChecked, so check() can move the
        // selection without calling `chosen`.
        QObject::connect(button, &QPushButton::clicked, row,
            [chosen, value = std::string(choice.value)] { chosen(value); });
        ++i;
    }
    return row;
}

// Moves the selection to the button of `value`. An exclusive group refuses to uncheck its checked
// button, so going from "basic" to "bearer" the first setChecked(false) does nothing, and checking
// "bearer" then releases "basic". In the other direction, checking "basic" has already released
// "bearer" when the loop gets there.
void check(const std::map<std::string, QAbstractButton*>& buttons, const std::string& value)
{
    for (const auto& [key, button] : buttons) {
        if (button->isChecked() != (key == value))
            button->setChecked(key == value);
    }
}

QLabel* sectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("role", "heading");
    return label;
}

} // namespace

AuthTab::AuthTab(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("authTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("authSummary"));
    summary->setProperty("box", "neutral");
    summary->setAttribute(Qt::WA_StyledBackground);
    m_summaryTags = new QHBoxLayout(summary);
    m_summaryTags->setContentsMargins(12, 8, 12, 8);
    m_summaryTags->setSpacing(6);
    auto* summaryTitle = new QLabel(tr("What will be sent:"));
    summaryTitle->setProperty("role", "fieldLabel");
    m_summaryTags->addWidget(summaryTitle);
    // showSummary counts on exactly these two fixed items, the title at the front and the stretch
    // at the end.
    m_summaryTags->addStretch();
    layout->addWidget(summary);

    layout->addWidget(sectionTitle(tr("Authorization")));
    layout->addWidget(segmented(QStringLiteral("authType"),
        { { "none", "No Auth" }, { "basic", "Basic" }, { "bearer", "Bearer" }, { "oauth2", "OAuth 2.0" },
            { "digest", "Digest" }, { "ntlm", "NTLM" }, { "awsv4", "AWS Signature" } },
        m_typeButtons, [this](const std::string& type) {
            // withAuthType takes the config by move and its result replaces it; edit has kept its
            // own copy for the comparison by then.
            edit([&type](AuthConfig& auth) { auth = editor::withAuthType(std::move(auth), type); });
        }));

    m_warning = form::note(QString(), "warningBox");
    m_warning->setObjectName(QStringLiteral("authWarning"));
    layout->addWidget(m_warning);

    m_forms = new QStackedWidget;
    auto* none = new QWidget;
    auto* noneLayout = form::column(4);
    none->setLayout(noneLayout);
    noneLayout->addWidget(form::note(tr("No authentication is selected for this request."), nullptr));
    noneLayout->addWidget(form::note(tr("Select an authentication type from the options above.")));
    noneLayout->addStretch();
    // Maps an auth type to its page in the stack. The keys must equal the values of the type
    // buttons above, and "none" must be present because refresh falls back to it for a type
    // without a page. A new type needs both a button and an entry here.
    m_formPages["none"] = m_forms->addWidget(none);
    m_formPages["basic"] = m_forms->addWidget(buildBasicForm());
    m_formPages["bearer"] = m_forms->addWidget(buildBearerForm());
    m_formPages["oauth2"] = m_forms->addWidget(buildOAuth2Form());
    // Digest and NTLM share one form builder; the member pointer says which credentials it edits,
    // and the last two arguments are the fields it fills in for refresh.
    m_formPages["digest"]
        = m_forms->addWidget(buildChallengeForm(QStringLiteral("digest"), tr("Digest Authentication"),
            tr("The server's challenge is answered with a hash of the password; the password itself is never "
               "sent."),
            &AuthConfig::digestAuth, m_digestUsername, m_digestPassword));
    m_formPages["ntlm"] = m_forms->addWidget(buildChallengeForm(QStringLiteral("ntlm"),
        tr("NTLM Authentication"), tr("For a Windows domain account, write the user as DOMAIN\\user."),
        &AuthConfig::ntlmAuth, m_ntlmUsername, m_ntlmPassword));
    m_formPages["awsv4"] = m_forms->addWidget(buildAwsForm());
    layout->addWidget(m_forms);

    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(buildApiKeySection());
    layout->addStretch();
}

// Builds the inputs for both modes, credentials and encoded token, each in a container of its own.
// refresh shows one and hides the other, and as they edit different members of the config,
// switching the mode keeps what was entered in the other.
QWidget* AuthTab::buildBasicForm()
{
    auto* page = new QWidget;
    auto* layout = form::column(10);
    page->setLayout(layout);
    auto* modeLabel = new QLabel(tr("Input Mode"));
    modeLabel->setProperty("role", "fieldLabel");
    layout->addWidget(modeLabel);
    layout->addWidget(segmented(QStringLiteral("basicMode"),
        { { "credentials", "Username & Password" }, { "encoded", "Pre-encoded Token" } }, m_basicModes,
        [this](const std::string& mode) { edit([&mode](AuthConfig& auth) { auth.basicAuthMode = mode; }); }));
    // The text depends on the mode, so refresh sets it.
    m_basicModeHelp = form::note(QString(), "hint");
    layout->addWidget(m_basicModeHelp);

    m_credentials = new QWidget;
    auto* credentials = form::column(10);
    m_credentials->setLayout(credentials);
    m_username = form::field(QStringLiteral("basicUsername"), tr("Username"),
        tr("Username or {{env_variable}}"), tr("Please enter your username"), false, tip());
    m_password = form::field(QStringLiteral("basicPassword"), tr("Password"),
        tr("Password or {{env_variable}}"), tr("Please enter your password"), true);
    credentials->addWidget(m_username.container);
    credentials->addWidget(m_password.container);
    layout->addWidget(m_credentials);

    m_encoded = new QWidget;
    auto* encoded = form::column(10);
    m_encoded->setLayout(encoded);
    m_basicToken = form::field(QStringLiteral("basicToken"), tr("Base64 Encoded Token"),
        tr("dXNlcm5hbWU6cGFzc3dvcmQ= or {{env_variable}}"), tr("Please enter your encoded token"), true,
        tr("Example: \"username:password\" encodes to dXNlcm5hbWU6cGFzc3dvcmQ="));
    encoded->addWidget(m_basicToken.container);
    layout->addWidget(m_encoded);

    auto* info = form::box(QStringLiteral("info"), tr("Basic Authentication"), QString());
    m_basicInfoHeader = form::note(QString(), "code");
    info->layout()->addWidget(m_basicInfoHeader);
    layout->addWidget(info);

    // `textEdited` is emitted for the user's typing but not for setText, unlike `textChanged`,
    // which would send programmatic updates back to the store.
    connect(m_username.edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Capturing `text` by reference is sound because edit runs the change before it returns.
        edit([&text](AuthConfig& auth) {
            // The first keystroke creates the credentials; later ones start from the existing
            // value, so typing a user name leaves the password as it was.
            auth.basicAuth = auth.basicAuth.value_or(BasicAuth {});
            auth.basicAuth->username = text.toStdString();
        });
    });
    connect(m_password.edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&text](AuthConfig& auth) {
            auth.basicAuth = auth.basicAuth.value_or(BasicAuth {});
            auth.basicAuth->password = text.toStdString();
        });
    });
    connect(m_basicToken.edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&text](AuthConfig& auth) { auth.basicAuthToken = text.toStdString(); });
    });
    return page;
}

QWidget* AuthTab::buildBearerForm()
{
    auto* page = new QWidget;
    auto* layout = form::column(10);
    page->setLayout(layout);
    m_bearerToken = form::field(QStringLiteral("bearerToken"), tr("Token"),
        tr("Enter token or {{env_variable}}"), tr("Please enter your token"), true, tip());
    layout->addWidget(m_bearerToken.container);
    auto* info = form::box(QStringLiteral("info"), tr("Bearer Token Authentication"), QString());
    auto* adds = form::note(tr("Adds header: ") + QStringLiteral("Authorization: Bearer <token>"), nullptr);
    // QLabel guesses the format by default and could take "<token>" for markup; plain text keeps
    // the brackets visible.
    adds->setTextFormat(Qt::PlainText);
    info->layout()->addWidget(adds);
    layout->addWidget(info);
    connect(m_bearerToken.edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&text](AuthConfig& auth) { auth.bearerToken = text.toStdString(); });
    });
    return page;
}

QWidget* AuthTab::buildOAuth2Form()
{
    auto* page = new QWidget;
    auto* layout = form::column(10);
    page->setLayout(layout);
    m_accessToken = form::field(QStringLiteral("oauthAccessToken"), tr("Access Token"),
        tr("Access token or {{env_variable}}"), tr("Please enter your access token"), true, tip());
    layout->addWidget(m_accessToken.container);
    auto* typeLabel = new QLabel(tr("Token Type"));
    typeLabel->setProperty("role", "fieldLabel");
    layout->addWidget(typeLabel);
    m_tokenType = new QComboBox;
    m_tokenType->setObjectName(QStringLiteral("oauthTokenType"));
    // These are the starting items; refresh appends a token type from the draft that is not among
    // them.
    m_tokenType->addItems({ QStringLiteral("Bearer"), QStringLiteral("MAC") });
    m_tokenType->setMinimumWidth(140);
    typeLabel->setBuddy(m_tokenType);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_tokenType);
    typeRow->addStretch();
    layout->addLayout(typeRow);
    auto* info = form::box(QStringLiteral("info"), tr("OAuth 2.0 Authentication"), QString());
    m_oauthInfoHeader = form::note(QString(), nullptr);
    info->layout()->addWidget(m_oauthInfoHeader);
    layout->addWidget(info);
    auto* getToken = new QPushButton(tr("Get New Access Token"));
    getToken->setObjectName(QStringLiteral("getAccessTokenButton"));
    getToken->setEnabled(false);
    auto* getRow = new QHBoxLayout;
    getRow->addWidget(getToken);
    getRow->addStretch();
    layout->addLayout(getRow);

    connect(m_accessToken.edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([&text](AuthConfig& auth) {
            auth.oauth2 = auth.oauth2.value_or(OAuth2 {});
            auth.oauth2->accessToken = text.toStdString();
        });
    });
    // `activated` is emitted when the user picks an item, not when refresh sets the current text,
    // so showing a draft does not edit it.
    connect(m_tokenType, &QComboBox::activated, this, [this](int index) {
        const std::string type = m_tokenType->itemText(index).toStdString();
        edit([&type](AuthConfig& auth) {
            auth.oauth2 = auth.oauth2.value_or(OAuth2 {});
            auth.oauth2->tokenType = type;
        });
    });
    return page;
}

// Builds a user name and password form over the config member that `member` points to. `username`
// and `password` are outputs: they refer to the tab's own fields, which refresh later uses to show
// the values, so each call needs its own pair.
QWidget* AuthTab::buildChallengeForm(const QString& prefix, const QString& title, const QString& note,
    OptionalBox<BasicAuth> AuthConfig::*member, form::Field& username, form::Field& password)
{
    auto* page = new QWidget;
    auto* layout = form::column(10);
    page->setLayout(layout);
    username = form::field(prefix + QStringLiteral("Username"), tr("Username"),
        tr("Username or {{env_variable}}"), tr("Please enter your username"), false, tip());
    password = form::field(prefix + QStringLiteral("Password"), tr("Password"),
        tr("Password or {{env_variable}}"), tr("Please enter your password"), true);
    layout->addWidget(username.container);
    layout->addWidget(password.container);
    layout->addWidget(form::box(QStringLiteral("info"), title, note));

    // Reads the credentials or starts from default ones, applies the change and stores the result,
    // so the field that was not edited is kept. The connections below copy this lambda, as the
    // local one is gone when the user types; `member` is captured by value for the same reason.
    const auto editUser = [this, member](const std::function<void(BasicAuth&)>& change) {
        edit([&](AuthConfig& auth) {
            BasicAuth user = (auth.*member).value_or(BasicAuth {});
            change(user);
            auth.*member = std::move(user);
        });
    };
    connect(username.edit, &QLineEdit::textEdited, this, [editUser](const QString& text) {
        editUser([&text](BasicAuth& user) { user.username = text.toStdString(); });
    });
    connect(password.edit, &QLineEdit::textEdited, this, [editUser](const QString& text) {
        editUser([&text](BasicAuth& user) { user.password = text.toStdString(); });
    });
    return page;
}

QWidget* AuthTab::buildAwsForm()
{
    auto* page = new QWidget;
    auto* layout = form::column(10);
    page->setLayout(layout);
    m_awsAccessKey = form::field(QStringLiteral("awsAccessKey"), tr("Access Key"),
        tr("AKIA… or {{env_variable}}"), tr("Please enter your access key"), false, tip());
    m_awsSecretKey = form::field(QStringLiteral("awsSecretKey"), tr("Secret Key"),
        tr("Secret key or {{env_variable}}"), tr("Please enter your secret key"), true);
    m_awsRegion = form::field(QStringLiteral("awsRegion"), tr("Region"), tr("e.g. us-east-1"), QString(),
        false, tr("Left empty, the region and service are read from the host name."));
    m_awsService
        = form::field(QStringLiteral("awsService"), tr("Service"), tr("e.g. s3, execute-api"), QString());
    m_awsSessionToken = form::field(QStringLiteral("awsSessionToken"), tr("Session Token"),
        tr("Only for temporary credentials"), QString(), true);
    for (const form::Field* field :
        { &m_awsAccessKey, &m_awsSecretKey, &m_awsRegion, &m_awsService, &m_awsSessionToken })
        layout->addWidget(field->container);
    layout->addWidget(form::box(QStringLiteral("info"), tr("AWS Signature Version 4"),
        tr("Each request is signed as it is sent, over its method, URL, headers and body.")));

    // Pairs each input with the AwsSigV4 member it edits, so one handler body serves all five. The
    // table must come after the fields are made, because it copies their `edit` pointers. A new
    // input needs a line here, one in the layout loop above and one in refresh.
    const std::pair<QLineEdit*, std::string AwsSigV4::*> members[] = {
        { m_awsAccessKey.edit, &AwsSigV4::accessKey },
        { m_awsSecretKey.edit, &AwsSigV4::secretKey },
        { m_awsRegion.edit, &AwsSigV4::region },
        { m_awsService.edit, &AwsSigV4::service },
        { m_awsSessionToken.edit, &AwsSigV4::sessionToken },
    };
    for (const auto& [line, member] : members) {
        // The member pointer is copied into the handler, since the table lasts only until this
        // function returns.
        connect(line, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            edit([&](AuthConfig& auth) {
                // The whole struct is copied and written back, so typing a region leaves the keys,
                // service and session token alone.
                AwsSigV4 aws = auth.awsSigV4.value_or(AwsSigV4 {});
                aws.*member = text.toStdString();
                auth.awsSigV4 = std::move(aws);
            });
        });
    }
    return page;
}

// Builds the API key part, which sits below the type forms and stays in view whichever type is
// chosen. The switch decides between two blocks, the hint m_apiKeyOff and the inputs in
// m_apiKeyOn, and refresh shows one of them at a time.
QWidget* AuthTab::buildApiKeySection()
{
    auto* section = new QWidget;
    auto* layout = form::column(10);
    section->setLayout(layout);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(sectionTitle(tr("API Key")));
    m_apiKeySwitch = new ToggleSwitch;
    m_apiKeySwitch->setObjectName(QStringLiteral("apiKeySwitch"));
    m_apiKeySwitch->setToolTip(tr("API Key"));
    header->addWidget(m_apiKeySwitch);
    m_apiKeyState = new QLabel;
    m_apiKeyState->setObjectName(QStringLiteral("apiKeySwitchText"));
    m_apiKeyState->setProperty("role", "secondary");
    header->addWidget(m_apiKeyState);
    m_apiKeyTag = form::tag(QString());
    m_apiKeyTag->setObjectName(QStringLiteral("apiKeyTag"));
    header->addWidget(m_apiKeyTag);
    header->addStretch();
    layout->addLayout(header);

    m_apiKeyOff = form::note(tr("Enable to add an API key alongside your authentication (can be used with "
                                "Bearer, Basic, or OAuth2)."));
    m_apiKeyOff->setObjectName(QStringLiteral("apiKeyOffHint"));
    layout->addWidget(m_apiKeyOff);

    m_apiKeyOn = new QWidget;
    auto* on = form::column(10);
    m_apiKeyOn->setLayout(on);
    // Part of the "on" block, so it can be seen only while the key is enabled; refresh shows it
    // when the value is empty.
    m_apiKeyEmpty = form::box(QStringLiteral("error"), QString(),
        tr("API Key is enabled but value is empty - no API key will be sent"),
        QStringLiteral("apiKeyEmptyError"));
    on->addWidget(m_apiKeyEmpty);
    m_apiKeyName = form::field(QStringLiteral("apiKeyName"), tr("Key Name"),
        tr("e.g. X-API-Key, api_key, Authorization"), tr("Please enter the API key name"));
    m_apiKeyValue = form::field(QStringLiteral("apiKeyValue"), tr("Value"),
        tr("API key value or {{env_variable}}"), tr("Please enter the API key value"), true, tip());
    on->addWidget(m_apiKeyName.container);
    on->addWidget(m_apiKeyValue.container);
    auto* inLabel = new QLabel(tr("Add to"));
    inLabel->setProperty("role", "fieldLabel");
    on->addWidget(inLabel);
    m_apiKeyIn = new QComboBox;
    m_apiKeyIn->setObjectName(QStringLiteral("apiKeyIn"));
    // The item data is what goes into the config, while the label is translated. refresh selects
    // by position, 0 for header and 1 for query, so the order of these two items matters.
    m_apiKeyIn->addItem(tr("Header"), QStringLiteral("header"));
    m_apiKeyIn->addItem(tr("Query Parameter"), QStringLiteral("query"));
    m_apiKeyIn->setMinimumWidth(180);
    inLabel->setBuddy(m_apiKeyIn);
    auto* inRow = new QHBoxLayout;
    inRow->addWidget(m_apiKeyIn);
    inRow->addStretch();
    on->addLayout(inRow);
    auto* info = form::box(QStringLiteral("info"), tr("Independent API Key"), QString());
    m_apiKeyInfo = form::note(QString(), nullptr);
    m_apiKeyInfo->setObjectName(QStringLiteral("apiKeyInfo"));
    info->layout()->addWidget(m_apiKeyInfo);
    on->addWidget(info);
    layout->addWidget(m_apiKeyOn);

    connect(m_apiKeySwitch, &ToggleSwitch::clicked, this, [this](bool on) {
        // This changes the config through withApiKeyEnabled rather than setting the flag here, so
        // the rules for switching stay in EditorRules.
        edit([on](AuthConfig& auth) { auth = editor::withApiKeyEnabled(std::move(auth), on); });
    });
    // Same pattern as the credentials: start from the stored key or a default one, change one
    // member, store it all. It is copied into the handlers, which run long after this function has
    // returned.
    const auto editKey = [this](const std::function<void(ApiKey&)>& change) {
        edit([&change](AuthConfig& auth) {
            ApiKey key = auth.apiKey.value_or(ApiKey {});
            change(key);
            auth.apiKey = std::move(key);
        });
    };
    connect(m_apiKeyName.edit, &QLineEdit::textEdited, this,
        [editKey](const QString& text) { editKey([&text](ApiKey& key) { key.key = text.toStdString(); }); });
    connect(m_apiKeyValue.edit, &QLineEdit::textEdited, this, [editKey](const QString& text) {
        editKey([&text](ApiKey& key) { key.value = text.toStdString(); });
    });
    connect(m_apiKeyIn, &QComboBox::activated, this, [this, editKey](int index) {
        // Takes "header" or "query" from the item data; the visible text would differ from one
        // language to another.
        const std::string in = m_apiKeyIn->itemData(index).toString().toStdString();
        editKey([&in](ApiKey& key) { key.in = in; });
    });
    return section;
}

// The single way from the widgets to the store. `change` works on a copy, so the state itself is
// altered only by the dispatched operation, and it runs before this returns, which lets callers
// capture locals by reference.
void AuthTab::edit(const std::function<void(AuthConfig&)>& change)
{
    AuthConfig auth = effectiveAuth(m_store.state().request.draft());
    const AuthConfig before = auth;
    change(auth);
    // An edit that changes nothing is dropped, for example clicking the type that is already
    // stored. The exception is a draft without an auth of its own: effectiveAuth has supplied the
    // config then, and dispatching it even unchanged records the user's choice in the draft.
    if (auth != before || !m_store.state().request.draft().auth)
        m_store.dispatch(ops::request::SetAuth { std::move(auth) });
}

// Replaces the tags after "What will be sent:", leaving the widgets alone when the texts are the
// same as last time. refresh calls this for each state it shows, and most typing does not need the
// row rebuilt.
void AuthTab::showSummary(const std::vector<std::string>& tags)
{
    if (tags == m_summaryShown)
        return;
    m_summaryShown = tags;
    // Title first, stretch last; the tags between are replaced.
    while (m_summaryTags->count() > 2) {
        // With a title, two tags and the stretch the count is 4, so item 1 is taken twice and the
        // loop ends at 2. takeAt only detaches the item, so the label and the item are deleted
        // separately.
        QLayoutItem* item = m_summaryTags->takeAt(1);
        delete item->widget();
        delete item;
    }
    int at = 1;
    for (const std::string& text : tags) {
        // The tone is read from the wording, so the texts from authSummary must keep "incomplete",
        // "empty" and a leading "No " for this to work. The warning is tested first: a text that
        // starts with "No " and also contains "empty" becomes a warning, not neutral.
        const bool missing
            = text.find("incomplete") != std::string::npos || text.find("empty") != std::string::npos;
        const bool none = text.starts_with("No ");
        QLabel* label = form::tag(QString::fromStdString(text),
            missing ? QStringLiteral("warning")
                    : (none ? QStringLiteral("neutral") : QStringLiteral("success")));
        // `at` is the layout position, starting at 1 after the title, so the names count from
        // authSummaryTag0. It moves on in the insert below, which also keeps the tags in order
        // before the stretch.
        label->setObjectName(QStringLiteral("authSummaryTag%1").arg(at - 1));
        m_summaryTags->insertWidget(at++, label);
    }
}

// Writes the draft's auth into all the widgets, including those on hidden pages, so a form is
// already up to date when its type is chosen. Optional parts that are missing are shown as
// defaults, and nothing is written to the store.
void AuthTab::refresh(const State& state)
{
    const AuthConfig auth = effectiveAuth(state.request.draft());
    showSummary(editor::authSummary(auth));
    check(m_typeButtons, auth.type);
    const std::optional<std::string> warning = editor::authWarning(auth);
    m_warning->setVisible(warning.has_value());
    if (warning)
        m_warning->setText(QString::fromStdString(*warning));
    // A type without a page shows the "none" page instead.
    const auto page = m_formPages.find(auth.type);
    form::showPage(m_forms, page == m_formPages.end() ? m_formPages["none"] : page->second);

    // A missing mode, or one other than "encoded", counts as "credentials", so the value passed to
    // check() matches one of the two buttons.
    const std::string mode
        = auth.basicAuthMode.value_or("credentials") == "encoded" ? "encoded" : "credentials";
    check(m_basicModes, mode);
    const bool encoded = mode == "encoded";
    m_credentials->setVisible(!encoded);
    m_encoded->setVisible(encoded);
    m_basicModeHelp->setText(encoded
            ? tr("Paste a pre-encoded Base64 token directly, e.g. dXNlcm5hbWU6cGFzc3dvcmQ=")
            : tr("Enter username and password - they will be automatically base64 encoded"));
    m_basicInfoHeader->setText(tr("Adds header: ") + QStringLiteral("Authorization: Basic ")
        + (encoded ? QStringLiteral("<your-token>") : QStringLiteral("<base64(user:pass)>")));
    m_basicInfoHeader->setTextFormat(Qt::PlainText);
    const BasicAuth basic = auth.basicAuth.value_or(BasicAuth {});
    m_username.show(QString::fromStdString(basic.username));
    m_password.show(QString::fromStdString(basic.password));
    m_basicToken.show(QString::fromStdString(auth.basicAuthToken.value_or("")));
    m_bearerToken.show(QString::fromStdString(auth.bearerToken.value_or("")));
    const OAuth2 oauth = auth.oauth2.value_or(OAuth2 {});
    m_accessToken.show(QString::fromStdString(oauth.accessToken));
    // A draft without a token type is shown as Bearer, in the box and in the header example below.
    const QString tokenType
        = QString::fromStdString(oauth.tokenType.empty() ? std::string("Bearer") : oauth.tokenType);
    if (m_tokenType->currentText() != tokenType) {
        // setCurrentText on a box that is not editable can only select an existing item, so an
        // unlisted type is added first. It stays in the list afterwards.
        if (m_tokenType->findText(tokenType) < 0)
            m_tokenType->addItem(tokenType);
        m_tokenType->setCurrentText(tokenType);
    }
    const BasicAuth digest = auth.digestAuth.value_or(BasicAuth {});
    m_digestUsername.show(QString::fromStdString(digest.username));
    m_digestPassword.show(QString::fromStdString(digest.password));
    const BasicAuth ntlm = auth.ntlmAuth.value_or(BasicAuth {});
    m_ntlmUsername.show(QString::fromStdString(ntlm.username));
    m_ntlmPassword.show(QString::fromStdString(ntlm.password));
    const AwsSigV4 aws = auth.awsSigV4.value_or(AwsSigV4 {});
    m_awsAccessKey.show(QString::fromStdString(aws.accessKey));
    m_awsSecretKey.show(QString::fromStdString(aws.secretKey));
    m_awsRegion.show(QString::fromStdString(aws.region));
    m_awsService.show(QString::fromStdString(aws.service));
    m_awsSessionToken.show(QString::fromStdString(aws.sessionToken));
    m_oauthInfoHeader->setTextFormat(Qt::PlainText);
    m_oauthInfoHeader->setText(
        tr("Adds header: ") + QStringLiteral("Authorization: %1 <token>").arg(tokenType));

    // A flag that was never set counts as off.
    const bool apiKeyOn = auth.apiKeyEnabled.value_or(false);
    if (m_apiKeySwitch->isChecked() != apiKeyOn)
        m_apiKeySwitch->setChecked(apiKeyOn);
    m_apiKeyState->setText(apiKeyOn ? tr("ON") : tr("OFF"));
    m_apiKeyTag->setText(apiKeyOn ? tr("Enabled") : tr("Disabled"));
    const QString tone = apiKeyOn ? QStringLiteral("success") : QStringLiteral("neutral");
    // A style sheet does not follow a changed dynamic property by itself, so the tag is
    // repolished, and only when the tone differs.
    if (m_apiKeyTag->property("tone").toString() != tone) {
        m_apiKeyTag->setProperty("tone", tone);
        repolish(m_apiKeyTag);
    }
    m_apiKeyOn->setVisible(apiKeyOn);
    m_apiKeyOff->setVisible(!apiKeyOn);
    const ApiKey key = auth.apiKey.value_or(ApiKey {});
    m_apiKeyEmpty->setVisible(key.value.empty());
    m_apiKeyName.show(QString::fromStdString(key.key));
    m_apiKeyValue.show(QString::fromStdString(key.value));
    // Anything but "query" is shown as a header, in the box and in the sentence below.
    m_apiKeyIn->setCurrentIndex(key.in == "query" ? 1 : 0);
    m_apiKeyInfo->setTextFormat(Qt::PlainText);
    // With the name "token" and "query" this ends "Adds: token: <value> as query parameter". An
    // empty name reads as X-API-Key here, while the name field itself is given the empty text.
    m_apiKeyInfo->setText(tr("Can be combined with any auth method above. Adds: ")
        + QString::fromStdString(key.key.empty() ? std::string("X-API-Key") : key.key)
        + QStringLiteral(": <value>") + tr(" as ")
        + (key.in == "query" ? tr("query parameter") : tr("header")));
}

} // namespace brindlet
