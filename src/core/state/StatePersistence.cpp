#include "core/state/StatePersistence.h"

#include "core/model/Time.h"
#include "core/state/Logger.h"
#include "core/state/StorageAdapter.h"

#include <algorithm>

namespace brindlet {
namespace {

// "20240102T030405.678Z": a time stamp that is safe inside a file name.
std::string fileTimeStamp(std::int64_t epochMs)
{
    std::string stamp = isoTimestampUtc(epochMs);
    std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
    return stamp;
}

// Hands `task` to the store's thread, where it runs unless the persistence is gone by then. Safe
// to call from any thread: it touches nothing of the persistence itself.
template <typename Task>
void postBack(Executor& executor, const std::weak_ptr<StatePersistence*>& self, Task task)
{
    executor.post([self, task = std::move(task)]() mutable {
        if (const auto alive = self.lock())
            task(**alive);
    });
}

} // namespace

StatePersistence::StatePersistence(Store& store, Executor& executor, StorageAdapter& adapter,
    const Logger& logger, QuotaListener onQuotaExceeded, PersistenceOptions options)
    : m_store(store)
    , m_executor(executor)
    , m_adapter(adapter)
    , m_logger(logger)
    , m_onQuotaExceeded(std::move(onQuotaExceeded))
    , m_options(std::move(options))
    , m_self(std::make_shared<StatePersistence*>(this))
{
    m_subscription = m_store.subscribe([this](const StoreChange& change) { onStoreChange(change); });
}

StatePersistence::~StatePersistence()
{
    m_store.unsubscribe(m_subscription);
    if (m_restoreTimer)
        m_executor.cancel(*m_restoreTimer);
    if (m_writeTimer) {
        m_executor.cancel(*m_writeTimer);
        m_writeTimer.reset();
        // A change made just before shut-down still reaches the adapter, which finishes its writes.
        write();
    }
}

void StatePersistence::start(std::function<void()> onRehydrated)
{
    if (m_phase != Phase::NotStarted)
        return;
    m_phase = Phase::Restoring;
    m_onRehydrated = std::move(onRehydrated);
    m_restoreTimer = m_executor.singleShot(m_options.restoreLimit, [this] {
        m_restoreTimer.reset();
        // Going on without the stored state must not overwrite it: writes wait for the answer.
        finishRestore();
    });
    m_adapter.getItem(m_options.key,
        [self = std::weak_ptr(m_self), &executor = m_executor, background = m_options.decodeInBackground](
            Result<std::optional<std::string>> answer) mutable {
            auto decode = [self, &executor, answer = std::move(answer)]() mutable {
                ReadOutcome outcome = [&]() -> ReadOutcome {
                    if (!answer)
                        return std::unexpected(answer.error());
                    if (!*answer || (*answer)->empty())
                        return std::optional<PersistedSections> {};
                    auto decoded = decodeBlob(**answer);
                    if (!decoded)
                        return std::unexpected(decoded.error());
                    return std::optional(std::move(*decoded));
                }();
                postBack(
                    executor, self, [outcome = std::move(outcome)](StatePersistence& persistence) mutable {
                        persistence.onRead(std::move(outcome));
                    });
            };
            if (background)
                background(std::move(decode));
            else
                decode();
        });
}

void StatePersistence::onRead(ReadOutcome outcome)
{
    if (m_phase == Phase::Rehydrated) {
        // The answer came after start-up gave up waiting: the state it holds was never shown,
        // so keep it aside instead of overwriting it.
        if (outcome && !*outcome)
            allowWrites();
        else
            keepUnreadableAside(
                outcome ? "it arrived after the start-up limit" : outcome.error().message, "unrestored");
        return;
    }
    if (m_restoreTimer) {
        m_executor.cancel(*m_restoreTimer);
        m_restoreTimer.reset();
    }
    if (!outcome) {
        m_logger.error("Could not restore the stored state:", { outcome.error().message });
        finishRestore();
        keepUnreadableAside(outcome.error().message, "corrupt");
        return;
    }
    if (*outcome) {
        PersistedSections& sections = **outcome;
        // The tabs may have been converted from a single stored draft or repaired while read:
        // they are written in their current form.
        sections.texts[persistedIndex(Section::Request)].clear();
        // A sync that was running when the program stopped is not resumed.
        if (sections.workspaceSync && sections.workspaceSync->syncInProgress) {
            sections.workspaceSync->syncInProgress = false;
            sections.texts[persistedIndex(Section::WorkspaceSync)].clear();
        }
        m_otherMembers = std::move(sections.otherMembers);
        m_staged = std::move(sections.texts);
        m_store.replaceSections(std::move(sections));
    }
    finishRestore();
    allowWrites();
}

void StatePersistence::finishRestore()
{
    m_phase = Phase::Rehydrated;
    // Sections restored from the stored text are written back as they were until they change.
    for (std::size_t i = 0; i < kPersistedSections.size(); ++i)
        m_dirty.set(i, m_staged[i].empty());
    if (m_onRehydrated)
        std::exchange(m_onRehydrated, nullptr)();
}

void StatePersistence::keepUnreadableAside(std::string_view reason, std::string_view tag)
{
    std::string asideKey = m_options.key + "." + std::string(tag) + "-" + fileTimeStamp(m_executor.nowMs());
    m_adapter.moveItem(m_options.key, asideKey,
        [self = std::weak_ptr(m_self), &executor = m_executor, asideKey, reason = std::string(reason)](
            Result<void> moved) {
            postBack(
                executor, self, [asideKey, reason, moved = std::move(moved)](StatePersistence& persistence) {
                    if (!moved) {
                        // Writing now would destroy the only copy; leave it alone for this run.
                        persistence.reportWriteFailure(
                            "Could not keep the unreadable stored state aside:", moved.error());
                        return;
                    }
                    persistence.m_logger.error(
                        "The stored state could not be restored (" + reason + "); it was kept as",
                        { asideKey });
                    persistence.allowWrites();
                });
        });
}

void StatePersistence::allowWrites()
{
    m_writesAllowed = true;
    scheduleWrite();
}

void StatePersistence::onStoreChange(const StoreChange& change)
{
    if (m_phase != Phase::Rehydrated || !change.changed || !isPersisted(change.section))
        return;
    m_dirty.set(persistedIndex(change.section));
    scheduleWrite(
        change.section == Section::Request ? m_options.draftWriteDelay : Executor::Duration::zero());
}

void StatePersistence::scheduleWrite(Executor::Duration delay)
{
    if (!m_writesAllowed || m_dirty.none())
        return;
    // A write already due no later covers this change too; one due later is brought forward.
    const std::int64_t due = m_executor.nowMs() + delay.count();
    if (m_writeTimer) {
        if (m_writeDueMs <= due)
            return;
        m_executor.cancel(*m_writeTimer);
    }
    m_writeDueMs = due;
    // A zero delay runs after the work already queued, so a burst of operations shares one write.
    m_writeTimer = m_executor.singleShot(delay, [this] {
        m_writeTimer.reset();
        write();
    });
}

void StatePersistence::write()
{
    const State& state = m_store.state();
    for (std::size_t i = 0; i < kPersistedSections.size(); ++i) {
        if (m_dirty.test(i))
            m_staged[i] = stageSection(state, kPersistedSections[i]);
    }
    m_dirty.reset();
    m_adapter.setItem(m_options.key, composeBlob(m_staged, m_otherMembers),
        [self = std::weak_ptr(m_self), &executor = m_executor](Result<void> written) {
            if (written)
                return;
            postBack(executor, self, [error = written.error()](StatePersistence& persistence) {
                persistence.reportWriteFailure("Error writing to storage:", error);
            });
        });
}

void StatePersistence::reportWriteFailure(std::string_view context, const Error& error)
{
    m_logger.error(context, { error.message });
    if (m_onQuotaExceeded)
        m_onQuotaExceeded(StorageQuotaEvent { error.message });
}

} // namespace brindlet
