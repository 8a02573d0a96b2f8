#pragma once

#include "cli/Arguments.h"
#include "cli/CliContext.h"

namespace brindlet::cli {

/// `import FILE [--format F] [--out FILE]`: a collection in any format we read as our collection file.
int runImport(const Arguments& arguments, CliContext& context);

/// `curl FILE [--request NAME] [--shell S]`: the cURL commands of a collection or of one request.
int runCurl(const Arguments& arguments, CliContext& context);

/// `run SOURCE [options]`: sends every request of a collection and reports each result; exits 1
/// when any request failed or was skipped.
int runCollection(const Arguments& arguments, CliContext& context);

/// `send [curl arguments…]` or `send --curl "COMMAND"`: sends one request and prints its answer;
/// exits 1 when the answer is not 2xx or none came.
int runSend(const Arguments& arguments, CliContext& context);

/// `workspace export FOLDER SOURCE…`: writes collections and environments as a workspace folder.
int runWorkspaceExport(const Arguments& arguments, CliContext& context);

/// `workspace import FOLDER`: the collections and environments of a workspace folder as our files.
int runWorkspaceImport(const Arguments& arguments, CliContext& context);

/// `workspace validate FOLDER`: what the folder holds; exits 1 when it is not a valid workspace.
int runWorkspaceValidate(const Arguments& arguments, CliContext& context);

} // namespace brindlet::cli
