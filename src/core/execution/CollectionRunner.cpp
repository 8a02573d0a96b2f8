#include "core/execution/CollectionRunner.h"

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

RequestResult skipped(const RequestItem& item)
{
    RequestResult result;
    result.requestId = item.id;
    result.requestName = item.name;
    result.status = "skipped";
    return result;
}

std::string finalStatus(bool stopped, int failed)
{
    return stopped ? "stopped" : failed > 0 ? "failed" : "completed";
}

RunProgress countersOf(const RunResult& result)
{
    RunProgress progress;
    progress.iteration = result.iteration;
    progress.totalRequests = result.totalRequests;
    progress.completedRequests = result.completedRequests;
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

struct CollectionRunner::Run {
    RunOptions options;
    ProgressCallback progress;
    FinishedCallback finished;
    std::vector<const RequestItem*> items; // into options.collection, which never moves
    std::unordered_map<std::string, VariableLayers> layers; // likewise
    bool stop = false;
    bool passStopped = false;
    std::size_t next = 0;
    std::size_t inFlight = 0;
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
    if (m_run && m_run->delayTimer)
        m_executor.cancel(*m_run->delayTimer);
}

void CollectionRunner::run(RunOptions options, ProgressCallback progress, FinishedCallback finished)
{
    if (m_run)
        return;
    auto run = std::make_shared<Run>();
    run->options = std::move(options);
    run->options.iterations = std::clamp(run->options.iterations, 1, 100);
    run->progress = std::move(progress);
    run->finished = std::move(finished);
    run->items = collectRunRequests(run->options.collection.items, run->options.selectedRequests);
    run->layers = variableLayersByItem(run->options.collection);
    m_run = run;
    startPass(run);
}

void CollectionRunner::stop()
{
    if (!m_run || m_run->stop)
        return;
    m_notifier.notify({ NoticeKind::Info, "Stopping collection run..." });
    m_run->stop = true;
    // A parallel pass has started everything it will run, so a stop during it stops it; a
    // sequential pass counts as stopped once it skips a request.
    m_run->passStopped |= m_run->options.runInParallel;
    if (m_run->delayTimer) {
        m_executor.cancel(*m_run->delayTimer);
        m_run->delayTimer.reset();
        m_executor.post([this, run = m_run, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                runNextSequential(run);
        });
    }
}

void CollectionRunner::runOneRequest(const RequestItem& item, const std::optional<Environment>& environment,
    const VariableLayers& layers, std::int64_t timeoutMs, std::function<void(RequestResult)> done)
{
    RequestResult result;
    result.requestId = item.id;
    result.requestName = item.name;
    result.startTime = m_executor.nowMs();

    const VariableScope scope { environment ? &*environment : nullptr, &m_builtIns, layers };
    Result<PreparedSend> prepared = prepareSend(item.request, scope, m_store.state().ui);
    if (!prepared) {
        result.status = "failed";
        result.error = prepared.error().message;
        result.endTime = m_executor.nowMs();
        // Answered on a later turn, so that a run of failing requests does not nest its calls.
        m_executor.post(
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
        return;
    }
    // The run's own time-out stands for every request of it.
    prepared->options.timeout_ms = timeoutMs;
    const std::int64_t sendStart = m_executor.nowMs();
    sendWithCookies(m_store, m_executor, m_send, prepared->options,
        [this, alive = std::weak_ptr<bool>(m_alive), sendStart, result = std::move(result),
            done = std::move(done)](SendOutcome outcome) mutable {
            if (alive.expired())
                return;
            result.duration = m_executor.nowMs() - sendStart;
            result.endTime = m_executor.nowMs();
            if (outcome) {
                const int status = outcome->metadata.status;
                result.status = status >= 200 && status <= 299 ? "success" : "failed";
                result.response = std::move(*outcome);
            } else {
                result.status = "failed";
                result.error = "no answer: " + outcome.error().cause;
                result.failure = outcome.error().kind;
            }
            done(std::move(result));
        });
}

void CollectionRunner::startPass(const std::shared_ptr<Run>& run)
{
    RunResult& pass = run->current;
    pass = RunResult {};
    pass.collectionId = run->options.collection.id;
    pass.collectionName = run->options.collection.name;
    pass.totalRequests = static_cast<int>(run->items.size());
    pass.startTime = m_executor.nowMs();
    pass.environment = run->options.environment;
    pass.environmentName = run->options.environment ? run->options.environment->name : std::string();
    pass.iteration = static_cast<int>(run->passes.size()) + 1;
    run->next = 0;
    run->passStopped = false;
    if (run->options.runInParallel)
        runParallel(run);
    else
        runNextSequential(run);
}

void CollectionRunner::runNextSequential(const std::shared_ptr<Run>& run)
{
    while (run->next < run->items.size()) {
        const RequestItem& item = *run->items[run->next++];
        if (run->stop || (run->options.stopOnError && run->current.failedRequests > 0)) {
            run->passStopped |= run->stop;
            run->current.results.push_back(skipped(item));
            ++run->current.skippedRequests;
            continue;
        }
        runOneRequest(item, run->options.environment, run->layers.at(item.id), run->options.timeoutMs,
            [this, run, alive = std::weak_ptr<bool>(m_alive)](RequestResult result) {
                if (alive.expired())
                    return;
                record(run, std::move(result));
                if (run->options.delayMs > 0 && !run->stop) {
                    run->delayTimer
                        = m_executor.singleShot(std::chrono::milliseconds(run->options.delayMs), [this, run] {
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
        if (run->stop) {
            run->passStopped = true;
            run->current.results.push_back(skipped(*item));
            ++run->current.skippedRequests;
            continue;
        }
        ++run->inFlight;
        runOneRequest(*item, run->options.environment, run->layers.at(item->id), run->options.timeoutMs,
            [this, run, alive = std::weak_ptr<bool>(m_alive)](RequestResult result) {
                if (alive.expired())
                    return;
                record(run, std::move(result));
                if (--run->inFlight == 0)
                    endPass(run);
            });
    }
    if (run->inFlight == 0)
        endPass(run);
}

void CollectionRunner::record(const std::shared_ptr<Run>& run, RequestResult result)
{
    if (result.status == "success")
        ++run->current.completedRequests;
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
    progress.latest = pass.results.empty() ? nullptr : &pass.results.back();
    if (run.options.iterations == 1) {
        progress.percent
            = perPass == 0 ? 100.0 : 100.0 * (pass.completedRequests + pass.failedRequests) / perPass;
    } else {
        for (const RunResult& done : run.passes) {
            progress.completedRequests += done.completedRequests;
            progress.failedRequests += done.failedRequests;
            progress.skippedRequests += done.skippedRequests;
        }
        progress.totalRequests = perPass * run.options.iterations;
        const int handled = perPass * static_cast<int>(run.passes.size()) + pass.completedRequests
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
    run->passes.push_back(std::move(pass));
    const bool failedAndStopping = run->options.stopOnError && run->passes.back().status == "failed";
    if (static_cast<int>(run->passes.size()) < run->options.iterations && !failedAndStopping) {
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
    m_run.reset();
    const int iterations = run->options.iterations;
    RunResult final = run->passes.front();
    bool anyStopped = final.status == "stopped";
    for (std::size_t i = 1; i < run->passes.size(); ++i) {
        const RunResult& pass = run->passes[i];
        anyStopped |= pass.status == "stopped";
        final.completedRequests += pass.completedRequests;
        final.failedRequests += pass.failedRequests;
        final.skippedRequests += pass.skippedRequests;
        final.results.insert(final.results.end(), pass.results.begin(), pass.results.end());
        final.endTime = pass.endTime;
        final.totalDuration += pass.totalDuration;
    }
    if (iterations > 1) {
        final.totalRequests = run->passes.front().totalRequests * iterations;
        final.status = finalStatus(anyStopped, final.failedRequests);
        final.iteration = static_cast<int>(run->passes.size());
    }
    try {
        writeHistory(*run);
    } catch (const std::exception& e) {
        m_notifier.notify({ NoticeKind::Error, "Collection run failed: " + std::string(e.what()) });
    }

    const std::string total = std::to_string(final.totalRequests);
    const std::string across = iterations > 1 ? " across "
            + std::to_string(final.status == "stopped" ? run->passes.size() : std::size_t(iterations))
            + " iteration(s)"
                                              : std::string();
    if (final.status == "stopped") {
        m_notifier.notify({ NoticeKind::Info,
            "Collection run stopped. " + std::to_string(final.completedRequests) + " of " + total
                + " requests completed" + across + "." });
    } else if (final.failedRequests == 0) {
        m_notifier.notify({ NoticeKind::Success,
            "Collection run completed successfully! All " + total + " requests passed" + across + "." });
    } else {
        m_notifier.notify({ NoticeKind::Warning,
            "Collection run completed with " + std::to_string(final.failedRequests)
                + " failed requests out of " + total + across + "." });
    }
    if (run->progress) {
        RunProgress last = countersOf(final);
        last.percent = 100.0;
        run->progress(last);
    }
    if (run->finished)
        run->finished(final);
}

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
            entry.id = item->id + "-" + std::to_string(m_executor.nowMs()) + "-";
            for (int i = 0; i < 9; ++i)
                entry.id += kIdCharacters[pick(random)];
            entry.timestamp = result.startTime.value_or(m_executor.nowMs());
            entry.request.method = stored.method.empty() ? std::string("GET") : stored.method;
            entry.request.url = stored.url;
            entry.request.headers = rowMap(stored.headers);
            entry.request.params = rowMap(stored.params);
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
            const std::string id = entry.id;
            m_store.dispatch(ops::history::AddHistoryEntry { std::move(entry) });
            if (result.response && !result.response->body.empty() && isValidUtf8(result.response->body))
                m_store.dispatch(ops::responseBodyCache::CacheBody { id, result.response->body });
        }
    }
}

} // namespace brindlet
