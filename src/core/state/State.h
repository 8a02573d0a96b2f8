#pragma once

#include "core/model/Request.h"
#include "core/state/CollectionSection.h"
#include "core/state/CookieJarSection.h"
#include "core/state/EnvironmentSection.h"
#include "core/state/FavoritesSection.h"
#include "core/state/HistorySection.h"
#include "core/state/RecentsSection.h"
#include "core/state/RequestSection.h"
#include "core/state/ResponseBodyCacheSection.h"
#include "core/state/UiSection.h"
#include "core/state/WorkspaceSyncSection.h"

namespace brindlet {

/// All application state: the ten sections in the store's order.
struct State {
    /// The open request tabs; one new request when the state is created.
    RequestState request;
    EnvironmentState environment;
    CollectionState collection;
    UiState ui;
    HistoryState history;
    ResponseBodyCacheState responseBodyCache;
    FavoritesState favorites;
    CookieJarState cookieJar;
    RecentsState recents;
    WorkspaceSyncState workspaceSync;

    bool operator==(const State&) const = default;
};

} // namespace brindlet
