#pragma once

#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"
#include "ui/StoreSubscription.h"

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace brindlet {

class AppCore;

/// The screens' handle on sending the draft: Send and Cancel from any button or shortcut, the
/// busy state, and what the response pane shows: for the active tab, the response of its last
/// finished send, or why it got none. Each tab keeps its own while the program runs.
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
    const std::shared_ptr<const Response>& response() const { return current().response; }
    /// Why the send on show got no answer, if it did not.
    const std::optional<TransportFailure>& failure() const { return current().failure; }
    /// Shows how a send ended, in the active tab.
    void showOutcome(const SendOutcome& outcome);
    /// Shows `response` in the active tab, as when a history entry is opened; none empties the pane.
    void showResponse(std::optional<Response> response);
    /// The results of the request's tests on the response on show; none when nothing was
    /// checked (no answer, or a response from history).
    const std::optional<CheckOutcome>& checks() const { return current().checks; }

Q_SIGNALS:
    void busyChanged(bool busy);
    /// The response on show changed: a send ended or another tab came to the front.
    void responseChanged();
    void checksChanged();

private:
    struct Shown;
    const Shown& current() const;

    struct Shown {
        std::shared_ptr<const Response> response;
        std::optional<TransportFailure> failure;
        std::optional<CheckOutcome> checks;
    };

    static Shown shownOf(const SendOutcome& outcome);
    void show(const std::string& tabId, Shown shown);
    void onRequestChange(const StoreChange& change);
    /// A tab without an outcome of its own (restored at start, or opened again) shows the last
    /// answer its request got while the body cache still holds that body.
    void showCachedAnswer(const std::string& tabId);

    AppCore& m_core;
    SendPipeline::Handle m_flight;
    // The tab the running send belongs to: its answer goes there even when another is in front.
    std::string m_sendingTab;
    std::map<std::string, Shown> m_shown;
    std::string m_activeTab;
    Shown m_none;
    bool m_busy = false;
    StoreSubscription m_tabChanges;
};

} // namespace brindlet
