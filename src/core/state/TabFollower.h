#pragma once

#include "core/state/Store.h"

namespace brindlet {

/// Keeps the open request tabs tied to their saved items: after a change of the collections,
/// a tab whose item was renamed or moved follows it, and one whose item is gone is let go of
/// (`ops::request::FollowItem`). Lives on the store's thread, no longer than the store.
class TabFollower {
public:
    explicit TabFollower(Store& store);
    ~TabFollower();
    TabFollower(const TabFollower&) = delete;
    TabFollower& operator=(const TabFollower&) = delete;

private:
    void follow();

    Store& m_store;
    Store::SubscriptionId m_subscription;
};

} // namespace brindlet
