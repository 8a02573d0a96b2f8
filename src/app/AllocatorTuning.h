#pragma once

#include <chrono>

namespace brindlet {

/// Starts the program over once with glibc's allocator set for a fast start, unless the user
/// has set the allocator's tunables; returns, in the process that goes on, the moment the
/// program was first started.
std::chrono::steady_clock::time_point tuneAllocator(char* argv[]);

} // namespace brindlet
