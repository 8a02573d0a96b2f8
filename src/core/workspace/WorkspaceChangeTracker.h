#pragma once

#include "core/state/StoreObserver.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// The collections and environments changed or deleted since the last save, each list in the
/// order first recorded and without repeats.
struct WorkspaceChanges {
    std::vector<std::string> changedCollections;
    std::vector<std::string> changedEnvironments;
    std::vector<std::string> deletedCollections;
    std::vector<std::string> deletedEnvironments;

    bool empty() const
    {
        return changedCollections.empty() && changedEnvironments.empty() && deletedCollections.empty()
            && deletedEnvironments.empty();
    }
    bool operator==(const WorkspaceChanges&) const = default;
};

/// What an operation asks of a linked folder's autosave.
enum class WorkspaceSaveTrigger {
    None,
    /// Write what changed.
    Save,
    /// Something was deleted or replaced: rewrite the whole folder.
    FullSave,
};

/// The trigger of one operation; only collection and environment edits have one.
WorkspaceSaveTrigger saveTriggerOf(const Operation& operation);

/// The first link of the store's observer chain: records which collections and environments
/// each operation changes or deletes, whether or not a folder is linked. Ids are taken from the
/// state before the operation; for operations that create or replace items (whose new ids
/// exist only afterwards) from the difference of the two states. Snapshots read from the folder
/// clear the records of their section. Kept in memory only.
class WorkspaceChangeTracker final : public StoreObserver {
public:
    WorkspaceChangeTracker() = default;
    // The record times are keyed by the lists' addresses.
    WorkspaceChangeTracker(const WorkspaceChangeTracker&) = delete;
    WorkspaceChangeTracker& operator=(const WorkspaceChangeTracker&) = delete;

    const WorkspaceChanges& changes() const { return m_changes; }

    /// Counts recordings; a save notes it when it takes its snapshot.
    std::uint64_t recordCount() const { return m_recordCount; }
    /// Forgets the ids of `saved` (the records as a save started, when `recordCount` was
    /// `countAtStart`), keeping any recorded since, also when recorded again.
    void forget(const WorkspaceChanges& saved, std::uint64_t countAtStart);
    /// Records `changes` again after a snapshot cleared them although it left their items alone.
    void keep(const WorkspaceChanges& changes);
    /// Forgets everything.
    void clear()
    {
        m_changes = {};
        m_recordedAt.clear();
    }

    void beforeApply(const Operation& operation, const State& before) override;
    void afterApply(const Operation& operation, const State& after) override;

private:
    std::optional<std::vector<std::string>> m_collectionIdsBefore;
    std::optional<std::vector<std::string>> m_environmentIdsBefore;
    void record(std::vector<std::string>& list, const std::string& id);
    void clearList(std::vector<std::string>& list);

    WorkspaceChanges m_changes;
    std::uint64_t m_recordCount = 0;
    // When each (list, id) was last recorded, by `m_recordCount`.
    std::map<std::pair<const std::vector<std::string>*, std::string>, std::uint64_t> m_recordedAt;
};

} // namespace brindlet
