#pragma once

#include "core/model/Json.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/TextView.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace brindlet {

/// Why the pretty view does not lay out a body that looks like JSON.
enum class PrettyRefusal { None, TooLarge, TooDeep };

/// The start of a binary body in hex, with the line that says how much of it that is.
struct HexView {
    QString text;
    TextLineIndex lines;
    QString note;
};

/// A response body made ready to show. A text body is held as text with its lines found and,
/// when it is JSON, laid out; a binary body as a hex view of its start, never as text. Either
/// may also be a picture. The work grows with the body, so a large one is prepared off the GUI
/// thread and then shared.
struct PreparedBody {
    bool binary = false;
    /// The body as text; empty for a binary body.
    QString text;
    TextLineIndex textLines;
    /// Set when the body was recognised as JSON and is well formed.
    std::optional<JsonLayout> layout;
    TextLineIndex layoutLines;
    PrettyRefusal refusal = PrettyRefusal::None;
    /// Set for a binary body.
    std::optional<HexView> hex;
    /// The body decoded as a picture, when it is one that Qt's image plugins read.
    QImage image;
    /// The picture's format as its plugin names it ("png", "svg").
    QString imageFormat;

    /// True when the pretty view draws the layout: there is one, and it shows something.
    bool drawsLayout() const { return layout && !isEmptyLike(*layout); }
};

/// Bodies up to this size are prepared where they are shown; larger ones in the background.
inline constexpr std::size_t kPrepareInPlaceLimit = 256 * 1024;

std::shared_ptr<const PreparedBody> prepareBody(std::string_view body, const Json& headers);

} // namespace brindlet
