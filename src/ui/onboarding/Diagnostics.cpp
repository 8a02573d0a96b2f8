#include "ui/onboarding/Diagnostics.h"

#include "ui/onboarding/ProgramSettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace brindlet {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::Diagnostics", text);
}

// Headers a browser adds on its own, which make some enterprise and OAuth services refuse a request.
constexpr std::array kBrowserHeaders { "origin", "referer", "sec-fetch-dest", "sec-fetch-mode",
    "sec-fetch-site", "sec-fetch-user", "sec-ch-ua" };

SendOptions get(const QString& url)
{
    SendOptions options;
    options.method = "GET";
    options.url = url.toStdString();
    options.timeout_ms = 15000;
    return options;
}

QString joined(const QString& base, const char* path)
{
    QString url = base;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url + QLatin1String(path);
}

DiagnosticRow pass(QString message, QString details = {})
{
    return { {}, DiagnosticRow::Status::Pass, std::move(message), std::move(details) };
}

DiagnosticRow fail(QString message, QString details = {})
{
    return { {}, DiagnosticRow::Status::Fail, std::move(message), std::move(details) };
}

using Judge = std::function<DiagnosticRow(const Response&)>;

// Judges an echo of the request's headers: a transport failure, another status than 200 (which
// fails with `otherStatus`) or a body without a `headers` object fail here; otherwise `judge`
// gets the lower-cased names the echo service saw.
Judge judgeEchoedHeaders(QString otherStatus, std::function<DiagnosticRow(const QStringList&)> judge)
{
    return [otherStatus = std::move(otherStatus), judge = std::move(judge)](const Response& response) {
        if (const QString error = Diagnostics::failureText(response); !error.isEmpty())
            return fail(error);
        if (response.metadata.status != 200)
            return fail(otherStatus);
        const Json body = Json::parse(response.body, nullptr, false);
        if (!body.is_object() || !body.contains("headers") || !body["headers"].is_object())
            return fail(tr("The answer is not the echo service's JSON"));
        QStringList names;
        for (const auto& [name, value] : body["headers"].items())
            names << QString::fromStdString(name).toLower();
        return judge(names);
    };
}

} // namespace

Diagnostics::Diagnostics(SendFunction send, const ProgramSettings& settings, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_settings(settings)
{
    for (const Check& check : checks({}, {}))
        m_rows.push_back({ check.name, DiagnosticRow::Status::Pending, {}, {} });
}

QString Diagnostics::failureText(const Response& response)
{
    if (response.metadata.status != 0)
        return {};
    const Json body = Json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return QString::fromStdString(body["error"].get<std::string>());
    return response.body.empty() ? tr("No response") : QString::fromStdString(response.body);
}

std::vector<Diagnostics::Check> Diagnostics::checks(const QString& echoUrl, const QString& tlsUrl)
{
    std::vector<Check> list;
    list.push_back({ tr("Network Connectivity"), get(joined(echoUrl, "/get")), [](const Response& response) {
                        if (const QString error = failureText(response); !error.isEmpty())
                            return fail(error);
                        if (response.metadata.status == 200)
                            return pass(tr("Connected successfully"));
                        return fail(tr("HTTP %1").arg(response.metadata.status));
                    } });
    list.push_back({ tr("SSL/TLS Certificate"), get(tlsUrl),
        [](const Response& response) {
            const QString error = failureText(response);
            if (error.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
                || error.contains(QLatin1String("SSL")) || error.contains(QLatin1String("TLS")))
                return fail(tr("Certificate verification failed"),
                    tr("Your network may be using SSL inspection. Check if your corporate CA is installed."));
            if (!error.isEmpty())
                return fail(error);
            const int status = response.metadata.status;
            if (status >= 200 && status < 400)
                return pass(tr("TLS handshake successful"));
            return fail(tr("Connection failed"));
        } });

    SendOptions headers = get(joined(echoUrl, "/headers"));
    headers.headers.set("User-Agent", "Brindlet/1.0");
    list.push_back({ tr("Browser Headers Check"), headers,
        judgeEchoedHeaders(tr("Could not verify headers"), [](const QStringList& names) {
            QStringList found;
            for (const char* header : kBrowserHeaders) {
                if (names.contains(QLatin1String(header)))
                    found << QLatin1String(header);
            }
            if (!found.isEmpty())
                return fail(tr("Browser headers found: %1").arg(found.join(QStringLiteral(", "))),
                    tr("These headers may cause OAuth/enterprise APIs to require PKCE or reject requests."));
            return pass(tr("No browser headers detected"),
                tr("Headers sent: %1").arg(names.join(QStringLiteral(", "))));
        }) });

    SendOptions token = get(joined(echoUrl, "/post"));
    token.method = "POST";
    token.headers.set("Content-Type", "application/x-www-form-urlencoded");
    // Dummy client credentials: the echo service only reflects them.
    token.headers.set("Authorization", "Basic ZGlhZ25vc3RpY3M6bm90LWEtc2VjcmV0");
    token.body = "grant_type=client_credentials";
    list.push_back({ tr("OAuth Compatibility"), token,
        judgeEchoedHeaders(tr("Request failed"), [](const QStringList& names) {
            if (names.contains(QLatin1String("origin")))
                return fail(tr("Origin header detected"),
                    tr("OAuth providers may require PKCE or reject the request."));
            return pass(tr("OAuth-style requests will work"),
                tr("No Origin header sent - enterprise OAuth (Okta, Azure AD) should work."));
        }) });
    return list;
}

bool Diagnostics::allPassed() const
{
    return std::all_of(m_rows.begin(), m_rows.end(),
        [](const DiagnosticRow& row) { return row.status == DiagnosticRow::Status::Pass; });
}

void Diagnostics::run()
{
    if (running())
        return;
    m_checks = checks(m_settings.diagnosticsEchoUrl(), m_settings.diagnosticsTlsUrl());
    for (DiagnosticRow& row : m_rows)
        row = { row.name, DiagnosticRow::Status::Pending, {}, {} };
    m_started = true;
    m_next = 0;
    runNext();
}

void Diagnostics::runNext()
{
    if (m_next >= m_checks.size()) {
        Q_EMIT changed();
        Q_EMIT finished();
        return;
    }
    m_rows[m_next].status = DiagnosticRow::Status::Running;
    Q_EMIT changed();
    QPointer<Diagnostics> self(this);
    m_send(m_checks[m_next].request, [self](Response response) {
        if (!self)
            return;
        const std::size_t index = self->m_next;
        DiagnosticRow row = self->m_checks[index].judge(response);
        row.name = self->m_rows[index].name;
        self->m_rows[index] = std::move(row);
        ++self->m_next;
        self->runNext();
    });
}

} // namespace brindlet
