/*
 * Sends storage commands to the host on a worker thread and covers its failures with a fallback
 * store. invoke and moveStoredData queue their work through runOnWorker, which runs it on the
 * worker and posts the answer back to the executor. The fallback is touched only by that queued
 * work, so it needs no lock. Since tasks run one at a time and in order, a read queued after a
 * write sees its effect.
 */
#include "core/bridge/HostBridge.h"

#include "core/bridge/StorageFiles.h"
#include "core/model/Json.h"
#include "core/model/JsonRecord.h"
#include "core/model/Utf8.h"
#include "core/runtime/Executor.h"

#include <memory>

namespace brindlet {
namespace {

constexpr std::string_view kGetStoredData = "get_stored_data";
constexpr std::string_view kSetStoredData = "set_stored_data";
constexpr std::string_view kRemoveStoredData = "remove_stored_data";

// runStorageCommand treats whatever is neither a get nor a set as a removal, so a name added here
// needs its own branch there.
bool isStorageCommand(std::string_view name)
{
    return name == kGetStoredData || name == kSetStoredData || name == kRemoveStoredData;
}

// The fallback store reads a missing or mistyped argument as the empty text.
std::string textArgument(const Json& args, std::string_view name)
{
    if (!args.is_object())
        return {};
    const auto found = args.find(name);
    return found != args.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

HostBridge::HostBridge(
    Executor& executor, CommandRunner runCommand, const std::optional<std::string>& dataDir, LogSink log)
    : m_executor(executor)
    , m_runCommand(std::move(runCommand))
    , m_log(std::move(log))
    , m_hostStorageFolder(dataDir ? std::optional(*dataDir + "/storage") : std::nullopt)
    , m_fallback(dataDir)
{
}

HostBridge::~HostBridge() = default;

void HostBridge::invoke(std::string_view name, const Json& args, Completion done)
{
    if (isStorageCommand(name)) {
        // `name` and `args` are copied because the task may run after invoke has returned, when
        // the caller's objects may be gone.
        runOnWorker([this, name = std::string(name), args] { return runStorageCommand(name, args); },
            std::move(done));
        return;
    }
    if (m_log)
        m_log(LogLevel::Warning, "Unhandled command: " + std::string(name));
    m_executor.post([done = std::move(done)] { done(Json()); });
}

void HostBridge::moveStoredData(std::string from, std::string to, Completion done)
{
    runOnWorker(
        [this, from = std::move(from), to = std::move(to)] { return runMove(from, to); }, std::move(done));
}

void HostBridge::runOnWorker(std::function<Result<Json>()> work, Completion done)
{
    m_worker.run([&executor = m_executor, work = std::move(work), done = std::move(done)]() mutable {
        // work() runs on the worker, while the inner lambda is being built; only `done` runs on
        // the executor.
        executor.post([done = std::move(done), answer = work()]() mutable { done(std::move(answer)); });
    });
}

void HostBridge::waitForStorageWork()
{
    m_worker.waitIdle();
}

Result<Json> HostBridge::runStorageCommand(std::string_view name, const Json& args)
{
    const std::string key = textArgument(args, "key");
    Result<Json> host = m_runCommand(name, args);
    if (!host)
        logFromWorker(
            LogLevel::Error, "Storage command " + std::string(name) + " failed: " + host.error().message);

    if (name == kGetStoredData) {
        auto kept = m_fallback.get(key);
        // The fallback holds a key only while its last write went there, so its value is the newer one.
        if (kept && *kept)
            return Json(std::move(**kept));
        if (host)
            return host;
        if (!kept)
            return std::unexpected(std::move(kept.error()));
        // Answering "no value" here would let the next save overwrite the state that could not be read.
        return host;
    }
    // If the host holds "A" and refuses a write of "B", "B" goes to the fallback, and later reads
    // return "B" even when the host answers "A". The next write the host accepts clears it. The
    // caller gets null either way; a refusal shows only in the log.
    if (name == kSetStoredData) {
        if (host)
            m_fallback.remove(key); // the host holds the newest value again
        else
            m_fallback.set(key, textArgument(args, "value"));
        return Json();
    }
    m_fallback.remove(key);
    return Json();
}

Result<Json> HostBridge::runMove(const std::string& from, const std::string& to)
{
    if (!m_hostStorageFolder)
        return std::unexpected(Error::make("no_data_dir", "Failed to get app data directory"));
    // A value may live only in the fallback. The host move counts a missing file as success, so
    // the fallback still gets its turn.
    if (auto moved = storage_files::move(*m_hostStorageFolder, from, to); !moved)
        return std::unexpected(std::move(moved.error()));
    if (auto moved = m_fallback.move(from, to); !moved)
        return std::unexpected(std::move(moved.error()));
    return Json();
}

void HostBridge::logFromWorker(LogLevel level, std::string message)
{
    // The sink is copied into the posted task, so the task does not need the bridge to be alive
    // when it runs.
    if (m_log)
        m_executor.post([log = m_log, level, message = std::move(message)] { log(level, message); });
}

} // namespace brindlet
