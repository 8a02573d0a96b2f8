#pragma once

#include "core/execution/SendPipeline.h"
#include "core/model/TransportFailure.h"
#include "core/runtime/Executor.h"
#include "core/workspace/WorkspaceLog.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QObject;

namespace brindlet {

class HttpClient;
class Logger;
class Notifier;
class SendPipeline;
class Store;
class FileSystem;
class WorkspaceSync;
struct Response;

/// Everything the desktop program runs on besides its widgets, built once on the GUI thread:
/// the disk, the store with its storage and persistence, the linked workspace, and the
/// transport with the send pipeline. Screens take what they need from here by reference.
class AppCore {
public:
    /// Where log lines go (the console in the program, a buffer in tests).
    using LogSink = std::function<void(std::string_view line)>;

    /// `dataDir` is where the state is kept (none keeps it in memory only); `notifier` shows the
    /// core's notices and must outlive this object.
    AppCore(QObject* context, std::optional<std::string> dataDir, Notifier& notifier, LogSink log);
    /// Waits for the storage writes already made, so closing never loses a change.
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    /// Starts reading the stored state back, so a large one can be read while the window is
    /// built; `start` says what to do once it is in. Later calls do nothing.
    void beginRestore();
    /// Reads the stored state back (unless `beginRestore` already started to); `onRestored` runs
    /// on the GUI thread once it is in the store (or given up on), `onStorageFull` whenever a
    /// write of the state fails.
    void start(std::function<void()> onRestored, std::function<void()> onStorageFull);

    /// The send pipeline hands its responses, busy changes and test results to these; set them
    /// before sending.
    void setOutcomeSink(std::function<void(const SendOutcome&)> sink);
    void setBusySink(std::function<void(bool)> sink);
    void setChecksSink(std::function<void(const CheckOutcome&)> sink);
    /// Where a notice's "Send Again" sends the draft.
    void setSendAgainSink(std::function<void()> sink);

    Executor& executor();
    Store& store();
    Notifier& notifier();
    const Logger& logger();
    /// The folder the program keeps its data in; none when it keeps nothing on disk.
    const std::optional<std::string>& dataDir() const { return m_dataDir; }
    HttpClient& http();
    /// Sends one request through the transport, without the cookie step of the pipeline.
    SendFunction sender();
    SendPipeline& sendPipeline();
    /// The linked workspace folder, kept in step with the store.
    WorkspaceSync& workspace();
    /// Runs `work` with the disk on the worker that writes the linked folder,
    /// so it never interleaves with a save, then `then` on the GUI thread after the work's log
    /// lines. The worker finishes its tasks before this object is gone.
    void runWorkspaceTask(
        std::function<void(const FileSystem&, const WorkspaceLogSink&)> work, std::function<void()> then);

private:
    struct Parts;

    std::optional<std::string> m_dataDir;
    Notifier& m_notifier;
    std::function<void(const SendOutcome&)> m_outcomeSink;
    std::function<void(const CheckOutcome&)> m_checksSink;
    std::function<void(bool)> m_busySink;
    std::function<void()> m_sendAgainSink;
    std::function<void()> m_storageFull;
    std::function<void()> m_onRestored;
    bool m_restoreBegun = false;
    bool m_restored = false;
    std::unique_ptr<Parts> m_parts;
};

} // namespace brindlet
