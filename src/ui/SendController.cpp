#include "ui/SendController.h"

#include "core/state/Store.h"
#include "ui/AppCore.h"

namespace brindlet {

namespace {

bool replacesDraft(const StoreChange& change)
{
    if (change.operation == nullptr || !change.changed)
        return false;
    const std::string_view type = operationType(*change.operation);
    return type == ops::request::ResetRequest::type || type == ops::request::LoadRequest::type
        || type == ops::request::LoadRequestFromCollection::type;
}

} // namespace

SendController::SendController(AppCore& core, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_draftChanges(core.store(), [this](const StoreChange& change) {
        if (replacesDraft(change) && (m_response || m_failure))
            showResponse(std::nullopt);
    })
{
    core.setOutcomeSink([this](const SendOutcome& outcome) { showOutcome(outcome); });
    core.setChecksSink([this](const CheckOutcome& checks) {
        m_checks = checks;
        Q_EMIT checksChanged();
    });
    core.setBusySink([this](bool busy) {
        if (busy == m_busy)
            return;
        m_busy = busy;
        Q_EMIT busyChanged(busy);
    });
    core.setSendAgainSink([this] { send(); });
}

SendController::~SendController()
{
    m_core.setOutcomeSink({});
    m_core.setBusySink({});
    m_core.setChecksSink({});
    m_core.setSendAgainSink({});
}

void SendController::send()
{
    m_flight = m_core.sendPipeline().sendDraft();
}

void SendController::sendExample()
{
    m_flight = m_core.sendPipeline().sendDraft(true);
}

void SendController::cancel()
{
    m_flight.cancel();
}

void SendController::showOutcome(const SendOutcome& outcome)
{
    m_response = outcome ? std::make_shared<const Response>(*outcome) : nullptr;
    m_failure = outcome ? std::nullopt : std::optional<TransportFailure>(outcome.error());
    m_checks.reset();
    Q_EMIT responseChanged();
}

void SendController::showResponse(std::optional<Response> response)
{
    m_response = response ? std::make_shared<const Response>(std::move(*response)) : nullptr;
    m_failure.reset();
    m_checks.reset();
    Q_EMIT responseChanged();
}

} // namespace brindlet
