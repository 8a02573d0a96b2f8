#pragma once

#include <string>

namespace brindlet {

class AppCore;

/// Saves the draft of the tab `tabId` over the collection item it came from and marks the tab
/// saved. False when the tab is not open or came from no item (the save dialog must ask where).
bool saveTabIntoItem(AppCore& core, const std::string& tabId);

} // namespace brindlet
