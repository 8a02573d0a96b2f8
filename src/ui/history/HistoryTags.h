#pragma once

// The tags that history rows and the details dialog share.

#include "core/model/HistoryEntry.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace brindlet {

class Tag;

/// The status tag: the code in its status colour, or `missingText` in `missingTone` when the
/// send failed before a status ("Failed" in the list, "N/A" in the details).
void showStatus(Tag& tag, const std::optional<int>& status, const QString& missingText, bool missingIsError);
/// The duration tag: "<ms> ms" in green up to a second, orange above, red above three.
void showDuration(Tag& tag, std::int64_t durationMs);
/// The method as a blue tag.
void showMethod(Tag& tag, const std::string& method);

} // namespace brindlet
