#include "ui/AppCore.h"

#include "core/bridge/BridgeStorageAdapter.h"
#include "core/bridge/HostBridge.h"
#include "core/bridge/SerialWorker.h"
#include "core/execution/HttpClient.h"
#include "core/execution/SendPipeline.h"
#include "core/host/FileSystemCommands.h"
#include "core/model/Response.h"
#include "core/state/Logger.h"
#include "core/state/StatePersistence.h"
#include "core/state/Store.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/QtExecutor.h"

#include <nlohmann/json.hpp>

namespace brindlet {

// Declared in the order they depend on each other, so they go in the reverse one: the pipeline,
// the workspace sync and the persistence before the store, the store before the bridge that
// finishes its writes.
struct AppCore::Parts {
    Parts(AppCore& core, QObject* context, const std::optional<std::string>& dataDir, LogSink log)
        : executor(context)
        , logger(log, [this] { return executor.nowMs(); })
        , bridge(
              executor,
              [&commands = core.m_commands](std::string_view name, const nlohmann::ordered_json& args) {
                  return commands.invoke(name, args);
              },
              dataDir,
              [log](HostBridge::LogLevel level, std::string_view message) {
                  log(std::string(level == HostBridge::LogLevel::Error ? "error: " : "warning: ")
                      + std::string(message));
              })
        , storage(bridge,
              [log](HostBridge::LogLevel, std::string_view message) { log(message); })
        , store(executor)
        , persistence(store, executor, storage, logger,
              [&core](const StorageQuotaEvent&) {
                  if (core.m_storageFull)
                      core.m_storageFull();
              },
              persistenceOptions())
        , workspaceFiles([&commands = core.m_commands](std::string_view name, const Json& args) {
            return commands.invoke(name, args);
        })
        , workspaceLog([log](WorkspaceLogLevel, std::string_view line) { log(line); })
        , workspace(
              store, executor,
              workspaceFiles,
              [this](std::function<void()> task) { workspaceWorker.run(std::move(task)); },
              workspaceLog)
        , pipeline(store, executor, core.m_notifier,
              transportSender(http, executor, files::readBinaryFile),
              SendPipelineListener {
                  [&core](const SendOutcome& outcome) {
                      if (core.m_outcomeSink)
                          core.m_outcomeSink(outcome);
                  },
                  [&core](bool busy) {
                      if (core.m_busySink)
                          core.m_busySink(busy);
                  },
              })
    {
    }

    PersistenceOptions persistenceOptions()
    {
        PersistenceOptions options;
        // A large state takes a while to decode; the window stays live meanwhile.
        options.decodeInBackground = [this](std::function<void()> task) { decoder.run(std::move(task)); };
        return options;
    }

    QtExecutor executor;
    Logger logger;
    HttpClient http;
    HostBridge bridge;
    BridgeStorageAdapter storage;
    SerialWorker decoder;
    Store store;
    StatePersistence persistence;
    WorkspaceFiles workspaceFiles;
    WorkspaceLogSink workspaceLog;
    SerialWorker workspaceWorker; // finishes a save under way before the program ends
    WorkspaceSync workspace;
    SendPipeline pipeline;
    // Gone first, so answers of workspace tasks that end while the rest is torn down are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

AppCore::AppCore(QObject* context, std::optional<std::string> dataDir, Notifier& notifier, LogSink log)
    : m_dataDir(dataDir)
    , m_commands(dataDir)
    , m_notifier(notifier)
    , m_parts(std::make_unique<Parts>(*this, context, dataDir, std::move(log)))
{
}

AppCore::~AppCore() = default;

void AppCore::start(std::function<void()> onRestored, std::function<void()> onStorageFull)
{
    m_storageFull = std::move(onStorageFull);
    m_parts->persistence.start(std::move(onRestored));
}

bool AppCore::restored() const { return m_parts->persistence.rehydrated(); }

void AppCore::setOutcomeSink(std::function<void(const SendOutcome&)> sink)
{
    m_outcomeSink = std::move(sink);
}

void AppCore::setBusySink(std::function<void(bool)> sink) { m_busySink = std::move(sink); }

Executor& AppCore::executor() { return m_parts->executor; }
Store& AppCore::store() { return m_parts->store; }
Notifier& AppCore::notifier() { return m_notifier; }
const Logger& AppCore::logger() { return m_parts->logger; }
HostBridge& AppCore::bridge() { return m_parts->bridge; }
HttpClient& AppCore::http() { return m_parts->http; }
SendPipeline& AppCore::sendPipeline() { return m_parts->pipeline; }
WorkspaceSync& AppCore::workspace() { return m_parts->workspace; }

void AppCore::runWorkspaceTask(
    std::function<void(const WorkspaceFiles&, const WorkspaceLogSink&)> work, std::function<void()> then)
{
    Parts* parts = m_parts.get();
    parts->workspaceWorker.run(
        [parts, alive = std::weak_ptr<bool>(parts->alive), work = std::move(work), then = std::move(then)] {
            auto lines = std::make_shared<WorkspaceLogLines>();
            work(parts->workspaceFiles, lines->sink());
            parts->executor.post([parts, alive, lines, then] {
                if (alive.expired())
                    return;
                lines->replay(parts->workspaceLog);
                then();
            });
        });
}

} // namespace brindlet
