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

} // namespace brindlet::cli
