#pragma once

#include "core/model/Error.h"

#include <string>

namespace brindlet {

/// A new identifier: a random version-4 UUID in lower-case 8-4-4-4-12 form, from the kernel's
/// secure random source. Fails when that source is unavailable; there is no weaker fallback.
/// Identifiers read from files may have any other form: compare them as plain texts.
Result<std::string> newId();

/// `newId` for operations that cannot fail. A system without a secure random source is a broken
/// platform, so this throws `std::system_error` there instead of handing out a guessable id.
std::string newIdOrThrow();

} // namespace brindlet
