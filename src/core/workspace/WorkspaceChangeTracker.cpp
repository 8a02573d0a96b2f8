/*
 * Works out which collections and environments an operation touches and keeps their ids in four
 * lists until a save has dealt with them. beforeApply either records the ids the operation names
 * or notes the ids its section holds, which afterApply then compares with the new state, so the
 * two must run around the same operation. Each recording gets a rising number, by which forget
 * tells ids recorded after a save began from those the save covered. saveTriggerOf stands apart:
 * it reads only the operation's type and no tracker state.
 */
#include "core/workspace/WorkspaceChangeTracker.h"

#include "core/state/Overloaded.h"

#include <algorithm>
#include <array>

namespace brindlet {
namespace {

using namespace ops::collection;
using namespace ops::environment;

// Appends only an id not yet listed, so a repeated change keeps its first position.
void add(std::vector<std::string>& list, const std::string& id)
{
    if (std::ranges::find(list, id) == list.end())
        list.push_back(id);
}

void remove(std::vector<std::string>& list, const std::string& id)
{
    std::erase(list, id);
}

template <typename Item> std::vector<std::string> idsOf(const std::vector<Item>& items)
{
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const Item& item : items)
        ids.push_back(item.id);
    return ids;
}

// Picks the variant's alternative by index, so the values of Section must match the order of the
// alternatives in Operation. Answers null for an operation of another section.
const CollectionOperation* asCollectionOperation(const Operation& operation)
{
    return std::get_if<static_cast<std::size_t>(Section::Collection)>(&operation);
}

const EnvironmentOperation* asEnvironmentOperation(const Operation& operation)
{
    return std::get_if<static_cast<std::size_t>(Section::Environment)>(&operation);
}

// The first collection whose tree holds the node, as the state was before the operation.
std::string collectionHolding(const CollectionState& state, const std::string& itemId)
{
    for (const Collection& collection : state.collections) {
        if (findNode(collection.items, itemId))
            return collection.id;
    }
    // No collection holds the node. The empty id is dropped later by record.
    return {};
}

// Operations answered with a plain save. A type in neither table triggers nothing, even when the
// tracker records it, as with ToggleFavorite. DeleteVariable belongs here because it changes an
// environment that itself remains.
constexpr std::array kSaveTypes = {
    AddCollection::type,
    UpdateCollection::type,
    AddFolder::type,
    UpdateFolder::type,
    AddRequest::type,
    UpdateRequest::type,
    DuplicateRequest::type,
    CopyItemToCollection::type,
    MoveItemToCollection::type,
    SetVariables::type,
    SetVariable::type,
    ImportCollection::type,
    AddEnvironment::type,
    UpdateEnvironment::type,
    AddVariable::type,
    UpdateVariable::type,
    DeleteVariable::type,
    ImportEnvironments::type,
};
// Operations that can take a whole collection, environment or tree item away, which writing the
// changed items alone would not show.
constexpr std::array kFullSaveTypes = {
    DeleteCollection::type,
    DeleteItem::type,
    ReplaceCollection::type,
    DeleteEnvironment::type,
};

} // namespace

WorkspaceSaveTrigger saveTriggerOf(const Operation& operation)
{
    const std::string_view type = operationType(operation);
    if (std::ranges::find(kFullSaveTypes, type) != kFullSaveTypes.end())
        return WorkspaceSaveTrigger::FullSave;
    if (std::ranges::find(kSaveTypes, type) != kSaveTypes.end())
        return WorkspaceSaveTrigger::Save;
    return WorkspaceSaveTrigger::None;
}

void WorkspaceChangeTracker::record(std::vector<std::string>& list, const std::string& id)
{
    // An operation may carry no id, and a search for a collection may find none; neither may leave
    // an empty entry in the lists.
    if (id.empty())
        return;
    add(list, id);
    // Recording an id again overwrites its number although its list position stays, which is how
    // forget notices a repeated edit. The key holds the list's address because the same id can be
    // in more than one list. The first recording gets number 1.
    m_recordedAt[{ &list, id }] = ++m_recordCount;
}

void WorkspaceChangeTracker::clearList(std::vector<std::string>& list)
{
    list.clear();
    // The numbers go with the ids, and only those of this list.
    std::erase_if(m_recordedAt, [&](const auto& entry) { return entry.first.first == &list; });
}

void WorkspaceChangeTracker::keep(const WorkspaceChanges& changes)
{
    // Pairs each own list with its counterpart in the argument. The target must be the member list
    // itself, as its address is part of the record key.
    for (const auto& [list, kept] :
        { std::pair { &m_changes.changedCollections, &changes.changedCollections },
            std::pair { &m_changes.changedEnvironments, &changes.changedEnvironments },
            std::pair { &m_changes.deletedCollections, &changes.deletedCollections },
            std::pair { &m_changes.deletedEnvironments, &changes.deletedEnvironments } }) {
        // Going through record gives the id a new number, so a save that started earlier will not
        // forget it.
        for (const std::string& id : *kept)
            record(*list, id);
    }
}

void WorkspaceChangeTracker::forget(const WorkspaceChanges& saved, std::uint64_t countAtStart)
{
    // Example: a save starts at count 5 with an id recorded at 3. If the id is edited meanwhile
    // and gets number 6, then 6 > 5 and it stays for the next save; if not, 3 is not above 5 and
    // it goes. A number equal to the count was recorded before the start and goes too.
    const auto forgetSaved = [&](const std::vector<std::string>& savedIds, std::vector<std::string>& list) {
        for (const std::string& id : savedIds) {
            const auto recorded = m_recordedAt.find({ &list, id });
            if (recorded != m_recordedAt.end() && recorded->second > countAtStart)
                continue;
            // Does nothing if the id has left the list since the save started, for example because
            // its collection was deleted.
            remove(list, id);
            if (recorded != m_recordedAt.end())
                m_recordedAt.erase(recorded);
        }
    };
    forgetSaved(saved.changedCollections, m_changes.changedCollections);
    forgetSaved(saved.changedEnvironments, m_changes.changedEnvironments);
    forgetSaved(saved.deletedCollections, m_changes.deletedCollections);
    forgetSaved(saved.deletedEnvironments, m_changes.deletedEnvironments);
}

void WorkspaceChangeTracker::beforeApply(const Operation& operation, const State& before)
{
    // Starts with no noted ids, so those of an operation that never reached afterApply cannot be
    // compared with a later state.
    m_collectionIdsBefore.reset();
    m_environmentIdsBefore.reset();
    WorkspaceChanges& changes = m_changes;
    // Noting the ids also tells afterApply that a comparison is due. Only operations whose new ids
    // cannot be read from the operation need it.
    const auto collectionsBefore = [&] { m_collectionIdsBefore = idsOf(before.collection.collections); };
    const auto environmentsBefore = [&] { m_environmentIdsBefore = idsOf(before.environment.environments); };

    if (const CollectionOperation* op = asCollectionOperation(operation)) {
        const auto changed = [&](const std::string& id) { record(changes.changedCollections, id); };
        // An exact parameter type wins over the generic case at the end, so an operation type
        // without its own case records nothing.
        std::visit(Overloaded {
                       [&](const UpdateCollection& o) { changed(o.id); },
                       [&](const DeleteCollection& o) {
                           // The id moves from the changed list to the deleted one, as there is
                           // nothing left to write for it.
                           record(changes.deletedCollections, o.id);
                           remove(changes.changedCollections, o.id);
                       },
                       [&](const AddFolder& o) { changed(o.collectionId); },
                       [&](const UpdateFolder& o) { changed(o.collectionId); },
                       [&](const AddRequest& o) { changed(o.collectionId); },
                       [&](const UpdateRequest& o) { changed(o.collectionId); },
                       [&](const DeleteItem& o) {
                           // Without a collection id the owner is looked up by the item. This has
                           // to use the state before the operation, where the deleted item is
                           // still in its tree.
                           changed(o.collectionId.empty() ? collectionHolding(before.collection, o.itemId)
                                                          : o.collectionId);
                       },
                       [&](const DuplicateRequest& o) { changed(o.collectionId); },
                       // Only a collection's id names a collection; a save skips any other id.
                       [&](const ToggleFavorite& o) { changed(o.itemId); },
                       [&](const CopyItemToCollection& o) { changed(o.targetCollectionId); },
                       [&](const MoveItemToCollection& o) {
                           // Both trees change, the source by losing the item and the target by
                           // gaining it. If they are the same collection it is still listed once.
                           changed(o.sourceCollectionId);
                           changed(o.targetCollectionId);
                       },
                       [&](const SetVariables& o) { changed(o.collectionId); },
                       [&](const SetVariable& o) { changed(o.collectionId); },
                       [&](const AddCollection&) { collectionsBefore(); },
                       [&](const ImportCollection&) { collectionsBefore(); },
                       [&](const ReplaceCollection&) { collectionsBefore(); },
                       [&](const ApplyCollectionsSnapshot&) {
                           clearList(changes.changedCollections);
                           clearList(changes.deletedCollections);
                       },
                       [](const auto&) {},
                   },
            *op);
    } else if (const EnvironmentOperation* op = asEnvironmentOperation(operation)) {
        const auto changed = [&](const std::string& id) { record(changes.changedEnvironments, id); };
        std::visit(Overloaded {
                       [&](const UpdateEnvironment& o) { changed(o.environment.id); },
                       [&](const DeleteEnvironment& o) {
                           // As with a deleted collection, the id must not stay listed as changed.
                           record(changes.deletedEnvironments, o.id);
                           remove(changes.changedEnvironments, o.id);
                       },
                       [&](const AddVariable& o) { changed(o.environmentId); },
                       [&](const UpdateVariable& o) { changed(o.environmentId); },
                       [&](const DeleteVariable& o) { changed(o.environmentId); },
                       [&](const AddEnvironment&) { environmentsBefore(); },
                       [&](const ImportEnvironments&) { environmentsBefore(); },
                       [&](const ApplyEnvironmentsSnapshot&) {
                           clearList(changes.changedEnvironments);
                           clearList(changes.deletedEnvironments);
                       },
                       [](const auto&) {},
                   },
            *op);
    }
}

void WorkspaceChangeTracker::afterApply(const Operation&, const State& after)
{
    // New ids are changes; ids that went (a replaced collection) are deletions.
    const auto diff = [this](const std::vector<std::string>& before, const auto& items,
                          std::vector<std::string>& changed, std::vector<std::string>& deleted) {
        // With a and b before and b and c after, c is recorded as changed and a as deleted.
        for (const auto& item : items) {
            if (std::ranges::find(before, item.id) == before.end())
                record(changed, item.id);
        }
        for (const std::string& id : before) {
            if (std::ranges::find(items, id, [](const auto& item) { return item.id; }) == items.end()) {
                record(deleted, id);
                // An earlier edit may have listed the vanished id as changed, and it no longer has
                // contents to save.
                remove(changed, id);
            }
        }
    };
    // Tests whether ids were noted, not whether there were any: the first collection added to an
    // empty state is compared with an empty list and recorded as changed.
    if (m_collectionIdsBefore)
        diff(*m_collectionIdsBefore, after.collection.collections, m_changes.changedCollections,
            m_changes.deletedCollections);
    if (m_environmentIdsBefore)
        diff(*m_environmentIdsBefore, after.environment.environments, m_changes.changedEnvironments,
            m_changes.deletedEnvironments);
    // Used once; the next operation must not be compared with these ids.
    m_collectionIdsBefore.reset();
    m_environmentIdsBefore.reset();
}

} // namespace brindlet
