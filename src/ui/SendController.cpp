#include "ui/SendController.h"

#include "ui/AppCore.h"

namespace brindlet {

SendController::SendController(AppCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
    core.setResponseSink([this](const std::optional<Response>& response) { showResponse(response); });
    core.setBusySink([this](bool busy) {
        if (busy == m_busy)
            return;
        m_busy = busy;
        Q_EMIT busyChanged(busy);
    });
}

SendController::~SendController()
{
    m_core.setResponseSink({});
    m_core.setBusySink({});
}

void SendController::send() { m_flight = m_core.sendPipeline().sendDraft(); }

void SendController::sendExample() { m_flight = m_core.sendPipeline().sendDraft(true); }

void SendController::cancel() { m_flight.cancel(); }

void SendController::showResponse(std::optional<Response> response)
{
    m_response = response ? std::make_shared<const Response>(std::move(*response)) : nullptr;
    Q_EMIT responseChanged();
}

} // namespace brindlet
