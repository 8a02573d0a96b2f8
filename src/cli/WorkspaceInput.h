#pragma once

#include "cli/CliContext.h"
#include "core/model/Error.h"
#include "core/workspace/WorkspaceReader.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet::cli {

/// Whether `path` names an existing folder.
bool isFolder(const std::string& path);

/// Reads the workspace folder `path`. What it skipped is reported as warnings on the error
/// stream; it fails when the folder is missing or cannot be read as a whole.
Result<WorkspaceImportResult> readWorkspaceFolder(
    CliContext& context, std::string_view verb, const std::string& path);

/// The collection of `workspace` the user named (letter case ignored); without a name, its only
/// collection. The messages list the names to choose from.
Result<Collection> takeWorkspaceCollection(
    WorkspaceImportResult& workspace, const std::optional<std::string>& name);

/// The environment named `name`, letter case ignored.
const Environment* findEnvironmentNamed(const std::vector<Environment>& environments, std::string_view name);

} // namespace brindlet::cli
