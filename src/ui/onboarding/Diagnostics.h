#pragma once

#include "core/execution/SendOptions.h"
#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace brindlet {

class ProgramSettings;

/// One row of the diagnostics.
struct DiagnosticRow {
    enum class Status { Pending, Running, Pass, Fail };

    QString name;
    Status status = Status::Pending;
    QString message;
    QString details;
};

/// The network compatibility checks of the help dialog: connectivity, the TLS certificate of a
/// well-known site, the absence of browser headers and an OAuth-style token request. Each sends
/// one request through the transport; they run one after the other and keep their last results.
class Diagnostics final : public QObject {
    Q_OBJECT
public:
    /// One check: the request it sends and how it reads the answer.
    struct Check {
        QString name;
        SendOptions request;
        std::function<DiagnosticRow(const SendOutcome&)> judge;
    };

    /// `send` carries the checks' requests; `settings` must outlive this object.
    Diagnostics(SendFunction send, const ProgramSettings& settings, QObject* parent = nullptr);

    /// Sets every row to pending and runs the checks in order; does nothing while running.
    void run();
    bool running() const { return m_next < m_rows.size() && m_started; }
    bool hasRun() const { return m_started; }
    const std::vector<DiagnosticRow>& rows() const { return m_rows; }
    bool allPassed() const;

    /// The checks against the configured addresses.
    static std::vector<Check> checks(const QString& echoUrl, const QString& tlsUrl);
    /// The cause of a send that got no answer, or empty for an answer of the server.
    static QString failureText(const SendOutcome& outcome);

Q_SIGNALS:
    void changed();
    void finished();

private:
    void runNext();

    SendFunction m_send;
    const ProgramSettings& m_settings;
    std::vector<Check> m_checks;
    std::vector<DiagnosticRow> m_rows;
    std::size_t m_next = 0;
    bool m_started = false;
};

} // namespace brindlet
