#pragma once

#include "core/state/RequestSection.h"

namespace brindlet {

class Store;
struct HistoryEntry;
struct PaletteItem;

/// The draft a history entry opens as: its method, URL, headers and parameters as enabled
/// rows, a JSON or raw body, no auth. Members it does not give keep the draft's values.
RequestPatch historyRequestPatch(const HistoryEntry& entry);

/// Records `item` among the recent items and opens it: makes a collection, folder or request
/// active (a request is also loaded into the draft), loads a history entry into the draft or
/// activates an environment. Records are looked up by id in the store as it is now, so a recent
/// item opens like a found one. False, with nothing changed, when the record no longer exists
/// and for commands, which the palette runs itself.
bool openPaletteItem(Store& store, const PaletteItem& item);

} // namespace brindlet
