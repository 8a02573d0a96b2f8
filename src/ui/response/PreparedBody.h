#pragma once

#include "core/model/Json.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/TextView.h"

#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace brindlet {

/// A response body made ready to show: as text with its lines found, and, when it is JSON,
/// parsed and drawn. The work grows with the body, so a large one is prepared off the GUI
/// thread; it is shared, never moved, because the drawing points into the parsed value.
struct PreparedBody {
    QString text;
    TextLineIndex textLines;
    std::optional<Json> parsed;
    /// Set when `parsed` holds something worth drawing.
    std::optional<JsonLayout> layout;
    TextLineIndex layoutLines;
};

/// Bodies up to this size are prepared where they are shown; larger ones in the background.
inline constexpr std::size_t kPrepareInPlaceLimit = 256 * 1024;

std::shared_ptr<const PreparedBody> prepareBody(std::string_view body, const Json& headers);

} // namespace brindlet
