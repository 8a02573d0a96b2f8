#pragma once

#include <cstdint>
#include <iosfwd>

namespace brindlet::cli {

/// What a command reaches outside itself: the standard streams, the time that stamps exported
/// files and whether standard output is a terminal that shows colours. `main` passes the real
/// ones; tests may pass string streams and a fixed time.
struct CliContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::int64_t nowMs = 0;
    bool colour = false;
};

} // namespace brindlet::cli
