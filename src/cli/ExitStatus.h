#pragma once

namespace brindlet::cli {

/// The exit statuses scripts and CI jobs test: everything passed; some requests failed (or the
/// workspace folder checked is not valid); the command line or its input could not be used.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;

} // namespace brindlet::cli
