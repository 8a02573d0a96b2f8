/*
 * Builds the long-lived services of the program, connects them through callbacks and hands them
 * out by reference. State is restored once, whether beginRestore or start comes first, and the
 * caller's callback runs when that is done. Reports of the send pipeline go to sinks that can be
 * set later. Workspace tasks run on a worker and answer through the executor, where a liveness
 * flag drops answers that come after teardown has begun.
 */
#include "ui/AppCore.h"

#include "core/execution/HttpClient.h"
#include "core/execution/SendPipeline.h"
#include "core/host/KeyValueStorage.h"
#include "core/host/LocalFileSystem.h"
#include "core/model/Response.h"
#include "core/runtime/SerialWorker.h"
#include "core/state/Logger.h"
#include "core/state/StatePersistence.h"
#include "core/state/Store.h"
#include "core/state/TabFollower.h"
#include "core/workspace/WorkspaceSync.h"
#include "ui/QtExecutor.h"

#include <utility>

namespace brindlet {

// Declared in the order they depend on each other, so they go in the reverse one: the pipeline,
// the workspace sync and the persistence before the store, the store before the storage that
// finishes its writes.
struct AppCore::Parts {
    // The callbacks hold `core` by reference and look up its sink on each call, so a sink set
    // after construction takes effect.
    Parts(AppCore& core, QObject* context, const std::optional<std::string>& dataDir, LogSink log)
        : executor(context)
        , logger(log, [this] { return executor.nowMs(); })
        , storage(dataDir)
        , store(executor)
        , tabFollower(store)
        , persistence(
              store, executor, storage, logger,
              [&core](const StorageQuotaEvent&) {
                  if (core.m_storageFull)
                      core.m_storageFull();
              },
              persistenceOptions())
        , workspaceLog([log](WorkspaceLogLevel, std::string_view line) { log(line); })
        , workspace(
              store, executor, workspaceFiles,
              [this](std::function<void()> task) { workspaceWorker.run(std::move(task)); }, workspaceLog)
        , pipeline(store, executor, core.m_notifier, transportSender(http, executor, files::readBinaryFile),
              SendPipelineListener {
                  [&core](const SendOutcome& outcome) {
                      if (core.m_outcomeSink)
                          core.m_outcomeSink(outcome);
                  },
                  [&core](bool busy) {
                      if (core.m_busySink)
                          core.m_busySink(busy);
                  },
                  [&core](const CheckOutcome& checks) {
                      if (core.m_checksSink)
                          core.m_checksSink(checks);
                  },
                  [this, &core] {
                      // Without a sink the pipeline sends the draft itself. `pipeline` is still
                      // being built here, but the lambda uses it only when called.
                      if (core.m_sendAgainSink)
                          core.m_sendAgainSink();
                      else
                          pipeline.sendDraft();
                  },
              })
    {
    }

    // Called while `persistence` is being initialised; `decoder` is declared before it and so
    // exists already.
    PersistenceOptions persistenceOptions()
    {
        PersistenceOptions options;
        // A large state takes a while to decode; the window stays live meanwhile.
        options.decodeInBackground = [this](std::function<void()> task) { decoder.run(std::move(task)); };
        return options;
    }

    // Declared first and so destroyed last, since a task still finishing on a worker may post to
    // it.
    QtExecutor executor;
    Logger logger;
    HttpClient http;
    KeyValueStorage storage;
    SerialWorker decoder;
    Store store;
    TabFollower tabFollower;
    StatePersistence persistence;
    // Stands before the worker, whose last task may still use these files while the worker is
    // being destroyed.
    LocalFileSystem workspaceFiles;
    WorkspaceLogSink workspaceLog;
    SerialWorker workspaceWorker; // finishes a save under way before the program ends
    WorkspaceSync workspace;
    SendPipeline pipeline;
    // Gone first, so answers of workspace tasks that end while the rest is torn down are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// `dataDir` is copied into the member because Parts needs it as well.
AppCore::AppCore(QObject* context, std::optional<std::string> dataDir, Notifier& notifier, LogSink log)
    : m_dataDir(dataDir)
    , m_notifier(notifier)
    , m_parts(std::make_unique<Parts>(*this, context, dataDir, std::move(log)))
{
}

// Defined here, where Parts is a complete type, as the unique_ptr needs to destroy it.
AppCore::~AppCore() = default;

void AppCore::beginRestore()
{
    // start() calls this too, so a restore begun early is not begun twice.
    if (std::exchange(m_restoreBegun, true))
        return;
    const auto restored = [this] {
        m_restored = true;
        // The callback is taken out of the member before it runs, so it runs once. If start() has
        // not come yet the member is empty, and start() later finds `m_restored` set.
        if (m_onRestored)
            std::exchange(m_onRestored, nullptr)();
    };
    // Without a data folder nothing is kept, as the program says when it starts; the storage
    // would only answer errors.
    if (!m_dataDir) {
        m_parts->executor.post(restored);
        return;
    }
    m_parts->persistence.start(restored);
}

void AppCore::start(std::function<void()> onRestored, std::function<void()> onStorageFull)
{
    m_storageFull = std::move(onStorageFull);
    // A finished restore posts the callback right away. One under way calls it at its end, as
    // beginRestore then does nothing, and otherwise the restore begins below.
    if (m_restored) {
        m_parts->executor.post(std::move(onRestored));
        return;
    }
    // Has to be in place before beginRestore, so that the end of the restore finds it.
    m_onRestored = std::move(onRestored);
    beginRestore();
}

// An empty function turns these reports off again.
void AppCore::setChecksSink(std::function<void(const CheckOutcome&)> sink)
{
    m_checksSink = std::move(sink);
}

void AppCore::setOutcomeSink(std::function<void(const SendOutcome&)> sink)
{
    m_outcomeSink = std::move(sink);
}

void AppCore::setBusySink(std::function<void(bool)> sink)
{
    m_busySink = std::move(sink);
}

// A sink takes the place of the pipeline's own sending of the draft; an empty one brings that
// back.
void AppCore::setSendAgainSink(std::function<void()> sink)
{
    m_sendAgainSink = std::move(sink);
}

Executor& AppCore::executor()
{
    return m_parts->executor;
}
Store& AppCore::store()
{
    return m_parts->store;
}
Notifier& AppCore::notifier()
{
    return m_notifier;
}
const Logger& AppCore::logger()
{
    return m_parts->logger;
}
HttpClient& AppCore::http()
{
    return m_parts->http;
}
// Each call builds a new function over the HttpClient and executor that the pipeline uses too.
SendFunction AppCore::sender()
{
    return transportSender(m_parts->http, m_parts->executor, files::readBinaryFile);
}
SendPipeline& AppCore::sendPipeline()
{
    return m_parts->pipeline;
}
WorkspaceSync& AppCore::workspace()
{
    return m_parts->workspace;
}

void AppCore::runWorkspaceTask(
    std::function<void(const FileSystem&, const WorkspaceLogSink&)> work, std::function<void()> then)
{
    Parts* parts = m_parts.get();
    parts->workspaceWorker.run(
        [parts, alive = std::weak_ptr<bool>(parts->alive), work = std::move(work), then = std::move(then)] {
            // `work` logs into these lines on the worker, and they are replayed through the
            // executor before `then`, so the task does not call the log sink from the worker.
            auto lines = std::make_shared<WorkspaceLogLines>();
            work(parts->workspaceFiles, lines->sink());
            parts->executor.post([parts, alive, lines, then] {
                // Tested before `parts` is touched, since the answer may come when Parts is
                // already gone.
                if (alive.expired())
                    return;
                lines->replay(parts->workspaceLog);
                then();
            });
        });
}

} // namespace brindlet
