#pragma once

#include "core/model/Error.h"

#include <string_view>

namespace brindlet {

/// Message of a text that should be UTF-8 and is not; callers of the native commands match on it.
inline constexpr std::string_view kInvalidUtf8Message = "stream did not contain valid UTF-8";

/// The operating system's message for `errnum` followed by " (os error N)".
Error osError(int errnum);

/// The error answered when bytes that must be text are not valid UTF-8.
Error invalidUtf8Error();

} // namespace brindlet
