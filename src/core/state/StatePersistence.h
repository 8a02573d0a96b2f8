#pragma once

#include "core/runtime/Executor.h"
#include "core/state/PersistedBlob.h"
#include "core/state/Store.h"

#include <bitset>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

class Logger;
class StorageAdapter;

/// Name of the interface-wide event raised when the state could not be written.
inline constexpr std::string_view kStorageQuotaErrorEvent = "storage-quota-exceeded";
inline constexpr std::string_view kStorageQuotaMessage
    = "Storage error occurred. Some data may not be saved.";

/// The detail of the "storage-quota-exceeded" event.
struct StorageQuotaEvent {
    std::string error;
    std::string message { kStorageQuotaMessage };
};

/// Plain settings of the persistence; the defaults are the product's.
struct PersistenceOptions {
    std::string key = "persist:root";
    /// How long start-up waits for the stored state before going on without it.
    std::chrono::milliseconds restoreLimit { 5000 };
    /// Runs the decoding of the stored state, which is pure and may take a while for a large
    /// state; the program hands it to a worker thread. None decodes where the answer arrives.
    std::function<void(std::function<void()>)> decodeInBackground;
    /// How long edits of the open requests gather before they are written: typing is not
    /// written once per keystroke, yet an edit is on disk well within a second.
    std::chrono::milliseconds draftWriteDelay { 250 };
};

/// Keeps the persisted sections of a store in the storage adapter: reads them back once at
/// start-up, then writes the whole blob once per burst of operations (edits of the open
/// requests after a short gathering delay), re-encoding only the sections that changed. All of it runs on the
/// store's thread; the adapter does the disk work elsewhere. A stored blob that cannot be read is moved aside
/// before anything overwrites it. The executor must outlive every adapter callback; this object may go first.
class StatePersistence {
public:
    using QuotaListener = std::function<void(const StorageQuotaEvent&)>;

    StatePersistence(Store& store, Executor& executor, StorageAdapter& adapter, const Logger& logger,
        QuotaListener onQuotaExceeded, PersistenceOptions options = {});
    ~StatePersistence();
    StatePersistence(const StatePersistence&) = delete;
    StatePersistence& operator=(const StatePersistence&) = delete;

    /// Asks the adapter for the stored state. `onRehydrated` runs once on the store's thread
    /// when it has been read back or given up on.
    void start(std::function<void()> onRehydrated = {});

    /// True once the stored state has been read back or given up on.
    bool rehydrated() const { return m_phase == Phase::Rehydrated; }

private:
    enum class Phase { NotStarted, Restoring, Rehydrated };
    using ReadOutcome = Result<std::optional<PersistedSections>>;

    void onRead(ReadOutcome outcome);
    void finishRestore();
    void keepUnreadableAside(std::string_view reason, std::string_view tag);
    void allowWrites();
    void onStoreChange(const StoreChange& change);
    void scheduleWrite(Executor::Duration delay = Executor::Duration::zero());
    void write();
    void reportWriteFailure(std::string_view context, const Error& error);

    Store& m_store;
    Executor& m_executor;
    StorageAdapter& m_adapter;
    const Logger& m_logger;
    QuotaListener m_onQuotaExceeded;
    PersistenceOptions m_options;
    std::function<void()> m_onRehydrated;

    Phase m_phase = Phase::NotStarted;
    // Off until the stored blob is known to be restored, absent, or safely moved aside.
    bool m_writesAllowed = false;
    std::optional<Executor::TimerId> m_restoreTimer;
    std::optional<Executor::TimerId> m_writeTimer;
    std::int64_t m_writeDueMs = 0;
    std::bitset<kPersistedSections.size()> m_dirty;
    StagedSections m_staged;
    std::vector<std::pair<std::string, std::string>> m_otherMembers;
    Store::SubscriptionId m_subscription = 0;
    // Adapter callbacks hold it weakly and find out on the store's thread whether this still exists.
    std::shared_ptr<StatePersistence*> m_self;
};

} // namespace brindlet
