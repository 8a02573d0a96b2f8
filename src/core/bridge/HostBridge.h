#pragma once

#include "core/bridge/FallbackStorage.h"
#include "core/bridge/SerialWorker.h"
#include "core/model/Error.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

class Executor;

/// The way the program reads and writes its stored state (`get_stored_data`,
/// `set_stored_data`, `remove_stored_data`). Calls are asynchronous: `invoke` returns at once
/// and the answer arrives later through the caller's executor, so several calls may be pending.
/// Storage commands run one at a time, in the order they were made, on a worker thread of their own.
class HostBridge {
public:
    using Completion = std::function<void(Result<nlohmann::ordered_json>)>;
    /// Runs one native command synchronously (the host's command table); called on the worker.
    using CommandRunner = std::function<Result<nlohmann::ordered_json>(
        std::string_view name, const nlohmann::ordered_json& args)>;
    enum class LogLevel { Warning, Error };
    /// Receives the bridge's log lines, always on the executor's thread.
    using LogSink = std::function<void(LogLevel level, std::string_view message)>;

    /// `runCommand` must be callable. `dataDir` holds the fallback store (see `FallbackStorage`);
    /// `executor` must outlive the bridge.
    HostBridge(Executor& executor, CommandRunner runCommand, const std::optional<std::string>& dataDir, LogSink log);
    /// Waits for the storage commands already made, so no write is lost at shut-down.
    ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    /// Runs command `name` with its named arguments and calls `done` on the executor's thread.
    /// A storage command the host fails is answered from the fallback store instead (the host is
    /// asked again on the next call); any other command name logs a warning and answers null.
    /// Call on the executor's thread.
    void invoke(std::string_view name, const nlohmann::ordered_json& args, Completion done);

    /// Not a command: keeps the value stored under `from` under `to`, byte for byte, so that a
    /// stored value that cannot be read as text can be put aside before it is overwritten. Runs
    /// in order with the storage commands; `done` gets null or the error.
    void moveStoredData(std::string from, std::string to, Completion done);

    /// Blocks until the storage commands made so far have run and their answers are posted.
    void waitForStorageWork();

private:
    Result<nlohmann::ordered_json> runStorageCommand(
        std::string_view name, const nlohmann::ordered_json& args);
    Result<nlohmann::ordered_json> runMove(const std::string& from, const std::string& to);
    void runOnWorker(std::function<Result<nlohmann::ordered_json>()> work, Completion done);
    void logFromWorker(LogLevel level, std::string message);

    Executor& m_executor;
    CommandRunner m_runCommand;
    LogSink m_log;
    std::optional<std::string> m_hostStorageFolder; // the host's store keeps its files there
    FallbackStorage m_fallback; // used on the worker only
    SerialWorker m_worker; // last: it finishes its tasks before what they use goes away
};

} // namespace brindlet
