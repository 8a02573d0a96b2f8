#pragma once

#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brindlet {

class AppCore;

/// The screens' handle on sending the draft: Send and Cancel from any button or shortcut, the
/// busy state, and the current response that the last finished send handed over.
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
    /// Stops the running send, if any; the previous response stays.
    void cancel();
    bool busy() const { return m_busy; }

    /// The response on show, or null (at start and after a failed send). Shared, so a large
    /// body is not copied for each screen that shows it.
    const std::shared_ptr<const Response>& response() const { return m_response; }
    /// Shows `response` as the current one, as when a history entry is opened.
    void showResponse(std::optional<Response> response);

Q_SIGNALS:
    void busyChanged(bool busy);
    void responseChanged();

private:
    AppCore& m_core;
    SendPipeline::Handle m_flight;
    std::shared_ptr<const Response> m_response;
    bool m_busy = false;
};

} // namespace brindlet
