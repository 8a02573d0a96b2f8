/*
 * Lays out the result of one request as a summary line above a set of read-only tabs. The helper
 * functions turn the request, body and timings into plain text, and the constructor puts that text
 * into editors and hands headers and test results to their own views. Everything is built once in
 * the constructor, so the window doesn't follow later changes to the run. A missing response or
 * request removes its tabs instead of leaving them blank.
 */
#include "ui/runner/RunResultDialog.h"

#include "core/execution/CollectionRunner.h"
#include "core/model/Utf8.h"
#include "ui/response/HeadersTable.h"
#include "ui/response/TestResultsView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The editor is created without a parent; addTab() gives it one, so the tab widget deletes it.
QPlainTextEdit* readOnlyText(const QString& text, const QString& name)
{
    auto* view = new QPlainTextEdit(text);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    return view;
}

// An empty method is shown as GET. Disabled header rows and rows with an empty key are left out.
QString requestText(const Request& request)
{
    QString text
        = QString::fromStdString((request.method.empty() ? "GET" : request.method) + " " + request.url)
        + "\n";
    for (const KeyValueRow& header : request.headers) {
        if (header.enabled && !header.key.empty())
            text += QString::fromStdString(header.key + ": " + header.value) + "\n";
    }
    return text;
}

// Bodies that are not UTF-8 are described, not shown as garbled text.
QString bodyText(const std::string& body)
{
    if (body.empty())
        return QObject::tr("(no body)");
    if (!isValidUtf8(body))
        return QObject::tr("(%1 bytes of binary data)").arg(body.size());
    return QString::fromStdString(body);
}

// The timings are optional and must be a JSON object, since the loop needs named phases. An entry
// dns with value 12 becomes "dns: 12 ms".
QString timingsText(const Response& response)
{
    if (!response.metadata.timings || !response.metadata.timings->is_object())
        return QObject::tr("No timings were measured.");
    QString text;
    for (const auto& [phase, value] : response.metadata.timings->items())
        text += QString::fromStdString(phase + ": " + value.dump() + " ms\n");
    return text;
}

} // namespace

RunResultDialog::RunResultDialog(const RequestResult& result, const RequestItem* item, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("runResultDialog"));
    setWindowTitle(QString::fromStdString(result.requestName));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);

    // Any status other than "success" and "skipped" reads as Failed.
    QString summary = result.status == "success" ? tr("Passed")
        : result.status == "skipped"             ? tr("Skipped")
                                                 : tr("Failed");
    if (result.response) {
        const ResponseMetadata& metadata = result.response->metadata;
        summary += tr(" · status %1 · %2 ms · %3 bytes")
                       .arg(metadata.status)
                       .arg(result.duration)
                       .arg(metadata.size_bytes);
    }
    // An error can stand beside a response, so it is appended to the status figures and doesn't
    // replace them.
    if (result.error)
        summary += " · " + QString::fromStdString(*result.error);
    auto* heading = new QLabel(summary);
    heading->setObjectName(QStringLiteral("runResultSummary"));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto* tabs = new QTabWidget;
    tabs->setDocumentMode(true);
    // Filled here but added after the response tabs; without a response it becomes the first tab.
    auto* tests = new TestResultsView;
    tests->setObjectName(QStringLiteral("runResultTests"));
    tests->setResults(result.assertions, result.captured, result.captureProblems);
    if (result.response) {
        tabs->addTab(
            readOnlyText(bodyText(result.response->body), QStringLiteral("runResultBody")), tr("Body"));
        auto* headers = new HeadersTable;
        headers->setObjectName(QStringLiteral("runResultHeaders"));
        headers->setHeaders(result.response->metadata.headers);
        tabs->addTab(headers, tr("Headers"));
        tabs->addTab(
            readOnlyText(timingsText(*result.response), QStringLiteral("runResultTimings")), tr("Timings"));
    }
    tabs->addTab(tests, tests->tabTitle());
    if (item)
        tabs->addTab(
            readOnlyText(requestText(item->request), QStringLiteral("runResultRequest")), tr("Request"));
    layout->addWidget(tabs, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so it emits rejected() and not accepted().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace brindlet
