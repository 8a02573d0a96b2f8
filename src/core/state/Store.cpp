/*
 * Applies operations to the application state one at a time and tells observers and listeners
 * about each. A dispatched operation goes through the queue, the observers' before hooks, the
 * section that owns it, the after hooks and last the listeners. The queue and the `m_dispatching`
 * flag turn a nested dispatch into a later turn of the outermost loop. Restored sections take a
 * shorter path: they are swapped in and announced, past both the queue and the observers.
 */
#include "core/state/Store.h"

#include "core/runtime/Executor.h"
#include "core/state/PersistedBlob.h"
#include "core/state/StoreObserver.h"

#include <algorithm>

namespace brindlet {

void StoreObserver::beforeApply(const Operation&, const State&)
{
}
void StoreObserver::afterApply(const Operation&, const State&)
{
}

namespace {

// The branches are `if constexpr` because the members differ in type and `auto&` must deduce one
// type per instantiation. The last branch takes any index not named above it, so a new section
// needs its own branch.
template <std::size_t Index> auto& sectionState(State& state)
{
    constexpr auto section = static_cast<Section>(Index);
    if constexpr (section == Section::Request)
        return state.request;
    else if constexpr (section == Section::Environment)
        return state.environment;
    else if constexpr (section == Section::Collection)
        return state.collection;
    else if constexpr (section == Section::Ui)
        return state.ui;
    else if constexpr (section == Section::History)
        return state.history;
    else if constexpr (section == Section::ResponseBodyCache)
        return state.responseBodyCache;
    else if constexpr (section == Section::Favorites)
        return state.favorites;
    else if constexpr (section == Section::CookieJar)
        return state.cookieJar;
    else if constexpr (section == Section::Recents)
        return state.recents;
    else
        return state.workspaceSync;
}

// Relies on the alternatives of `Operation` standing in the same order as the values of `Section`,
// since one index picks both.
template <std::size_t... Index>
bool applyToSection(
    State& state, const Operation& operation, const ApplyContext& context, std::index_sequence<Index...>)
{
    // The comma expression yields true whatever `apply` returned, so the fold stops at the
    // matching index and the real result leaves through `changed`. For index 2, the tests for 0
    // and 1 give false, the third applies the operation and the rest are skipped.
    bool changed = false;
    ((operation.index() == Index
             ? (changed = apply(sectionState<Index>(state), std::get<Index>(operation), context), true)
             : false)
        || ...);
    return changed;
}

} // namespace

Store::Store(const Executor& executor)
    : m_executor(executor)
{
}

void Store::dispatch(Operation operation)
{
    m_queue.push_back(std::move(operation));
    if (m_dispatching)
        return;
    m_dispatching = true;
    while (!m_queue.empty()) {
        // This local keeps the operation alive while listeners hold the pointer to it in
        // `StoreChange`; the pointer is no longer valid once `applyNow` has returned.
        const Operation next = std::move(m_queue.front());
        m_queue.pop_front();
        applyNow(next);
    }
    m_dispatching = false;
}

void Store::applyNow(const Operation& operation)
{
    for (StoreObserver* observer : m_observers)
        observer->beforeApply(operation, m_state);
    const ApplyContext context { m_executor.nowMs() };
    const bool changed = applyToSection(
        m_state, operation, context, std::make_index_sequence<std::variant_size_v<Operation>> {});
    for (auto it = m_observers.rbegin(); it != m_observers.rend(); ++it)
        (*it)->afterApply(operation, m_state);
    notify({ sectionOf(operation), changed, &operation });
}

void Store::notify(const StoreChange& change)
{
    // A listener may subscribe or unsubscribe others while being told; map iterators survive that
    // except for the erased element, so step past it first.
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        const SubscriptionId id = it->first;
        // Copied, because a listener that unsubscribes itself would otherwise destroy the function
        // while it runs.
        const Listener listener = it->second;
        listener(change);
        // Searches by id, as the current element may be gone. If listener 2 of 1, 2 and 3 removes
        // itself and 3, nothing above 2 is found and the round ends. Ids grow, so a listener added
        // during the round is still reached in it.
        it = m_listeners.upper_bound(id);
    }
}

Store::SubscriptionId Store::subscribe(Listener listener)
{
    const SubscriptionId id = m_nextSubscription++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void Store::unsubscribe(SubscriptionId id)
{
    m_listeners.erase(id);
}

void Store::addObserver(StoreObserver& observer)
{
    m_observers.push_back(&observer);
}

void Store::removeObserver(StoreObserver& observer)
{
    std::erase(m_observers, &observer);
}

void Store::replaceSections(PersistedSections&& sections)
{
    // An absent section keeps its current value. Listeners hear of a section as soon as it is in
    // place, so during the first calls the later sections still hold their old values.
    const auto replace = [&](auto& target, auto& restored, Section section) {
        if (!restored)
            return;
        target = std::move(*restored);
        notify({ section, true, nullptr });
    };
    replace(m_state.request, sections.request, Section::Request);
    replace(m_state.environment, sections.environment, Section::Environment);
    replace(m_state.collection, sections.collection, Section::Collection);
    replace(m_state.ui, sections.ui, Section::Ui);
    replace(m_state.history, sections.history, Section::History);
    replace(m_state.favorites, sections.favorites, Section::Favorites);
    replace(m_state.cookieJar, sections.cookieJar, Section::CookieJar);
    replace(m_state.recents, sections.recents, Section::Recents);
    replace(m_state.workspaceSync, sections.workspaceSync, Section::WorkspaceSync);
}

} // namespace brindlet
