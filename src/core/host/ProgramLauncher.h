#pragma once

#include "core/model/Error.h"

#include <functional>
#include <string>

namespace brindlet {

/// Starts `program` (looked up on the PATH) with `argument` as its one argument and returns as
/// soon as it runs; success says only that it started.
using ProgramLauncher = std::function<Result<void>(const std::string& program, const std::string& argument)>;

/// The real launcher: no shell is involved, the program's output is not read, and the child is
/// reaped in the background so that it never lingers as a zombie.
Result<void> startDetachedProgram(const std::string& program, const std::string& argument);

} // namespace brindlet
