#pragma once

// The large state the benchmarks measure against: 5,000 requests in 50 collections of ten
// folders each, 50 history entries with small bodies, and 20 of the requests open in tabs.

#include "core/model/Request.h"

#include <string>

namespace brindlet {

class Store;

inline constexpr int kCollections = 50;
inline constexpr int kFoldersPerCollection = 10;
inline constexpr int kRequestsPerFolder = 10;
inline constexpr int kHistoryEntries = 50;
inline constexpr int kOpenTabs = 20;

/// The `n`th request of the large state: JSON body, placeholders in URL, header and parameter.
Request sampleRequest(int n);

/// Dispatches the large state into `store`.
void fillLargeState(Store& store);

/// The persisted blob of the large state, as the program stores it.
std::string largeStateBlob();

} // namespace brindlet
