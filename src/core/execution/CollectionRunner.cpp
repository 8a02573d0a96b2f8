/*
 * Drives a collection run as a chain of callbacks over one shared Run. run() fills it, startPass
 * resets its per-pass part, and then either runNextSequential sends one request at a time or
 * runParallel starts them together. A request goes through sendOne, is counted by record and then
 * calls its continuation, which leads on to the next request or to endPass. endPass posts another
 * pass or calls endRun, which merges the passes, writes the history and reports. Captured values
 * go into the run's own copies of the environment and collection, where later requests find them.
 */
#include "core/execution/CollectionRunner.h"

#include "core/checks/ResponseChecks.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/Variables.h"
#include "core/model/Utf8.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"

#include <algorithm>
#include <exception>
#include <random>
#include <unordered_map>

namespace brindlet {

namespace {

// Order comes from the tree, not from `selected`, and an id listed twice there still adds its item
// once. An empty selection, unlike an absent one, picks nothing. The pointers hold only while
// `nodes` stays unchanged.
void collectInto(const std::vector<CollectionNode>& nodes,
    const std::optional<std::vector<std::string>>& selected, std::vector<const RequestItem*>& out)
{
    for (const CollectionNode& node : nodes) {
        if (node.isFolder()) {
            collectInto(node.folder().items, selected, out);
            continue;
        }
        const RequestItem& item = node.requestItem();
        if (!selected || std::find(selected->begin(), selected->end(), item.id) != selected->end())
            out.push_back(&item);
    }
}

// Searches depth first and returns the first item with the id, or null.
const RequestItem* findRequestItem(const std::vector<CollectionNode>& nodes, const std::string& id)
{
    for (const CollectionNode& node : nodes) {
        if (node.isFolder()) {
            if (const RequestItem* found = findRequestItem(node.folder().items, id))
                return found;
        } else if (node.requestItem().id == id) {
            return &node.requestItem();
        }
    }
    return nullptr;
}

RequestResult resultFor(const RequestItem& item, std::string status)
{
    RequestResult result;
    result.requestId = item.id;
    result.requestName = item.name;
    result.status = std::move(status);
    return result;
}

// A stop outranks failures: a stopped pass with failed requests is "stopped".
std::string finalStatus(bool stopped, int failed)
{
    return stopped ? "stopped" : failed > 0 ? "failed" : "completed";
}

std::string requestCount(int count)
{
    return std::to_string(count) + (count == 1 ? " request" : " requests");
}

Notice runSummaryNotice(const RunResult& final, int iterations, std::size_t passesRun)
{
    const std::string across = iterations > 1
        ? " across " + std::to_string(passesRun) + (passesRun == 1 ? " iteration" : " iterations")
        : std::string();
    // Skipped requests did not run: 4 passed, 1 failed and 5 skipped read "5 of 10 requests ran".
    const int ran = final.passedRequests + final.failedRequests;
    if (final.status == "stopped") {
        return { NoticeKind::Info,
            "Collection run stopped: " + std::to_string(ran) + " of " + requestCount(final.totalRequests)
                + " ran" + across + ", " + std::to_string(final.failedRequests) + " failed." };
    }
    if (final.failedRequests == 0) {
        return { NoticeKind::Success,
            "Collection run passed: all " + requestCount(final.totalRequests) + " passed" + across + "." };
    }
    return { NoticeKind::Warning,
        "Collection run finished: " + std::to_string(final.failedRequests) + " of "
            + requestCount(final.totalRequests) + " failed" + across + "." };
}

// Leaves `latest`, `sending` and `percent` at their defaults for the caller to fill in.
RunProgress countersOf(const RunResult& result)
{
    RunProgress progress;
    progress.iteration = result.iteration;
    progress.totalRequests = result.totalRequests;
    progress.passedRequests = result.passedRequests;
    progress.failedRequests = result.failedRequests;
    progress.skippedRequests = result.skippedRequests;
    return progress;
}

// The rows a history entry shows for a stored request: enabled rows with a key, as a map.
TextMap rowMap(const std::vector<KeyValueRow>& rows)
{
    TextMap map;
    for (const KeyValueRow& row : rows) {
        if (row.enabled && !row.key.empty())
            map.set(row.key, row.value);
    }
    return map;
}

} // namespace

std::vector<const RequestItem*> collectRunRequests(
    const std::vector<CollectionNode>& nodes, const std::optional<std::vector<std::string>>& selected)
{
    std::vector<const RequestItem*> items;
    collectInto(nodes, selected, items);
    return items;
}

// State of one run, held through shared pointers by the pending callbacks as well as by the
// runner, so it lives on after endRun clears m_run.
struct CollectionRunner::Run {
    RunOptions options;
    ProgressCallback progress;
    FinishedCallback finished;
    std::vector<const RequestItem*> items; // into options.collection, which never moves
    std::unordered_map<std::string, VariableLayers> layers; // likewise
    // Covers the whole run and is not cleared between passes, unlike passStopped, which startPass
    // resets and endPass turns into the status of the pass.
    bool stop = false;
    bool passStopped = false;
    // Index of the next item of a sequential pass.
    std::size_t next = 0;
    // Requests of a parallel pass whose continuation has not run yet; the one that brings it to
    // zero ends the pass.
    std::size_t inFlight = 0;
    // The cancellers of the sends of the current pass; one that has ended does nothing.
    std::vector<std::function<void()>> cancels;
    // Set only while a sequential pass waits between two steps.
    std::optional<Executor::TimerId> delayTimer;
    RunResult current;
    std::vector<RunResult> passes;
};

CollectionRunner::CollectionRunner(Store& store, Executor& executor, Notifier& notifier, SendFunction send)
    : m_store(store)
    , m_executor(executor)
    , m_notifier(notifier)
    , m_send(std::move(send))
    , m_builtIns(executor)
{
}

CollectionRunner::~CollectionRunner()
{
    // The delay callback uses the runner without checking m_alive, so it must be cancelled here.
    if (m_run && m_run->delayTimer)
        m_executor.cancel(*m_run->delayTimer);
}

void CollectionRunner::run(RunOptions options, ProgressCallback progress, FinishedCallback finished)
{
    if (m_run)
        return;
    auto run = std::make_shared<Run>();
    run->options = std::move(options);
    // Out-of-range counts are pulled in: 0 becomes 1 and 500 becomes 100. At least one pass
    // therefore runs, which endRun needs when it takes the first.
    run->options.iterations = std::clamp(run->options.iterations, 1, 100);
    run->progress = std::move(progress);
    run->finished = std::move(finished);
    // Must follow the move of the options, because the items are pointers into the run's own
    // collection.
    run->items = collectRunRequests(run->options.collection.items, run->options.selectedRequests);
    run->layers = variableLayersByItem(run->options.collection);
    // Set before the first pass starts, so that a progress callback can already call stop().
    m_run = run;
    startPass(run);
}

void CollectionRunner::stop()
{
    if (!m_run || m_run->stop)
        return;
    m_notifier.notify({ NoticeKind::Info, "Stopping collection run..." });
    // Must be set before the cancellers run, because a cancelled answer counts as skipped only
    // when this flag is up; otherwise it counts as failed.
    m_run->stop = true;
    // A parallel pass has started everything it will run, so a stop during it stops it; a
    // sequential pass counts as stopped once it skips a request.
    m_run->passStopped |= m_run->options.runInParallel;
    // The answers come back as cancelled on later turns and are counted as skipped.
    for (const auto& cancel : std::exchange(m_run->cancels, {}))
        cancel();
    // Cancelling the timer also drops the step it would have taken, so that step is posted
    // instead. It finds the stop flag, skips the remaining items and ends the pass.
    if (m_run->delayTimer) {
        m_executor.cancel(*m_run->delayTimer);
        m_run->delayTimer.reset();
        m_executor.post([this, run = m_run, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                runNextSequential(run);
        });
    }
}

// Sends one request and, once its result is known, records it and calls `next`. `item` must belong
// to the run's collection: the callback keeps a reference to it, and its id must have an entry in
// `layers`, or at() throws.
void CollectionRunner::sendOne(
    const std::shared_ptr<Run>& run, const RequestItem& item, std::function<void()> next)
{
    RequestResult result = resultFor(item, "running");
    result.startTime = m_executor.nowMs();
    if (run->progress) {
        RunProgress starting = countersOf(run->current);
        starting.sending = &item;
        run->progress(starting);
    }

    const std::optional<Environment>& environment = run->options.environment;
    // Built anew for each send from the run's own environment, so it includes what earlier
    // requests captured.
    const VariableScope scope { environment ? &*environment : nullptr, &m_builtIns, run->layers.at(item.id) };
    Result<PreparedSend> prepared = prepareSend(item.request, scope, m_store.state().ui);
    // A request that cannot be prepared counts as failed without being sent, and its duration
    // stays 0.
    if (!prepared) {
        result.status = "failed";
        result.error = prepared.error().message;
        result.endTime = m_executor.nowMs();
        // Answered on a later turn, so that a run of failing requests does not nest its calls.
        m_executor.post([this, run, result = std::move(result), next = std::move(next),
                            alive = std::weak_ptr<bool>(m_alive)]() mutable {
            if (alive.expired())
                return;
            record(run, std::move(result));
            next();
        });
        return;
    }
    // The run's own time-out stands for every request of it.
    prepared->options.timeout_ms = run->options.timeoutMs;
    // Taken after the preparation, so `duration` covers the send alone, while startTime also
    // includes preparing the request.
    const std::int64_t sendStart = m_executor.nowMs();
    // The canceller is kept so that stop() can abort this send.
    run->cancels.push_back(sendWithCookies(m_store, m_executor, m_send, prepared->options,
        [this, run, &item, alive = std::weak_ptr<bool>(m_alive), sendStart, result = std::move(result),
            next = std::move(next)](SendOutcome outcome) mutable {
            if (alive.expired())
                return;
            result.duration = m_executor.nowMs() - sendStart;
            result.endTime = m_executor.nowMs();
            if (outcome) {
                // The scope is built again when the answer arrives, since the one used for sending
                // is gone. Assertions therefore see values that other requests of a parallel pass
                // captured in the meantime.
                const std::optional<Environment>& environment = run->options.environment;
                const CheckOutcome checks = checkResponse(item.request, *outcome,
                    { environment ? &*environment : nullptr, &m_builtIns, run->layers.at(item.id) });
                result.status = checks.passed ? "success" : "failed";
                if (!checks.passed)
                    result.error = failureSummary(*outcome, checks);
                result.assertions = checks.assertions;
                result.captured = checks.captures.values;
                result.captureProblems = checks.captures.problems;
                // Done before `next`, so that the following request of a sequential pass can use
                // the values.
                keepCaptures(*run, checks.captures.values);
                // Moved last, because the checks and the failure summary above still read the
                // response.
                result.response = std::move(*outcome);
            } else if (outcome.error().kind == FailureKind::Cancelled && run->stop) {
                // Only a cancellation during a stop is a skip; a send cancelled for another reason
                // falls to the branch below and fails.
                result.status = "skipped";
                result.error = "stopped before the answer came";
                run->passStopped = true;
            } else {
                result.status = "failed";
                result.error = "no answer: " + outcome.error().cause;
                result.failure = outcome.error().kind;
            }
            // Recording comes first, since `next` may test the failure count for `stopOnError` or
            // close the pass.
            record(run, std::move(result));
            next();
        }));
}

// Writes each value twice: into the run's copy, which later requests resolve against, and, where
// it has a lasting home, into the store. A later value for the same variable is set over the
// earlier one.
void CollectionRunner::keepCaptures(Run& run, const std::vector<CapturedValue>& captured)
{
    std::optional<Environment>& environment = run.options.environment;
    Collection& collection = run.options.collection;
    for (const CapturedValue& value : captured) {
        if (value.scope == capture_scope::kCollection) {
            // Read before the set below, which would make the answer always true.
            const bool hadLayer = !collection.variables.empty();
            collection.variables.set(value.variable, value.value);
            // A collection without variables was no layer of its requests; now it is one.
            if (!hadLayer)
                run.layers = variableLayersByItem(collection);
            m_store.dispatch(
                ops::collection::SetVariable { collection.id, std::nullopt, value.variable, value.value });
            continue;
        }
        // A run started without an environment gets one at its first such capture, so that later
        // requests can still resolve the value. Without an id it stays inside the run.
        if (!environment)
            environment.emplace();
        environment->variables.set(value.variable, value.value);
        // The environment the user chose keeps the value after the run, as a send from the
        // editor would leave it.
        if (!environment->id.empty())
            m_store.dispatch(ops::environment::AddVariable { environment->id, value.variable, value.value });
    }
}

// Resets what belongs to a single pass. The environment and collection variables are kept, so a
// pass starts with the values captured by the ones before it.
void CollectionRunner::startPass(const std::shared_ptr<Run>& run)
{
    RunResult& pass = run->current;
    pass = RunResult {};
    pass.collectionId = run->options.collection.id;
    pass.collectionName = run->options.collection.name;
    pass.totalRequests = static_cast<int>(run->items.size());
    pass.startTime = m_executor.nowMs();
    // A snapshot from the start of the pass: it holds captures of earlier passes but not those of
    // this one.
    pass.environment = run->options.environment;
    pass.environmentName = run->options.environment ? run->options.environment->name : std::string();
    // Finished passes plus one: after two, this is pass 3.
    pass.iteration = static_cast<int>(run->passes.size()) + 1;
    run->next = 0;
    run->passStopped = false;
    run->cancels.clear();
    if (run->options.runInParallel)
        runParallel(run);
    else
        runNextSequential(run);
}

// Skips items until one is to be sent, sends it and returns; the continuation calls back in here
// for the rest. The pass ends when no item is left.
void CollectionRunner::runNextSequential(const std::shared_ptr<Run>& run)
{
    while (run->next < run->items.size()) {
        // The index advances before the send, so the continuation picks up the following item.
        const RequestItem& item = *run->items[run->next++];
        // With `stopOnError` and five items, a failure of the second skips the last three. That
        // pass ends as "failed", since only a real stop sets passStopped.
        if (run->stop || (run->options.stopOnError && run->current.failedRequests > 0)) {
            run->passStopped |= run->stop;
            // Added directly rather than through record, so these skips send no progress report
            // and have no start time.
            run->current.results.push_back(resultFor(item, "skipped"));
            ++run->current.skippedRequests;
            continue;
        }
        sendOne(run, item, [this, run] {
            // The pause also follows the last request, before the pass ends. After a stop there is
            // none.
            if (run->options.delayMs > 0 && !run->stop) {
                run->delayTimer
                    = m_executor.singleShot(std::chrono::milliseconds(run->options.delayMs), [this, run] {
                          // Cleared as it fires; otherwise a later stop() would take the pass to
                          // be waiting and post a second continuation beside the running one.
                          run->delayTimer.reset();
                          runNextSequential(run);
                      });
            } else {
                runNextSequential(run);
            }
        });
        return;
    }
    endPass(run);
}

void CollectionRunner::runParallel(const std::shared_ptr<Run>& run)
{
    for (const RequestItem* item : run->items) {
        // The progress callback inside sendOne may call stop(), so the flag is tested before each
        // start.
        if (run->stop) {
            run->passStopped = true;
            run->current.results.push_back(resultFor(*item, "skipped"));
            ++run->current.skippedRequests;
            continue;
        }
        // Counted before the send, so that its completion always finds itself in the count.
        ++run->inFlight;
        sendOne(run, *item, [this, run] {
            if (--run->inFlight == 0)
                endPass(run);
        });
    }
    // With no items, or with all of them skipped, no answer will come to end the pass, so it ends
    // here.
    if (run->inFlight == 0)
        endPass(run);
}

// Any status other than "success" or "skipped" counts as failed. The result is stored before the
// report, which points at the last stored one.
void CollectionRunner::record(const std::shared_ptr<Run>& run, RequestResult result)
{
    if (result.status == "success")
        ++run->current.passedRequests;
    else if (result.status == "skipped")
        ++run->current.skippedRequests;
    else
        ++run->current.failedRequests;
    run->current.results.push_back(std::move(result));
    reportProgress(*run);
}

void CollectionRunner::reportProgress(const Run& run)
{
    if (!run.progress)
        return;
    const RunResult& pass = run.current;
    const int perPass = pass.totalRequests;
    RunProgress progress = countersOf(pass);
    // Points into a vector that grows with the next result, so the callback must copy what it
    // wants to keep.
    progress.latest = pass.results.empty() ? nullptr : &pass.results.back();
    if (run.options.iterations == 1) {
        // A pass without requests counts as complete, which also avoids dividing by zero.
        progress.percent = perPass == 0
            ? 100.0
            : 100.0 * (pass.passedRequests + pass.failedRequests + pass.skippedRequests) / perPass;
    } else {
        for (const RunResult& done : run.passes) {
            progress.passedRequests += done.passedRequests;
            progress.failedRequests += done.failedRequests;
            progress.skippedRequests += done.skippedRequests;
        }
        progress.totalRequests = perPass * run.options.iterations;
        // A finished pass has handled all its items, skipped ones included. With 4 requests and 3
        // iterations, one finished pass and 2 results in the second give 4 * 1 + 2 = 6 of 12, or
        // 50 percent.
        const int handled = perPass * static_cast<int>(run.passes.size()) + pass.passedRequests
            + pass.failedRequests + pass.skippedRequests;
        progress.percent = perPass == 0 ? 100.0 : 100.0 * handled / progress.totalRequests;
    }
    run.progress(progress);
}

void CollectionRunner::endPass(const std::shared_ptr<Run>& run)
{
    RunResult& pass = run->current;
    pass.endTime = m_executor.nowMs();
    pass.totalDuration = pass.endTime - pass.startTime;
    pass.status = finalStatus(run->passStopped, pass.failedRequests);
    // `pass` is moved from here on, so the status is read from passes.back() below.
    run->passes.push_back(std::move(pass));
    const bool failedAndStopping = run->options.stopOnError && run->passes.back().status == "failed";
    if (static_cast<int>(run->passes.size()) < run->options.iterations && !failedAndStopping && !run->stop) {
        // The next pass starts on a later turn, so that passes never nest their calls.
        m_executor.post([this, run, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                startPass(run);
        });
        return;
    }
    endRun(run);
}

void CollectionRunner::endRun(const std::shared_ptr<Run>& run)
{
    // Cleared first, so that the callbacks below see the runner idle and may start a new run. The
    // caller's pointer keeps this one alive.
    m_run.reset();
    const int iterations = run->options.iterations;
    // The first pass supplies the names, environment and start time; later passes add their counts
    // and results and move the end time.
    RunResult final = run->passes.front();
    bool anyStopped = final.status == "stopped";
    for (std::size_t i = 1; i < run->passes.size(); ++i) {
        const RunResult& pass = run->passes[i];
        anyStopped |= pass.status == "stopped";
        final.passedRequests += pass.passedRequests;
        final.failedRequests += pass.failedRequests;
        final.skippedRequests += pass.skippedRequests;
        final.results.insert(final.results.end(), pass.results.begin(), pass.results.end());
        final.endTime = pass.endTime;
        // Adds up the passes alone, so time between them is not included.
        final.totalDuration += pass.totalDuration;
    }
    if (iterations > 1) {
        // Example: 5 requests and 3 iterations make 15. If the first pass has 4 passed and 1
        // failed and no other starts, 15 - 4 - 1 = 10 are skipped.
        final.totalRequests = run->passes.front().totalRequests * iterations;
        // The passes a stop or a failure kept from starting count as skipped, so the counts
        // always add up to the total.
        final.skippedRequests = final.totalRequests - final.passedRequests - final.failedRequests;
        final.status = finalStatus(anyStopped, final.failedRequests);
        // Becomes the number of passes that ran, which can be below the number asked for.
        final.iteration = static_cast<int>(run->passes.size());
    }
    // A standard exception while writing history is reported but does not keep the summary and the
    // final callbacks from being delivered.
    try {
        writeHistory(*run);
    } catch (const std::exception& e) {
        m_notifier.notify({ NoticeKind::Error, "Collection run failed: " + std::string(e.what()) });
    }

    m_notifier.notify(runSummaryNotice(final, iterations, run->passes.size()));
    // The last report reads 100 percent even after a stop, and comes before `finished`.
    if (run->progress) {
        RunProgress last = countersOf(final);
        last.percent = 100.0;
        run->progress(last);
    }
    if (run->finished)
        run->finished(final);
}

// Adds an entry for each result in pass order, skipped ones included, describing the request as
// stored, with its placeholders unresolved.
void CollectionRunner::writeHistory(const Run& run)
{
    static constexpr std::string_view kIdCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::minstd_rand random(std::random_device {}());
    std::uniform_int_distribution<std::size_t> pick(0, kIdCharacters.size() - 1);
    const std::vector<std::string> tags { "collection:" + run.options.collection.name };

    for (const RunResult& pass : run.passes) {
        for (const RequestResult& result : pass.results) {
            const RequestItem* item = findRequestItem(run.options.collection.items, result.requestId);
            if (!item)
                continue;
            const Request& stored = item->request;
            HistoryEntry entry;
            // Item id, current time and nine random characters; the random part tells apart
            // entries of one item made within the same millisecond.
            entry.id = item->id + "-" + std::to_string(m_executor.nowMs()) + "-";
            for (int i = 0; i < 9; ++i)
                entry.id += kIdCharacters[pick(random)];
            // A request skipped before it was sent has no start time and gets the current time.
            entry.timestamp = result.startTime.value_or(m_executor.nowMs());
            entry.request.method = stored.method.empty() ? std::string("GET") : stored.method;
            entry.request.url = stored.url;
            entry.request.headers = rowMap(stored.headers);
            entry.request.params = rowMap(stored.params);
            // A non-empty JSON body wins over the raw one.
            if (stored.body.json && !stored.body.json->empty())
                entry.request.body = stored.body.json;
            else
                entry.request.body = stored.body.raw;
            entry.request.composed = stored;
            entry.response = result.response;
            entry.duration = result.duration;
            if (result.response)
                entry.status = result.response->metadata.status;
            entry.error = result.error;
            if (result.failure)
                entry.failure = std::string(failureKindName(*result.failure));
            entry.tags = tags;
            // Copied before the entry is moved into the store, because the cached body is filed
            // under the same id.
            const std::string id = entry.id;
            m_store.dispatch(ops::history::AddHistoryEntry { std::move(entry) });
            // Empty bodies and bodies that are not valid UTF-8 are left out of the cache.
            if (result.response && !result.response->body.empty() && isValidUtf8(result.response->body))
                m_store.dispatch(ops::responseBodyCache::CacheBody { id, result.response->body });
        }
    }
}

} // namespace brindlet
