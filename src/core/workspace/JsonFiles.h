#pragma once

#include "core/host/FileSystem.h"
#include "core/model/Json.h"

#include <string>

namespace brindlet {

/// The file read and parsed as JSON; either step may fail.
Result<Json> readJsonAt(const FileSystem& files, const std::string& path);

} // namespace brindlet
