#pragma once

#include "core/state/Store.h"

namespace brindlet {

/// Listens to a store for as long as it lives, so a screen never outlives its subscription.
class StoreSubscription final {
public:
    StoreSubscription(Store& store, Store::Listener listener)
        : m_store(store)
        , m_id(store.subscribe(std::move(listener)))
    {
    }
    ~StoreSubscription() { m_store.unsubscribe(m_id); }
    StoreSubscription(const StoreSubscription&) = delete;
    StoreSubscription& operator=(const StoreSubscription&) = delete;

private:
    Store& m_store;
    Store::SubscriptionId m_id;
};

} // namespace brindlet
