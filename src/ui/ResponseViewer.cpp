/*
 * Shows one response, or the reason there is none, on a stack of pages: empty, loading, no answer,
 * content and render failure. setResponse(), setFailure() and setLoading() record their part of
 * the state, and showPage() picks the page from it. A body is first turned into a PreparedBody, in
 * place when small and in the background when large, and showBody() then fills the Pretty, Raw and
 * Info tabs from it. The copy, save and variable actions work on the same response and prepared
 * body, which are held together in m_response and m_body.
 */
#include "ui/ResponseViewer.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/FileSaver.h"
#include "ui/OverflowRow.h"
#include "ui/ThemedIconEngine.h"
#include "ui/response/BodyKind.h"
#include "ui/response/CurlDialog.h"
#include "ui/response/FindBar.h"
#include "ui/response/HeadersTable.h"
#include "ui/response/ImageView.h"
#include "ui/response/InfoView.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/JsonPath.h"
#include "ui/response/PreparedBody.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/SaveVariableDialog.h"
#include "ui/response/Tag.h"
#include "ui/response/TestResultsView.h"
#include "ui/response/TextView.h"
#include "ui/response/WrapRow.h"
#include "ui/transfer/Background.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace brindlet {

namespace {

QPushButton* makeButton(const QString& text, const QString& toolTip, const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(toolTip);
    button->setProperty("size", QStringLiteral("small"));
    return button;
}

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("secondary"));
    return label;
}

/// A page with a line of text over `view`; the line is handed back through `caption`.
QWidget* captionedPage(const char* name, QWidget* view, QLabel*& caption, const char* captionName)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    caption = makeCaption({}, page);
    caption->setObjectName(QString::fromLatin1(captionName));
    layout->addWidget(caption);
    layout->addWidget(view, 1);
    return page;
}

void notify(AppCore& core, NoticeKind kind, const QString& text)
{
    core.notifier().notify(Notice(kind, text.toStdString()));
}

bool copyToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->setText(text);
    return true;
}

QString failureHeading(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Dns:
        return ResponseViewer::tr("The host name could not be resolved");
    case FailureKind::Refused:
        return ResponseViewer::tr("The connection was refused");
    case FailureKind::Reset:
        return ResponseViewer::tr("The connection was closed before an answer");
    case FailureKind::Tls:
        return ResponseViewer::tr("The secure connection failed");
    case FailureKind::Timeout:
        return ResponseViewer::tr("The request timed out");
    case FailureKind::Cancelled:
        return ResponseViewer::tr("Request cancelled");
    case FailureKind::TooManyRedirects:
        return ResponseViewer::tr("Too many redirects");
    case FailureKind::Preparation:
    case FailureKind::Network:
        break;
    }
    return ResponseViewer::tr("The request could not be sent");
}

/// Null when the body could not be prepared; the viewer then says it failed to render.
std::shared_ptr<const PreparedBody> prepareOrFail(std::string_view body, const Json& headers)
{
    try {
        return prepareBody(body, headers);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

ResponseViewer::ResponseViewer(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("responseViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    m_empty = new EmptyState(m_pages);
    m_empty->setObjectName(QStringLiteral("responseEmpty"));
    m_empty->setIcon(QStringLiteral("collections"));
    m_empty->setHeading(tr("Send a request to see the response"));
    m_empty->setText(tr("Configure your request in the Request tab, then click the Send button"));
    m_pages->addWidget(m_empty);

    m_noAnswerView = new EmptyState(m_pages);
    m_noAnswerView->setObjectName(QStringLiteral("responseNoAnswer"));
    m_noAnswerView->setIcon(QStringLiteral("notice-error"));
    m_pages->addWidget(m_noAnswerView);

    m_loadingView = new QWidget(m_pages);
    m_loadingView->setObjectName(QStringLiteral("responseLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch(1);
    auto* bar = new QProgressBar(m_loadingView);
    bar->setObjectName(QStringLiteral("responseLoadingBar"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    loadingLayout->addWidget(bar, 0, Qt::AlignHCenter);
    auto* loadingText = makeCaption(tr("Loading response..."), m_loadingView);
    loadingText->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(loadingText);
    loadingLayout->addStretch(2);
    m_pages->addWidget(m_loadingView);

    m_content = buildContent();
    m_pages->addWidget(m_content);

    m_failure = new QLabel(tr("Failed to render response. The data may be malformed."), m_pages);
    m_failure->setObjectName(QStringLiteral("responseFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setProperty("role", QStringLiteral("error"));
    m_pages->addWidget(m_failure);
    // Only now do all the pages exist for showPage() to choose from; with no response yet it picks
    // the empty one.
    showPage();

    auto* find = new QAction(tr("Find in Body"), this);
    find->setObjectName(QStringLiteral("findInBodyAction"));
    find->setShortcut(QKeySequence::Find);
    // The shortcut works only while the focus is in this viewer or one of its children, so other
    // panels can use the same keys for their own search.
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QAction::triggered, this, &ResponseViewer::openFind);
    addAction(find);
}

ResponseViewer::~ResponseViewer() = default;

QWidget* ResponseViewer::buildHeaderBar()
{
    auto* tags = new QWidget;
    tags->setObjectName(QStringLiteral("responseTags"));
    m_tags = tags;
    auto* tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(6);
    const auto addTag = [&](const QString& caption, const char* name) {
        if (tagRow->count() > 0)
            tagRow->addSpacing(8);
        m_tagCaptions.push_back(makeCaption(caption, tags));
        tagRow->addWidget(m_tagCaptions.back());
        auto* tag = new Tag(tags);
        tag->setObjectName(QString::fromLatin1(name));
        tagRow->addWidget(tag);
        return tag;
    };
    m_statusTag = addTag(tr("Status: "), "statusTag");
    m_timeTag = addTag(tr("Time: "), "timeTag");
    m_sizeTag = addTag(tr("Size: "), "sizeTag");

    // A narrow pane puts the buttons that do not fit into a menu instead of squeezing them.
    auto* actions = new OverflowRow;
    actions->setObjectName(QStringLiteral("responseActions"));
    m_copyButton = makeButton(tr("Copy Response"),
        tr("Copy Response Body (extracts data payload if available)"), "copyResponseButton", actions);
    // An icon alone: the row must still fit a narrow pane.
    m_saveFileButton = makeButton({}, tr("Save Response to File…"), "saveResponseFileButton", actions);
    m_saveFileButton->setIcon(ThemedIconEngine::icon(QStringLiteral("import")));
    // The button has no text, so the tool tip doubles as its name for screen readers.
    m_saveFileButton->setAccessibleName(m_saveFileButton->toolTip());
    m_saveButton = makeButton(tr("Save"), tr("Save Request to Collection"), "saveRequestButton", actions);
    m_compareButton
        = makeButton(tr("Compare"), tr("Compare with Another Response"), "compareButton", actions);
    m_curlButton = makeButton(tr("cURL"), tr("View cURL Command"), "curlButton", actions);
    m_copyCurlButton = makeButton(tr("Copy cURL"), tr("Copy cURL Command"), "copyCurlButton", actions);
    for (QPushButton* button :
        { m_copyButton, m_saveFileButton, m_saveButton, m_compareButton, m_curlButton, m_copyCurlButton })
        actions->addButton(button);
    connect(m_copyButton, &QPushButton::clicked, this, &ResponseViewer::copyResponse);
    connect(m_saveFileButton, &QPushButton::clicked, this, &ResponseViewer::saveToFile);
    connect(m_saveButton, &QPushButton::clicked, this, &ResponseViewer::saveRequested);
    connect(m_compareButton, &QPushButton::clicked, this, &ResponseViewer::compareRequested);
    connect(m_curlButton, &QPushButton::clicked, this, &ResponseViewer::showCurl);
    connect(m_copyCurlButton, &QPushButton::clicked, this, &ResponseViewer::copyCurl);

    auto* bar = new WrapRow(tags, actions);
    bar->setObjectName(QStringLiteral("responseHeaderBar"));
    return bar;
}

void ResponseViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showTagCaptions();
}

void ResponseViewer::showTagCaptions()
{
    // Too narrow for "Status:", "Time:" and "Size:": the tags stand alone, as they do in the
    // response tab's title.
    int captionsWidth = 0;
    // Adds up what the captions take, each with one layout spacing. Hidden widgets drop out of the
    // row's size hint, so the sum is added back below while they are hidden. With captions of 40,
    // 35 and 30 px and a spacing of 6 it is 123, and tags that need 200 px alone need 323 with
    // captions: a viewer 300 px wide hides them, one of 330 shows them.
    for (const QLabel* caption : m_tagCaptions)
        captionsWidth += caption->sizeHint().width() + m_tags->layout()->spacing();
    // Without the added sum, hiding the captions would shrink the hint and bring them back at the
    // next resize. isHidden() asks about the caption itself; isVisible() would also be false
    // before the viewer is first shown, and the captions would be counted twice.
    const int withCaptions
        = m_tags->sizeHint().width() + (m_tagCaptions.front()->isHidden() ? captionsWidth : 0);
    const bool fit = withCaptions <= width();
    for (QLabel* caption : m_tagCaptions)
        caption->setVisible(fit);
}

QWidget* ResponseViewer::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("responseContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildHeaderBar());

    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("responseTabs"));
    m_tabs->setDocumentMode(true);

    m_tabs->addTab(buildPrettyTab(), tr("Pretty"));
    m_tabs->addTab(buildRawTab(), tr("Raw"));

    m_headers = new HeadersTable;
    m_headers->setObjectName(QStringLiteral("headersTable"));
    m_tabs->addTab(m_headers, tr("Headers"));

    m_info = new InfoView(m_core.store());
    m_info->setObjectName(QStringLiteral("infoView"));
    m_tabs->addTab(m_info, tr("Info"));
    m_tests = new TestResultsView;
    m_tests->setObjectName(QStringLiteral("testResultsView"));
    m_tabs->addTab(m_tests, m_tests->tabTitle());
    connect(m_info, &InfoView::scalarMenuRequested, this, &ResponseViewer::addScalarActions);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_info)
            m_info->refreshRequest();
    });
    layout->addWidget(m_tabs, 1);
    return content;
}

// The tab is a stack of three pages: the text view, a notice with a button that leads to Raw, and
// an image under a caption. They are only built here; prettyPage() chooses among them for each
// body. The find bar works on the text view alone.
QWidget* ResponseViewer::buildPrettyTab()
{
    m_prettyPages = new QStackedWidget;
    m_pretty = new TextView(m_prettyPages);
    m_pretty->setObjectName(QStringLiteral("prettyView"));
    m_pretty->setScalarToolTip(tr("Right-click to save as variable"));
    connect(m_pretty, &TextView::scalarMenuRequested, this, &ResponseViewer::addScalarActions);
    m_prettyFind = new FindBar(m_pretty);
    m_prettyPages->addWidget(m_pretty);

    m_prettyNotice = new EmptyState(m_prettyPages);
    m_prettyNotice->setObjectName(QStringLiteral("prettyNotice"));
    m_prettyNotice->setIcon({});
    connect(m_prettyNotice->setAction(tr("Show Raw"), QStringLiteral("showRawButton")), &QPushButton::clicked,
        this, &ResponseViewer::showRaw);
    m_prettyPages->addWidget(m_prettyNotice);

    m_image = new ImageView;
    m_image->setObjectName(QStringLiteral("imageView"));
    m_imagePage = captionedPage("imagePage", m_image, m_imageCaption, "imageCaption");
    m_prettyPages->addWidget(m_imagePage);
    return m_prettyPages;
}

// Also a stack of three: the text, a line for an empty body, and a hex dump under a note.
// showBody() takes the dump whenever the prepared body has one, else the line for a body of no
// bytes, else the text.
QWidget* ResponseViewer::buildRawTab()
{
    m_rawPages = new QStackedWidget;
    m_raw = new TextView(m_rawPages);
    m_raw->setObjectName(QStringLiteral("rawView"));
    m_rawFind = new FindBar(m_raw);
    m_rawPages->addWidget(m_raw);
    m_rawEmpty = makeCaption(tr("No response body"), m_rawPages);
    m_rawEmpty->setObjectName(QStringLiteral("rawEmpty"));
    m_rawEmpty->setAlignment(Qt::AlignCenter);
    m_rawPages->addWidget(m_rawEmpty);

    m_hex = new TextView;
    m_hex->setObjectName(QStringLiteral("hexView"));
    m_hex->setLineNumbersVisible(false);
    m_hex->setWordWrap(false);
    m_hexPage = captionedPage("hexPage", m_hex, m_hexNote, "hexNote");
    m_rawPages->addWidget(m_hexPage);
    return m_rawPages;
}

// Replaces the response on show; null takes it away, which leads to the empty page unless loading
// or a failure claims the view. What belongs to the last response is reset first, and the
// generation is raised even for null, so that a body still being prepared in the background cannot
// turn up later. Check results are not touched: they come through setChecks().
void ResponseViewer::setResponse(std::shared_ptr<const Response> response)
{
    m_response = std::move(response);
    m_body.reset();
    m_failed = false;
    m_preparing = false;
    ++m_generation;
    if (m_response) {
        showSummary(*m_response);
        const std::string& body = m_response->body;
        // A body of exactly the limit is still prepared here, before the function returns, so
        // preparing it never brings up the loading page. The summary above is filled at once for
        // either size.
        if (body.size() <= kPrepareInPlaceLimit) {
            showBody(prepareOrFail(body, m_response->metadata.headers));
        } else {
            // The worker shares the response, so a newer one or the viewer's end cannot pull
            // the body away under it; a result for a response no longer shown is dropped.
            m_preparing = true;
            runInBackground(
                this, [shown = m_response] { return prepareOrFail(shown->body, shown->metadata.headers); },
                [this, generation = m_generation](std::shared_ptr<const PreparedBody> prepared) {
                    // Say response A starts its work at generation 4 and B then raises it to 5:
                    // the result for A still carries 4 and is dropped. The return comes before
                    // m_preparing is cleared, because that flag may by then stand for the work on
                    // B.
                    if (generation != m_generation)
                        return;
                    m_preparing = false;
                    showBody(std::move(prepared));
                    showPage();
                });
        }
    }
    showPage();
}

void ResponseViewer::setChecks(const std::optional<CheckOutcome>& checks)
{
    if (checks)
        m_tests->setResults(checks->assertions, checks->captures.values, checks->captures.problems);
    else
        m_tests->clear();
    // The title is read back from the view, so this has to follow the update above.
    m_tabs->setTabText(m_tabs->indexOf(m_tests), m_tests->tabTitle());
}

// Only the flag and the texts of the no-answer page change here. The response is left alone, so
// clearing the failure brings back whatever setResponse() last put up.
void ResponseViewer::setFailure(const std::optional<TransportFailure>& failure)
{
    m_noAnswer = failure.has_value();
    if (failure) {
        m_noAnswerView->setHeading(failureHeading(failure->kind));
        const QString hint = QString::fromUtf8(failureHint(failure->kind));
        // A cancelled request gets the hint alone; for the other kinds the cause comes first, then
        // a blank line, then the hint.
        m_noAnswerView->setText(failure->kind == FailureKind::Cancelled
                ? hint
                : QString::fromStdString(failure->cause) + QStringLiteral("\n\n") + hint);
    }
    showPage();
}

void ResponseViewer::setLoading(bool loading)
{
    m_loading = loading;
    showPage();
}

// The order of the tests is the order of precedence: loading covers everything, a missing answer
// covers a response still held, and a render failure covers the content, whose widgets may hold
// the previous body. So with a response held, m_noAnswer set and nothing loading, the no-answer
// page wins. Code that changes one of these flags has to see that this is called afterwards, or
// the old page stays.
void ResponseViewer::showPage()
{
    QWidget* page = m_empty;
    if (m_loading || m_preparing)
        page = m_loadingView;
    else if (m_noAnswer)
        page = m_noAnswerView;
    else if (m_failed)
        page = m_failure;
    else if (m_response)
        page = m_content;
    m_pages->setCurrentWidget(page);
}

void ResponseViewer::showSummary(const Response& response)
{
    const ResponseMetadata& meta = response.metadata;
    m_statusTag->setText(QString::number(meta.status));
    m_statusTag->setTone(statusTone(meta.status));
    m_timeTag->setText(QString::number(meta.time_ms) + QStringLiteral(" ms"));
    m_timeTag->setTone(timeTone(meta.time_ms));
    m_sizeTag->setText(formatSize(meta.size_bytes));
    // A compressed body came over the wire smaller than it is.
    QString sizeTip = exactByteCount(meta.size_bytes);
    if (meta.transferredBytes)
        sizeTip += QLatin1Char('\n') + tr("%1 transferred").arg(exactByteCount(*meta.transferredBytes));
    m_sizeTag->setToolTip(sizeTip);
    m_sizeTag->setTone(Tone::Neutral);
    // The new texts change the width of the tags, so whether the captions fit has to be worked out
    // again.
    showTagCaptions();
    m_headers->setHeaders(meta.headers);
}

// Fills the tabs from a prepared body and opens the one that suits it; m_response must be set.
// Null marks the response as failed and leaves the tabs as they were, since the failure page will
// cover them. The page is not switched here, so the caller has to call showPage() afterwards.
void ResponseViewer::showBody(std::shared_ptr<const PreparedBody> prepared)
{
    m_body = std::move(prepared);
    if (!m_body) {
        m_failed = true;
        return;
    }
    // The same two conditions make copyResponse() return without copying, so the button is off
    // when a click would do nothing.
    m_copyButton->setEnabled(!m_response->body.empty() && !m_body->binary);
    if (m_body->drawsLayout())
        m_pretty->setText(m_body->layout->text, m_body->layout->spans, m_body->layoutLines);
    else
        m_pretty->setText(m_body->text, {}, m_body->textLines);
    m_raw->setText(m_body->text, {}, m_body->textLines);
    if (m_body->hex) {
        m_hex->setText(m_body->hex->text, {}, m_body->hex->lines);
        m_hexNote->setText(m_body->hex->note);
        m_rawPages->setCurrentWidget(m_hexPage);
    } else {
        m_hex->setText({});
        m_rawPages->setCurrentWidget(m_response->body.empty() ? static_cast<QWidget*>(m_rawEmpty) : m_raw);
    }
    m_image->setImage(m_body->image);
    m_imageCaption->setText(m_body->image.isNull() ? QString()
                                                   : tr("%1 image, %2 × %3 px")
                                                         .arg(m_body->imageFormat.toUpper())
                                                         .arg(m_body->image.width())
                                                         .arg(m_body->image.height()));
    // prettyPage() also words the notice, so it has to run even when Raw is the tab to open.
    QWidget* pretty = prettyPage();
    m_prettyPages->setCurrentWidget(pretty);
    m_info->setResponse(*m_response, m_body);
    // Pretty opens for an image and for a body with a layout; the rest open Raw. Plain text
    // therefore lands on Raw although Pretty can show it too, and so does JSON refused as too
    // large or too deep, with the notice waiting under Pretty.
    const bool opensPretty = pretty == m_imagePage || (pretty == m_pretty && m_body->layout);
    m_tabs->setCurrentWidget(opensPretty ? static_cast<QWidget*>(m_prettyPages) : m_rawPages);
}

// Picks the page of the Pretty tab and, when that is the notice, writes its texts first; both
// m_body and m_response must be set. The image test comes before the binary one, as an image whose
// bytes also count as binary would otherwise get the notice.
QWidget* ResponseViewer::prettyPage()
{
    if (!m_body->image.isNull())
        return m_imagePage;
    const qint64 size = m_response->metadata.size_bytes;
    if (m_body->binary) {
        const std::string type = mediaTypeOf(m_response->metadata.headers);
        m_prettyNotice->setHeading(tr("Binary body"));
        m_prettyNotice->setText(
            tr("%1 of %2 that cannot be shown as text. Raw shows its first bytes in hex; "
               "\"Save Response to File…\" keeps them all.")
                .arg(formatSize(size), type.empty() ? tr("data") : QString::fromStdString(type)));
        return m_prettyNotice;
    }
    switch (m_body->refusal) {
    case PrettyRefusal::TooLarge:
        m_prettyNotice->setHeading(tr("Too large to format"));
        // %L1 prints the limit with the digit grouping of the locale, such as 1,000,000 in
        // English; the size arrives as finished text and needs only %2.
        m_prettyNotice->setText(tr("Pretty lays out JSON bodies of up to %L1 characters; this one is %2. "
                                   "Raw shows it as received.")
                                    .arg(kMaxParsedBodyChars)
                                    .arg(formatSize(size)));
        return m_prettyNotice;
    case PrettyRefusal::TooDeep:
        m_prettyNotice->setHeading(tr("Too deeply nested to format"));
        m_prettyNotice->setText(
            tr("Pretty lays out JSON nested up to %1 levels deep. Raw shows it as received.")
                .arg(kMaxParsedNesting));
        return m_prettyNotice;
    case PrettyRefusal::None:
        break;
    }
    return m_pretty;
}

void ResponseViewer::showRaw()
{
    m_tabs->setCurrentWidget(m_rawPages);
}

// False too while a large body is still being prepared, as m_body is null until then.
bool ResponseViewer::hasParsedJson() const
{
    return m_body && m_body->layout.has_value();
}

void ResponseViewer::copyResponse()
{
    if (!m_response || !m_body || m_response->body.empty() || m_body->binary)
        return;
    // Null for a body without a layout. The pointer leads into m_body, so it must not be kept
    // beyond this call.
    const JsonLayout* layout = m_body->layout ? &*m_body->layout : nullptr;
    if (copyToClipboard(QString::fromStdString(responseCopyText(m_response->body, layout))))
        notify(m_core, NoticeKind::Success, tr("Response data copied to clipboard"));
    else
        notify(m_core, NoticeKind::Error, tr("Failed to copy to clipboard"));
}

void ResponseViewer::saveToFile()
{
    if (!m_response)
        return;
    const std::string& body = m_response->body;
    const Json& headers = m_response->metadata.headers;
    // m_body is null while a large body is being prepared and after preparing it failed; the bytes
    // are then judged directly. The answer goes into the suggested file name.
    const bool binary = m_body ? m_body->binary : isBinaryBody(body, headers);
    // The bytes are written while the response is held here, so they need not be copied.
    const auto saved = FileSaver::saveBytes(this,
        QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size())),
        responseFileName(headers, binary), QString::fromStdString(mediaTypeOf(headers)));
    // There are three outcomes: an error, which is reported; a value that holds no path, which
    // passes without a notice; and a path, of which the notice shows only the file name.
    if (!saved)
        notify(m_core, NoticeKind::Error, QString::fromStdString(saved.error().message));
    else if (*saved)
        notify(
            m_core, NoticeKind::Success, tr("Response saved to \"%1\"").arg(QFileInfo(**saved).fileName()));
}

void ResponseViewer::copyCurl()
{
    // Read once and used twice, so that the notice matches the command: it mentions placeholders
    // exactly when the variables were not resolved.
    const bool resolve = CurlDialog::resolvesVariables(m_core);
    const Result<std::string> command = CurlDialog::draftCommand(m_core, false, resolve);
    if (!command) {
        notify(m_core, NoticeKind::Error, CurlDialog::failureText());
        return;
    }
    if (copyToClipboard(QString::fromStdString(*command)))
        notify(m_core, NoticeKind::Success,
            resolve ? tr("cURL command copied to clipboard")
                    : tr("cURL command copied to clipboard, with placeholders"));
    else
        notify(m_core, NoticeKind::Error, tr("Failed to copy to clipboard"));
}

void ResponseViewer::showCurl()
{
    // open() returns at once, so the dialog has to outlive this function: it is made on the heap
    // and deletes itself when closed.
    auto* dialog = new CurlDialog(m_core, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Serves the menus of both the Pretty text and the Info tab. `scalar` is an index into the scalars
// of the layout, and one outside them adds nothing: with 3 scalars, 0 to 2 pass, while -1 and 3
// leave the menu as it was.
void ResponseViewer::addScalarActions(int scalar, QMenu* menu)
{
    if (!m_response || !m_body || !m_body->layout || scalar < 0
        || static_cast<std::size_t>(scalar) >= m_body->layout->scalars.size())
        return;
    const auto add = [this, menu](const QString& text, const char* name, auto run) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
    };
    const JsonLayout& layout = *m_body->layout;
    const QString value = scalarValue(layout, layout.scalars[static_cast<std::size_t>(scalar)]);
    // The value is copied into the action, so a response that arrives while the menu is open does
    // not change what is copied.
    add(tr("Copy Value"), "copyValueAction", [this, value] {
        if (copyToClipboard(value))
            notify(m_core, NoticeKind::Success, tr("Value copied to clipboard"));
    });
    // The path is found when asked for: it takes a pass over the body.
    add(tr("Copy JSON Path"), "copyJsonPathAction", [this, scalar, response = m_response] {
        // The action holds its own share of the response, so the path is looked up in the body the
        // menu was opened on. An empty path copies nothing and gives no notice.
        const std::string path = jsonPathOfScalar(response->body, scalar);
        if (!path.empty() && copyToClipboard(QString::fromStdString(path)))
            notify(m_core, NoticeKind::Success,
                tr("Path %1 copied to clipboard").arg(QString::fromStdString(path)));
    });
    add(tr("Save as Variable…"), "saveAsVariableAction", [this, scalar] { saveScalarAsVariable(scalar); });
}

// isVisible() is false for a view on a hidden tab or stack page, so at most one of the two
// matches. On the other tabs, and over the hex dump, the notice or an image, nothing happens.
void ResponseViewer::openFind()
{
    if (m_pretty->isVisible())
        m_prettyFind->open();
    else if (m_raw->isVisible())
        m_rawFind->open();
}

// Runs when the menu entry is triggered, later than the checks in addScalarActions(), so it makes
// its own checks of the body and the index before using them.
void ResponseViewer::saveScalarAsVariable(int scalar)
{
    if (!m_body || !m_body->layout || scalar < 0
        || static_cast<std::size_t>(scalar) >= m_body->layout->scalars.size())
        return;
    const JsonScalar& found = m_body->layout->scalars[static_cast<std::size_t>(scalar)];
    auto* dialog = new SaveVariableDialog(m_core.store(), m_core.notifier(),
        scalarValue(*m_body->layout, found), QString::fromStdString(found.key), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace brindlet
