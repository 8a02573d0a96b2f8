#pragma once

#include "core/checks/Assertions.h"
#include "core/checks/Captures.h"
#include "core/execution/BuiltInVariables.h"
#include "core/execution/CollectionScope.h"
#include "core/execution/SendPipeline.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Response.h"
#include "core/model/TransportFailure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brindlet {

class Executor;
class Notifier;
class Store;

/// How a collection is run.
struct RunOptions {
    Collection collection;
    /// Placeholders are resolved strictly against it; none leaves every placeholder unresolved.
    std::optional<Environment> environment;
    /// Passes over the collection, 1 to 100.
    int iterations = 1;
    /// Pause after each request of a sequential pass.
    std::int64_t delayMs = 0;
    /// Skips the rest after the first failure and runs no further pass after a failed one.
    bool stopOnError = false;
    /// Starts all requests of a pass at once; the delay and `stopOnError` do not apply then.
    bool runInParallel = false;
    /// When present, only these request items run.
    std::optional<std::vector<std::string>> selectedRequests;
    /// The time-out of each request.
    std::int64_t timeoutMs = 30'000;
};

/// The outcome of one request of a run. `status` is "running", then "success", "failed" or
/// "skipped" (not sent, or stopped before its answer came). An answer passes when every enabled
/// assertion passes, or, for a request without any, when its status is 2xx.
struct RequestResult {
    std::string requestId;
    std::string requestName;
    std::string status = "running";
    std::optional<std::int64_t> startTime;
    std::optional<std::int64_t> endTime;
    /// Milliseconds spent sending.
    std::int64_t duration = 0;
    std::optional<Response> response;
    std::optional<std::string> error;
    /// Set when the send got no answer.
    std::optional<FailureKind> failure;
    /// One per enabled assertion, when an answer came.
    std::vector<AssertionResult> assertions;
    /// The variables this request set for the requests after it.
    std::vector<CapturedValue> captured;
    /// Captures that found nothing.
    std::vector<std::string> captureProblems;
};

/// One pass, or several passes combined. `status` is "running", then "completed", "failed" or "stopped".
struct RunResult {
    std::string collectionId;
    std::string collectionName;
    std::string status = "running";
    /// Every request of every pass asked for; passed + failed + skipped once the run ended.
    int totalRequests = 0;
    int passedRequests = 0;
    int failedRequests = 0;
    int skippedRequests = 0;
    std::vector<RequestResult> results;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    std::int64_t totalDuration = 0;
    std::optional<Environment> environment;
    std::string environmentName;
    int iteration = 1;
};

/// What the runner reports when a request starts, after each finished request, and once more at
/// the end: the request concerned and the counters to show (those of the finished passes plus the
/// current one), so a report costs the same however long the run is.
struct RunProgress {
    /// The request that just finished; null in the other reports.
    const RequestResult* latest = nullptr;
    /// The request whose send just started; null in the other reports.
    const RequestItem* sending = nullptr;
    /// The pass the request belongs to, from 1.
    int iteration = 1;
    int totalRequests = 0;
    int passedRequests = 0;
    int failedRequests = 0;
    int skippedRequests = 0;
    double percent = 0;
};

/// The request items of `nodes` in tree order (folders walked in place), only the selected ones
/// when `selected` is given.
std::vector<const RequestItem*> collectRunRequests(const std::vector<CollectionNode>& nodes,
    const std::optional<std::vector<std::string>>& selected = std::nullopt);

/// Sends every request of a collection, in tree order or all at once, possibly several times,
/// sharing the cookie step of the editor's sends. When a run ends it writes one history entry per
/// request and tells the user how it went. All on `executor`'s thread; `store`, `executor` and
/// `notifier` must outlive the runner.
class CollectionRunner {
public:
    using ProgressCallback = std::function<void(const RunProgress&)>;
    using FinishedCallback = std::function<void(const RunResult&)>;

    CollectionRunner(Store& store, Executor& executor, Notifier& notifier, SendFunction send);
    ~CollectionRunner();
    CollectionRunner(const CollectionRunner&) = delete;
    CollectionRunner& operator=(const CollectionRunner&) = delete;

    /// Starts a run; ignored while one is under way. `finished` gets the final (combined) result.
    void run(RunOptions options, ProgressCallback progress, FinishedCallback finished);
    /// Raises the stop signal: requests in flight are aborted and, like those not yet started,
    /// count as skipped; a delay ends at once.
    void stop();
    bool running() const { return m_run != nullptr; }

private:
    struct Run;
    void sendOne(const std::shared_ptr<Run>& run, const RequestItem& item, std::function<void()> next);
    void keepCaptures(Run& run, const std::vector<CapturedValue>& captured);
    void startPass(const std::shared_ptr<Run>& run);
    void runNextSequential(const std::shared_ptr<Run>& run);
    void runParallel(const std::shared_ptr<Run>& run);
    void record(const std::shared_ptr<Run>& run, RequestResult result);
    void endPass(const std::shared_ptr<Run>& run);
    void endRun(const std::shared_ptr<Run>& run);
    void reportProgress(const Run& run);
    void writeHistory(const Run& run);

    Store& m_store;
    Executor& m_executor;
    Notifier& m_notifier;
    SendFunction m_send;
    BuiltInVariables m_builtIns;
    std::shared_ptr<Run> m_run;
    // Answers that arrive after the runner is gone find this expired and are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brindlet
