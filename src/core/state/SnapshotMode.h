#pragma once

namespace brindlet {

/// How a snapshot read from the workspace folder meets the list in the store: `Replace` takes
/// the given list as it is; `Upsert` updates items with a known id in place and appends the rest.
enum class SnapshotMode { Replace, Upsert };

} // namespace brindlet
