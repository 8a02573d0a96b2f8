#include "ui/ResponseViewer.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/EmptyState.h"
#include "ui/response/CurlDialog.h"
#include "ui/response/HeadersTable.h"
#include "ui/response/InfoView.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/PreparedBody.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/SaveVariableDialog.h"
#include "ui/response/Tag.h"
#include "ui/response/TextView.h"
#include "ui/response/WrapRow.h"
#include "ui/transfer/Background.h"

#include <QApplication>
#include <QClipboard>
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
    showPage();
}

ResponseViewer::~ResponseViewer() = default;

QWidget* ResponseViewer::buildHeaderBar()
{
    auto* tags = new QWidget;
    tags->setObjectName(QStringLiteral("responseTags"));
    auto* tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(6);
    const auto addTag = [&](const QString& caption, const char* name) {
        if (tagRow->count() > 0)
            tagRow->addSpacing(8);
        tagRow->addWidget(makeCaption(caption, tags));
        auto* tag = new Tag(tags);
        tag->setObjectName(QString::fromLatin1(name));
        tagRow->addWidget(tag);
        return tag;
    };
    m_statusTag = addTag(tr("Status: "), "statusTag");
    m_timeTag = addTag(tr("Time: "), "timeTag");
    m_sizeTag = addTag(tr("Size: "), "sizeTag");

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("responseActions"));
    auto* buttonRow = new QHBoxLayout(actions);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(6);
    m_copyButton = makeButton(tr("Copy Response"), tr("Copy Response Body (extracts data payload if available)"),
        "copyResponseButton", actions);
    m_saveButton = makeButton(tr("Save"), tr("Save Request to Collection"), "saveRequestButton", actions);
    m_compareButton = makeButton(tr("Compare"), tr("Compare with Another Response"), "compareButton", actions);
    m_curlButton = makeButton(tr("cURL"), tr("View cURL Command"), "curlButton", actions);
    m_copyCurlButton = makeButton(tr("Copy cURL"), tr("Copy cURL Command"), "copyCurlButton", actions);
    for (QPushButton* button : { m_copyButton, m_saveButton, m_compareButton, m_curlButton, m_copyCurlButton })
        buttonRow->addWidget(button);
    connect(m_copyButton, &QPushButton::clicked, this, &ResponseViewer::copyResponse);
    connect(m_saveButton, &QPushButton::clicked, this, &ResponseViewer::saveRequested);
    connect(m_compareButton, &QPushButton::clicked, this, &ResponseViewer::compareRequested);
    connect(m_curlButton, &QPushButton::clicked, this, &ResponseViewer::showCurl);
    connect(m_copyCurlButton, &QPushButton::clicked, this, &ResponseViewer::copyCurl);

    auto* bar = new WrapRow(tags, actions);
    bar->setObjectName(QStringLiteral("responseHeaderBar"));
    return bar;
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

    m_pretty = new TextView;
    m_pretty->setObjectName(QStringLiteral("prettyView"));
    m_pretty->setScalarToolTip(tr("Right-click to save as variable"));
    connect(m_pretty, &TextView::scalarMenuRequested, this, &ResponseViewer::offerScalarMenu);
    m_tabs->addTab(m_pretty, tr("Pretty"));

    m_rawPages = new QStackedWidget;
    m_raw = new TextView(m_rawPages);
    m_raw->setObjectName(QStringLiteral("rawView"));
    m_rawPages->addWidget(m_raw);
    auto* noBody = makeCaption(tr("No response body"), m_rawPages);
    noBody->setObjectName(QStringLiteral("rawEmpty"));
    noBody->setAlignment(Qt::AlignCenter);
    m_rawPages->addWidget(noBody);
    m_tabs->addTab(m_rawPages, tr("Raw"));

    m_headers = new HeadersTable;
    m_headers->setObjectName(QStringLiteral("headersTable"));
    m_tabs->addTab(m_headers, tr("Headers"));

    m_info = new InfoView(m_core.store());
    m_info->setObjectName(QStringLiteral("infoView"));
    m_tabs->addTab(m_info, tr("Info"));
    connect(m_info, &InfoView::scalarMenuRequested, this, &ResponseViewer::offerScalarMenu);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_info)
            m_info->refreshRequest();
    });
    layout->addWidget(m_tabs, 1);
    return content;
}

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
        if (body.size() <= kPrepareInPlaceLimit) {
            showBody(prepareOrFail(body, m_response->metadata.headers));
        } else {
            // The worker shares the response, so a newer one or the viewer's end cannot pull
            // the body away under it; a result for a response no longer shown is dropped.
            m_preparing = true;
            runInBackground(
                this, [shown = m_response] { return prepareOrFail(shown->body, shown->metadata.headers); },
                [this, generation = m_generation](std::shared_ptr<const PreparedBody> prepared) {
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

void ResponseViewer::setFailure(const std::optional<TransportFailure>& failure)
{
    m_noAnswer = failure.has_value();
    if (failure) {
        m_noAnswerView->setHeading(failureHeading(failure->kind));
        const QString hint = QString::fromUtf8(failureHint(failure->kind));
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
    m_sizeTag->setTone(Tone::Neutral);
    m_copyButton->setEnabled(!response.body.empty());
    m_headers->setHeaders(meta.headers);
}

void ResponseViewer::showBody(std::shared_ptr<const PreparedBody> prepared)
{
    m_body = std::move(prepared);
    if (!m_body) {
        m_failed = true;
        return;
    }
    if (m_body->layout)
        m_pretty->setText(m_body->layout->text, m_body->layout->spans, m_body->layoutLines);
    else
        m_pretty->setText(m_body->text, {}, m_body->textLines);
    m_raw->setText(m_body->text, {}, m_body->textLines);
    m_rawPages->setCurrentIndex(m_body->text.isEmpty() ? 1 : 0);
    m_info->setResponse(*m_response, m_body);
    m_tabs->setCurrentWidget(m_body->parsed ? static_cast<QWidget*>(m_pretty) : m_rawPages);
}

bool ResponseViewer::hasParsedJson() const
{
    return m_body && m_body->parsed.has_value();
}

void ResponseViewer::copyResponse()
{
    if (!m_response || !m_body || m_response->body.empty())
        return;
    if (copyToClipboard(QString::fromStdString(responseCopyText(m_response->body, m_body->parsed))))
        notify(m_core, NoticeKind::Success, tr("Response data copied to clipboard"));
    else
        notify(m_core, NoticeKind::Error, tr("Failed to copy to clipboard"));
}

void ResponseViewer::copyCurl()
{
    const Result<std::string> command = CurlDialog::draftCommand(m_core, false);
    if (!command) {
        notify(m_core, NoticeKind::Error, CurlDialog::failureText());
        return;
    }
    if (copyToClipboard(QString::fromStdString(*command)))
        notify(m_core, NoticeKind::Success, tr("cURL command copied to clipboard"));
    else
        notify(m_core, NoticeKind::Error, tr("Failed to copy to clipboard"));
}

void ResponseViewer::showCurl()
{
    auto* dialog = new CurlDialog(m_core, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ResponseViewer::offerScalarMenu(int scalar, const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("scalarMenu"));
    menu.addAction(tr("Save as Variable"), this, [this, scalar] { saveScalarAsVariable(scalar); });
    menu.exec(globalPos);
}

void ResponseViewer::saveScalarAsVariable(int scalar)
{
    if (!m_body || !m_body->layout || scalar < 0 || static_cast<std::size_t>(scalar) >= m_body->layout->scalars.size())
        return;
    const JsonScalar& found = m_body->layout->scalars[static_cast<std::size_t>(scalar)];
    auto* dialog = new SaveVariableDialog(m_core.store(), m_core.notifier(), scalarText(*found.value),
        QString::fromStdString(found.key), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace brindlet
