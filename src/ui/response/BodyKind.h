#pragma once

#include "core/model/Json.h"

#include <string>
#include <string_view>

namespace brindlet {

/// The media type of a response ("image/png"), lower-cased and without its parameters; empty
/// when the server named none.
std::string mediaTypeOf(const Json& headers);

/// True when a body is bytes rather than text: its media type names a binary format (images,
/// audio, video, fonts, archives, PDF, protocol buffers, …), or it holds a NUL byte near its
/// start, or it is not well-formed UTF-8. A body shown as text is therefore always valid UTF-8.
bool isBinaryBody(std::string_view body, const Json& headers);

/// True when the body may be a picture worth decoding: an image media type, or a binary body
/// (servers often answer images as application/octet-stream).
bool mayBeImage(std::string_view mediaType, bool binary);

} // namespace brindlet
