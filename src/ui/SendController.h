#pragma once

#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"
#include "ui/StoreSubscription.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brindlet {

class AppCore;

/// The screens' handle on sending the draft: Send and Cancel from any button or shortcut, the
/// busy state, and what the response pane shows: the response of the last finished send, or
/// why it got none.
class SendController final : public QObject {
    Q_OBJECT
public:
    explicit SendController(AppCore& core, QObject* parent = nullptr);
    ~SendController() override;

    /// Sends the draft as it is now; refused sends only show their notice.
    void send();
    /// The send made for the user right after the examples are loaded; it greets the first
    /// response.
    void sendExample();
    /// Stops the running send, if any; the pane then shows the send as cancelled.
    void cancel();
    bool busy() const { return m_busy; }

    /// The response on show, or null (at start, for a new request and after a failed send).
    /// Shared, so a large body is not copied for each screen that shows it.
    const std::shared_ptr<const Response>& response() const { return m_response; }
    /// Why the send on show got no answer, if it did not.
    const std::optional<TransportFailure>& failure() const { return m_failure; }
    /// Shows how a send ended.
    void showOutcome(const SendOutcome& outcome);
    /// Shows `response` as the current one, as when a history entry is opened; none empties the pane.
    void showResponse(std::optional<Response> response);
    /// The results of the request's tests on the response on show; none when nothing was
    /// checked (no answer, or a response from history).
    const std::optional<CheckOutcome>& checks() const { return m_checks; }

Q_SIGNALS:
    void busyChanged(bool busy);
    void responseChanged();
    void checksChanged();

private:
    AppCore& m_core;
    SendPipeline::Handle m_flight;
    std::shared_ptr<const Response> m_response;
    std::optional<TransportFailure> m_failure;
    std::optional<CheckOutcome> m_checks;
    bool m_busy = false;
    // Another request in the editor empties the pane: it never shows an unrelated response.
    StoreSubscription m_draftChanges;
};

} // namespace brindlet
