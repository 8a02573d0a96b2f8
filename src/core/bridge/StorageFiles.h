#pragma once

#include "core/model/Error.h"

#include <string>
#include <string_view>

/// The file layout shared by the host's key-value store and the bridge's fallback store: one
/// file "<key>.json" per key directly inside a folder.
namespace brindlet::storage_files {

/// Whether `key` can be used as a file name as it is: nothing in it could name another place.
bool isPlainFileStem(std::string_view key);

/// The file holding `key` inside `folder`.
std::string fileOf(std::string_view folder, std::string_view key);

/// Renames the file of `from` over the file of `to` in one step, keeping its bytes whatever
/// they are; a key without a file is success. Both keys must be plain file stems.
Result<void> move(std::string_view folder, std::string_view from, std::string_view to);

} // namespace brindlet::storage_files
