#pragma once

#include "core/state/Operation.h"
#include "core/state/State.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace brindlet {

class Executor;
class StoreObserver;
struct PersistedSections;

/// What subscribers learn after each operation.
struct StoreChange {
    Section section;
    /// False when the operation changed nothing (it named a missing id, for example).
    bool changed = true;
    /// The operation applied; null when the section was replaced by restored state.
    const Operation* operation = nullptr;
};

/// The single store of application state. It lives on one thread; operations apply one at a
/// time in the order sent, and an operation dispatched while another is being handled (from an
/// observer or a subscriber) runs after that one has finished.
class Store {
public:
    using Listener = std::function<void(const StoreChange&)>;
    using SubscriptionId = std::uint64_t;

    /// `executor` gives the clock that operations stamp times with.
    explicit Store(const Executor& executor);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const State& state() const { return m_state; }

    /// Runs the observers' before hooks in chain order, lets the owning section apply the
    /// operation, runs the after hooks in reverse chain order (each observer wraps the ones
    /// added after it), then tells every subscriber.
    void dispatch(Operation operation);
    template <SectionOperation Op> void dispatch(Op&& op) { dispatch(makeOperation(std::forward<Op>(op))); }

    /// `listener` is called after every applied operation until unsubscribed.
    SubscriptionId subscribe(Listener listener);
    void unsubscribe(SubscriptionId id);

    /// Appends `observer` to the chain; it must outlive the store or be removed first.
    void addObserver(StoreObserver& observer);
    void removeObserver(StoreObserver& observer);

    /// Replaces each section present in `sections` whole, without passing the observers, and
    /// tells subscribers. Used when stored state is read back.
    void replaceSections(PersistedSections&& sections);

private:
    void applyNow(const Operation& operation);
    void notify(const StoreChange& change);

    const Executor& m_executor;
    State m_state;
    std::vector<StoreObserver*> m_observers;
    std::map<SubscriptionId, Listener> m_listeners;
    SubscriptionId m_nextSubscription = 1;
    bool m_dispatching = false;
    std::deque<Operation> m_queue;
};

} // namespace brindlet
