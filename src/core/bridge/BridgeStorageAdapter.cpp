#include "core/bridge/BridgeStorageAdapter.h"

#include "core/model/Json.h"

namespace brindlet {
namespace {

// The sink is copied into each answer, so an answer that arrives after the adapter is gone
// still logs safely.
void logFailure(const HostBridge::LogSink& log, std::string_view context, const Error& error)
{
    if (log)
        log(HostBridge::LogLevel::Error, std::string(context) + " " + error.message);
}

} // namespace

BridgeStorageAdapter::BridgeStorageAdapter(HostBridge& bridge, HostBridge::LogSink log)
    : m_bridge(bridge)
    , m_log(std::move(log))
{
}

void BridgeStorageAdapter::getItem(std::string key, ReadDone done)
{
    m_bridge.invoke("get_stored_data", Json { { "key", std::move(key) } },
        [log = m_log, done = std::move(done)](Result<Json> answer) {
            if (!answer) {
                logFailure(log, "Error getting stored data:", answer.error());
                // Passed on rather than read as "nothing stored": the state that could not be
                // read must not look like a fresh start that the next save may overwrite.
                done(std::unexpected(std::move(answer.error())));
                return;
            }
            done(answer->is_string() ? std::optional(answer->get<std::string>()) : std::nullopt);
        });
}

void BridgeStorageAdapter::setItem(std::string key, std::string value, WriteDone done)
{
    m_bridge.invoke("set_stored_data", Json { { "key", std::move(key) }, { "value", std::move(value) } },
        [log = m_log, done = std::move(done)](Result<Json> answer) {
            if (!answer) {
                logFailure(log, "Error setting stored data:", answer.error());
                done(std::unexpected(std::move(answer.error())));
                return;
            }
            done({});
        });
}

void BridgeStorageAdapter::removeItem(std::string key, WriteDone done)
{
    m_bridge.invoke("remove_stored_data", Json { { "key", std::move(key) } },
        [log = m_log, done = std::move(done)](Result<Json> answer) {
            if (!answer)
                logFailure(log, "Error removing stored data:", answer.error());
            done({});
        });
}

void BridgeStorageAdapter::moveItem(std::string from, std::string to, WriteDone done)
{
    m_bridge.moveStoredData(std::move(from), std::move(to), [done = std::move(done)](Result<Json> answer) {
        if (!answer)
            return done(std::unexpected(std::move(answer.error())));
        done({});
    });
}

} // namespace brindlet
