/*
 * Shows a read-only summary of the draft request in a panel laid over the right edge of its
 * window. open() places the panel, rebuilds the content from the store's state and shows it; the
 * content is a snapshot that stays as it is until refresh() runs again. refresh() first resolves
 * the variables, then builds the blocks from the resolved request with the helpers at the top,
 * which turn text, maps and label rows into widgets. The widgets those helpers return have no
 * parent yet, so the caller must add them to a layout to give them an owner.
 */
#include "ui/editor/RequestPreviewDrawer.h"

#include "core/execution/BuiltInVariables.h"
#include "core/execution/CollectionScope.h"
#include "core/execution/Variables.h"
#include "core/formats/CurlGenerator.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/FormParts.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSysInfo>
#include <QToolButton>

namespace brindlet {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// The format is fixed to plain text because QLabel otherwise guesses, and a URL or header value
// containing tags could be rendered as rich text. Wrapping and mouse selection let long values be
// read and partly copied.
QLabel* mono(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", "code");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The button owns copies of the text and the notice, so a click copies what was shown when the
// button was built, even if the draft has changed since. The core is held by reference and must
// outlive the button.
QToolButton* copyButton(const QString& name, AppCore& core, QString text, std::string toast)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(ThemedIconEngine::icon(QStringLiteral("copy"), IconTone::Secondary));
    button->setToolTip(QObject::tr("Copy"));
    QObject::connect(
        button, &QToolButton::clicked, button, [&core, text = std::move(text), toast = std::move(toast)] {
            QApplication::clipboard()->setText(text);
            core.notifier().notify({ NoticeKind::Success, toast });
        });
    return button;
}

// A titled section whose body folds away under its header button.
QWidget* section(const QString& name, const QString& title, bool open, QWidget* body, bool ticked = false)
{
    auto* frame = new QWidget;
    frame->setObjectName(name);
    frame->setProperty("box", "section");
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* layout = form::column(0);
    frame->setLayout(layout);
    auto* header = new QToolButton;
    // Child names derive from the section's name: "previewAuth" gives "previewAuthHeader" and,
    // when ticked, "previewAuthTick".
    header->setObjectName(name + QStringLiteral("Header"));
    header->setText(title);
    header->setCheckable(true);
    header->setChecked(open);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    header->setProperty("role", "sectionHeader");
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(4, 2, 8, 2);
    headerRow->addWidget(header, 1);
    if (ticked) {
        auto* tick = new QLabel;
        tick->setObjectName(name + QStringLiteral("Tick"));
        tick->setPixmap(ThemedIconEngine::icon(QStringLiteral("check"), IconTone::Success).pixmap(16, 16));
        headerRow->addWidget(tick);
    }
    layout->addLayout(headerRow);
    body->setContentsMargins(12, 4, 12, 10);
    body->setVisible(open);
    layout->addWidget(body);
    // setChecked() ran before this connection, so it emitted nothing to this handler; that is why
    // the first arrow and visibility are set by hand above. From here on both change together, and
    // the connection ends when the body is destroyed.
    QObject::connect(header, &QToolButton::toggled, body, [header, body](bool on) {
        body->setVisible(on);
        header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
    return frame;
}

// Puts all entries into one label, one "key: value" per line, so that a mouse selection can span
// several of them. An empty map gives only the note and no label, so nothing carries the given
// object name then. Each value passes through previewValue() together with its key before it is
// shown.
QWidget* lines(const TextMap& map, const QString& empty, const QString& name)
{
    auto* body = new QWidget;
    auto* layout = form::column(2);
    body->setLayout(layout);
    if (map.empty())
        layout->addWidget(form::note(empty));
    QStringList all;
    for (const auto& [key, value] : map)
        all << qs(key + ": " + editor::previewValue(key, value));
    if (!all.isEmpty()) {
        QLabel* text = mono(all.join(QLatin1Char('\n')));
        text->setObjectName(name);
        layout->addWidget(text);
    }
    return body;
}

// A "Label  value" line of the overview and the authentication section.
void field(QGridLayout* grid, const QString& label, QWidget* value)
{
    // The row count is read before anything is added, so each call appends below the last. A new
    // QGridLayout already reports one row, so the first field lands in row 1 and row 0 stays
    // empty.
    const int row = grid->rowCount();
    auto* title = new QLabel(label);
    title->setProperty("role", "secondary");
    grid->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(value, row, 1);
}

QString tokenShown(const std::string& token)
{
    // Callers turn a missing token into an empty string, so unset and empty tokens look the same
    // here.
    if (token.empty())
        return QObject::tr("(empty)");
    return qs(token.substr(0, std::min<std::size_t>(8, token.size()))) + QStringLiteral("***");
}

QWidget* codeBlock(const QString& text, const QString& name, int maxLines = 14)
{
    auto* block = new QPlainTextEdit(text);
    block->setObjectName(name);
    block->setReadOnly(true);
    block->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    block->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The height follows the number of newlines, kept between 2 and maxLines: a one-line text gets
    // 2 lines, a 40-line text gets 14 by default and scrolls. Lines that wrap are not counted.
    // maxLines must be at least 2, since std::clamp needs ordered bounds.
    const int lineCount = std::clamp(int(text.count(QLatin1Char('\n'))) + 1, 2, maxLines);
    block->setFixedHeight(QFontMetrics(block->font()).lineSpacing() * lineCount + 16);
    return block;
}

} // namespace

RequestPreviewDrawer::RequestPreviewDrawer(AppCore& core, QWidget* window)
    : QFrame(window)
    , m_core(core)
{
    setObjectName(QStringLiteral("requestPreviewDrawer"));
    setAttribute(Qt::WA_StyledBackground);
    // An explicit hide() keeps the drawer hidden when its window is shown later; otherwise a child
    // widget would appear along with its parent.
    hide();
    auto* layout = form::column(0);
    setLayout(layout);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("drawerHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 8, 10);
    auto* title = new QLabel(tr("Request Preview"));
    title->setProperty("role", "title");
    headerLayout->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("previewCloseButton"));
    close->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    close->setToolTip(tr("Close"));
    headerLayout->addWidget(close);
    layout->addWidget(header);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("previewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("previewContent"));
    m_contentLayout = form::column(12);
    m_contentLayout->setContentsMargins(16, 12, 16, 16);
    m_content->setLayout(m_contentLayout);
    scroll->setWidget(m_content);
    layout->addWidget(scroll, 1);

    // Closing only hides the drawer, so the same object is used again by the next open().
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // The drawer is in no layout of the window, so it watches the window's events to follow its
    // size. The window must not be null, here and in place().
    window->installEventFilter(this);
}

// Geometry and content are set before show(), so the drawer doesn't appear with an old size or old
// data. raise() puts it above its sibling widgets, and the focus lets keyPressEvent() receive
// Escape.
void RequestPreviewDrawer::open()
{
    place();
    refresh();
    show();
    raise();
    setFocus();
}

bool RequestPreviewDrawer::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the base class result is returned, so the window still handles
    // the event itself.
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void RequestPreviewDrawer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

void RequestPreviewDrawer::place()
{
    const QWidget* host = parentWidget();
    // Keeps the drawer inside a window narrower than kWidth: the width then equals the window's
    // and x becomes 0, so it covers the whole window. Otherwise it stays kWidth wide against the
    // right edge.
    const int width = std::min(kWidth, host->width());
    setGeometry(host->width() - width, 0, width, host->height());
}

void RequestPreviewDrawer::refresh()
{
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const State& state = m_core.store().state();
    const Environment* environment = activeEnvironment(state.environment);
    const BuiltInVariables builtIns(m_core.executor());
    // The scope takes the address of builtIns, so that object has to stay alive while the scope is
    // used. The environment pointer may be null, which is the "None Selected" case below.
    const VariableScope scope { environment, &builtIns,
        draftVariableLayers(state.collection, state.request.draft()) };
    const Request& draft = state.request.draft();
    const Result<Request> resolvedOrError = resolveRequest(draft, scope);
    // If resolving fails, the preview falls back to the draft itself, so the blocks below still
    // have a request to show. The result is a local that lives to the end of the function, which
    // keeps this reference valid.
    const Request& resolved = resolvedOrError ? *resolvedOrError : draft;

    // The list is taken from the draft, which still has its placeholders, and not from the
    // resolved request. A variable named host is listed as "{{host}} in " followed by its
    // location.
    if (const auto unresolved = listUnresolvedVariables(draft, scope); !unresolved.empty()) {
        QStringList entries;
        for (const UnresolvedVariable& entry : unresolved)
            entries << qs("{{" + entry.variable + "}}" + " in " + entry.location);
        m_contentLayout->addWidget(
            form::box(QStringLiteral("warning"), tr("Unresolved Environment Variables"),
                entries.join(QLatin1Char('\n')), QStringLiteral("previewUnresolved")));
    }

    auto* environmentRow = new QHBoxLayout;
    environmentRow->addWidget(new QLabel(tr("Environment:")));
    QLabel* environmentTag = form::tag(environment ? qs(environment->name) : tr("None Selected"),
        environment ? QStringLiteral("info") : QStringLiteral("neutral"));
    environmentTag->setObjectName(QStringLiteral("previewEnvironment"));
    environmentRow->addWidget(environmentTag);
    environmentRow->addStretch();
    m_contentLayout->addLayout(environmentRow);

    auto* overviewTitle = new QLabel(tr("Request Overview"));
    overviewTitle->setProperty("role", "heading");
    m_contentLayout->addWidget(overviewTitle);
    auto* overview = new QGridLayout;
    overview->setHorizontalSpacing(12);
    overview->setVerticalSpacing(8);
    overview->setColumnStretch(1, 1);
    QLabel* methodTag = form::tag(qs(resolved.method), QStringLiteral("method"));
    methodTag->setObjectName(QStringLiteral("previewMethod"));
    // One arg() call replaces both %1 markers, so text and border get the same method color.
    methodTag->setStyleSheet(
        QStringLiteral("color: %1; border-color: %1;").arg(Theme::methodColor(qs(resolved.method)).name()));
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(methodTag);
    methodRow->addStretch();
    auto* methodCell = new QWidget;
    methodCell->setLayout(methodRow);
    methodRow->setContentsMargins(0, 0, 0, 0);
    field(overview, tr("Method"), methodCell);
    const QString url = qs(editor::previewUrl(resolved, m_core.store().state().ui));
    auto* urlCell = new QWidget;
    auto* urlRow = new QHBoxLayout(urlCell);
    urlRow->setContentsMargins(0, 0, 0, 0);
    QLabel* urlText = mono(url);
    urlText->setObjectName(QStringLiteral("previewUrl"));
    urlRow->addWidget(urlText, 1);
    urlRow->addWidget(copyButton(QStringLiteral("previewCopyUrl"), m_core, url, "URL copied to clipboard"), 0,
        Qt::AlignTop);
    field(overview, tr("URL"), urlCell);
    auto* bodyTypeCell = new QWidget;
    auto* bodyTypeRow = new QHBoxLayout(bodyTypeCell);
    bodyTypeRow->setContentsMargins(0, 0, 0, 0);
    bodyTypeRow->addWidget(form::tag(qs(resolved.bodyType)));
    bodyTypeRow->addStretch();
    field(overview, tr("Body Type"), bodyTypeCell);
    m_contentLayout->addLayout(overview);

    // The count in the title is the size of the very map that is listed, so title and lines agree.
    // The same holds for the query parameters, whose section starts folded.
    const TextMap headers = editor::previewHeaders(resolved, state.ui);
    m_contentLayout->addWidget(
        section(QStringLiteral("previewHeaders"), tr("Headers (%1)").arg(headers.size()), true,
            lines(headers, tr("No headers configured"), QStringLiteral("previewHeaderLines"))));
    const TextMap params = editor::previewQueryParams(resolved);
    m_contentLayout->addWidget(
        section(QStringLiteral("previewParams"), tr("Query Parameters (%1)").arg(params.size()), false,
            lines(params, tr("No query parameters"), QStringLiteral("previewParamLines"))));

    // The API key is independent of the auth type, so it is read on its own and shown for every
    // type. An unset flag counts as off.
    const AuthConfig auth = effectiveAuth(resolved);
    const bool apiKeyOn = auth.apiKeyEnabled.value_or(false);
    auto* authBody = new QWidget;
    auto* authGrid = new QGridLayout(authBody);
    authGrid->setHorizontalSpacing(12);
    authGrid->setColumnStretch(1, 1);
    field(authGrid, tr("Auth Type"), mono(qs(auth.type).toUpper()));
    if (auth.type == "basic") {
        // A missing mode counts as "credentials", so only an explicit "encoded" shows the token
        // instead of username and password.
        const bool encoded = auth.basicAuthMode.value_or("credentials") == "encoded";
        field(authGrid, tr("Input Mode"), new QLabel(encoded ? tr("Pre-encoded") : tr("Credentials")));
        if (encoded) {
            field(authGrid, tr("Token"), mono(tokenShown(auth.basicAuthToken.value_or(""))));
        } else {
            const BasicAuth basic = auth.basicAuth.value_or(BasicAuth {});
            field(
                authGrid, tr("Username"), mono(basic.username.empty() ? tr("(empty)") : qs(basic.username)));
            // The mask has a fixed length, so it tells that a password is set but not how long it
            // is.
            field(authGrid, tr("Password"),
                mono(basic.password.empty() ? tr("(empty)") : QStringLiteral("***")));
        }
    } else if (auth.type == "bearer") {
        field(authGrid, tr("Token"), mono(tokenShown(auth.bearerToken.value_or(""))));
    } else if (auth.type == "oauth2") {
        const OAuth2 oauth = auth.oauth2.value_or(OAuth2 {});
        // An empty token type is displayed as "Bearer".
        field(authGrid, tr("Token Type"),
            mono(oauth.tokenType.empty() ? QStringLiteral("Bearer") : qs(oauth.tokenType)));
        field(authGrid, tr("Access Token"), mono(tokenShown(oauth.accessToken)));
    }
    auto* apiKeyCell = new QWidget;
    auto* apiKeyRow = new QHBoxLayout(apiKeyCell);
    apiKeyRow->setContentsMargins(0, 0, 0, 0);
    apiKeyRow->addWidget(form::tag(apiKeyOn ? tr("Enabled") : tr("Disabled"),
        apiKeyOn ? QStringLiteral("success") : QStringLiteral("neutral")));
    if (apiKeyOn) {
        // Only the key's name and place are shown, not its value. Any place other than "query"
        // reads as header, so a key named X-Key gives "X-Key (header)" by default.
        const ApiKey key = auth.apiKey.value_or(ApiKey {});
        apiKeyRow->addWidget(mono(qs(key.key) + QStringLiteral(" (")
            + (key.in == "query" ? tr("query") : tr("header")) + QLatin1Char(')')));
    }
    apiKeyRow->addStretch();
    field(authGrid, tr("API Key"), apiKeyCell);
    // The tick marks that some authentication is active: type "none" with the API key enabled
    // still gets one.
    m_contentLayout->addWidget(section(QStringLiteral("previewAuth"), tr("Authentication"), true, authBody,
        auth.type != "none" || apiKeyOn));

    // Without a body the whole section is left out, unlike headers and parameters, which show a
    // note when empty.
    if (const std::optional<std::string> body = editor::previewBody(resolved)) {
        auto* bodyBox = new QWidget;
        auto* bodyLayout = form::column(6);
        bodyBox->setLayout(bodyLayout);
        bodyLayout->addWidget(codeBlock(qs(*body), QStringLiteral("previewBodyText")));
        auto* copyRow = new QHBoxLayout;
        copyRow->addStretch();
        copyRow->addWidget(
            copyButton(QStringLiteral("previewCopyBody"), m_core, qs(*body), "Body copied to clipboard"));
        bodyLayout->addLayout(copyRow);
        m_contentLayout->addWidget(
            section(QStringLiteral("previewBody"), tr("Request Body"), false, bodyBox));
    }

    QString curl;
    // An empty URL is handled before the generator is called. Either way curl ends up with text, a
    // command or a line starting with "#", and both the block and its copy button use that same
    // string.
    if (resolved.url.empty()) {
        curl = tr("# Enter a URL to generate cURL command");
    } else {
        // The shell is chosen from the operating system that the application runs on.
        const CurlShell shell = detectCurlShell(QSysInfo::productType().toStdString(), "");
        const Result<std::string> command = generateCurlCommand(resolved, { true, shell });
        curl = command ? qs(*command) : tr("# Cannot generate cURL command: URL is required");
    }
    auto* curlBox = new QWidget;
    auto* curlLayout = form::column(6);
    curlBox->setLayout(curlLayout);
    curlLayout->addWidget(codeBlock(curl, QStringLiteral("previewCurlText")));
    auto* curlCopyRow = new QHBoxLayout;
    curlCopyRow->addStretch();
    curlCopyRow->addWidget(
        copyButton(QStringLiteral("previewCopyCurl"), m_core, curl, "cURL command copied to clipboard"));
    curlLayout->addLayout(curlCopyRow);
    m_contentLayout->addWidget(section(QStringLiteral("previewCurl"), tr("cURL Command"), false, curlBox));
    m_contentLayout->addStretch();
}

} // namespace brindlet
