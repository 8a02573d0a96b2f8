/*
 * Fetches a document for an import in three hops: the address is parsed on the caller's thread,
 * the answer arrives on the transport thread, and its reading is posted to the GUI thread. What
 * `done` receives is either a document or a reason to show.
 */
#include "ui/transfer/UrlFetch.h"

#include "core/execution/HttpClient.h"
#include "core/execution/WireRequest.h"
#include "core/runtime/Executor.h"
#include "core/url/Url.h"
#include "ui/AppCore.h"
#include "ui/response/ResponseFormat.h"

#include <QCoreApplication>
#include <QPointer>

namespace brindlet {

namespace {

std::expected<FetchedDocument, QString> read(HttpClient::Outcome answer)
{
    if (!answer)
        return std::unexpected(QString::fromStdString(answer.error().cause));
    if (answer->status < 200 || answer->status > 299) {
        QString status = QString::number(answer->status);
        if (const QString reason = statusText(answer->status); !reason.isEmpty())
            status += QLatin1Char(' ') + reason;
        return std::unexpected(
            QCoreApplication::translate("brindlet::transfer", "Failed to fetch: %1").arg(status));
    }
    FetchedDocument document;
    // Names are compared exactly, in lower case; `find` lets parameters follow the type, as in
    // "application/json; charset=utf-8".
    for (const auto& [name, value] : answer->headers)
        if (name == "content-type" && value.find("application/json") != std::string::npos)
            document.json = true;
    document.body = std::move(answer->body);
    return document;
}

} // namespace

void fetchDocument(AppCore& core, QObject* receiver, const QString& url,
    std::function<void(std::expected<FetchedDocument, QString>)> done)
{
    const Result<Url> parsed = parseUrl(url.trimmed().toStdString());
    if (!parsed) {
        // An address that cannot be parsed is answered before this function returns, so the caller
        // must be ready for `done` during the call.
        done(std::unexpected(QString::fromStdString(parsed.error().message)));
        return;
    }
    WireRequest request;
    request.url = parsed->href();
    QPointer<QObject> guard(receiver);
    Executor& executor = core.executor();
    core.http().send(std::move(request), [&executor, guard, done](HttpClient::Outcome answer) {
        // On the transport thread: the reading waits for the GUI thread.
        executor.post([guard, done, answer = std::move(answer)]() mutable {
            // Checked on the GUI thread just before the call, since the receiver may have gone
            // while the request ran.
            if (guard)
                done(read(std::move(answer)));
        });
    });
}

} // namespace brindlet
